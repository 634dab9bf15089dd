/*
 * Reads a recipe or catalogue file into numbered lines of words, prints and counts faults against
 * it, and supplies the number and comma parsers that the readers apply to those words. Load must
 * run first, because Fault prints the path that Load stored.
 */
#include "recipe_text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

bool RecipeText::Load(const std::string& path) {
  path_ = path;
  std::ifstream in(path);
  if (!in) {
    fprintf(stderr, "mklevel: cannot read %s\n", path.c_str());
    ++faults_;
    return false;
  }
  std::string text;
  // Numbering counts every physical line, including the blank and comment-only lines that are
  // dropped, so a fault names the real line in the file.
  for (int number = 1; std::getline(in, text); ++number) {
    const size_t comment = text.find(';');
    if (comment != std::string::npos) text.resize(comment);
    RecipeLine line;
    line.number = number;
    std::istringstream words(text);
    for (std::string word; words >> word;) line.words.push_back(word);
    if (!line.words.empty()) lines_.push_back(line);
  }
  return true;
}

void RecipeText::Fault(int line, const std::string& what) {
  fprintf(stderr, "%s:%d: %s\n", path_.c_str(), line, what.c_str());
  ++faults_;
}

bool ParseInt(const std::string& word, int& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long v = strtol(word.c_str(), &end, 10);
  // strtol leaves end at the first character it could not use, so trailing text such as "12x"
  // rejects the whole word.
  if (*end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

bool ParseFloat(const std::string& word, float& value) {
  if (word.empty()) return false;
  std::istringstream in(word);
  // The classic locale keeps '.' as the decimal point whatever the user's locale is; the eof test
  // below rejects leftovers such as "1.5m".
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  if (in.fail() || !in.eof()) return false;
  value = static_cast<float>(v);
  return true;
}

std::vector<std::string> SplitCommas(const std::string& word) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : word) {
    if (c == ',') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The last part is pushed even when it is empty, so "a,,b" gives three parts, "a," ends with an
  // empty part and "" gives one empty part.
  parts.push_back(part);
  return parts;
}
