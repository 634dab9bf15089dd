#pragma once
// A fresh save folder for one test: $XDG_DATA_HOME points into a temporary
// folder until the fixture ends, and the login name can be injected.
#include <optional>
#include <string>

#include "support/temp_folder.h"

class TempSaveFolder {
 public:
  TempSaveFolder();
  ~TempSaveFolder();
  TempSaveFolder(const TempSaveFolder&) = delete;
  TempSaveFolder& operator=(const TempSaveFolder&) = delete;

  // The save folder, ending in "/".
  const std::string& path() const { return folder_; }
  // The login name the next readers see; nullopt makes the look-up fail.
  static void SetLoginName(std::optional<std::u16string> name);

 private:
  TempFolder temp_;
  std::string folder_;
  std::optional<std::string> savedXdg_;
};
