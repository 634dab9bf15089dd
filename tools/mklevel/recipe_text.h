#pragma once
// The line syntax shared by the catalogue and the level recipes: a line is cut
// at its first ';', split into words at blanks and tabs, and skipped when no
// word is left. Faults are reported as "FILE:LINE: what" and counted.
#include <string>
#include <vector>

struct RecipeLine {
  int number = 0;
  std::vector<std::string> words;
};

class RecipeText {
 public:
  // Reads the file; false (with a message) when it cannot be read.
  bool Load(const std::string& path);
  const std::vector<RecipeLine>& Lines() const { return lines_; }
  const std::string& Path() const { return path_; }

  // One line on stderr; the fault count goes up.
  void Fault(int line, const std::string& what);
  int Faults() const { return faults_; }

 private:
  std::string path_;
  std::vector<RecipeLine> lines_;
  int faults_ = 0;
};

// Whole-word numbers; false when the word is not entirely a number.
bool ParseInt(const std::string& word, int& value);
bool ParseFloat(const std::string& word, float& value);
// Splits "a,b,c" at the commas.
std::vector<std::string> SplitCommas(const std::string& word);
