#pragma once
// A content tree for scenarios of the menu screens, in a temporary folder:
// files of the repo's own content (layouts and value files as they are,
// string files converted to UTF-16LE as the build converts them), plain
// pictures of a given size in place of the art, and files of the test's
// own. root() is the folder that holds "content/", for the App driver.
#include <cstdint>
#include <string>

#include "support/temp_folder.h"

class ScreenContent {
 public:
  const std::string& root() const { return folder_.path(); }
  // A file of the repo's content/ (for example "data/layouts/market.ini"),
  // to the same place under content/; string files under "strings/" are
  // converted.
  void CopySource(const std::string& relative);
  // "key = text" lines in UTF-8, as the string file content/strings/<file>.
  void Strings(const std::string& file, const std::string& utf8Lines);
  // content/<relative>, as it is.
  void Write(const std::string& relative, const std::string& bytes);
  // content/pictures/<name>.png of one colour.
  void Picture(const std::string& name, int width, int height, uint32_t argb = 0xFFC08040);

 private:
  TempFolder folder_;
};
