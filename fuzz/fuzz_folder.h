#pragma once
// A temporary folder for a fuzz target's files, made on first use and removed
// with everything in it when the run ends (a static whose destructor runs at
// exit, after the last input).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class FuzzFolder {
 public:
  static const std::string& Path() {
    static const FuzzFolder folder;
    return folder.path_;
  }

 private:
  FuzzFolder() {
    char pattern[] = "/tmp/olvani-fuzz-XXXXXX";
    if (const char* made = mkdtemp(pattern)) path_ = std::string(made) + "/";
  }
  ~FuzzFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  std::string path_;
};
