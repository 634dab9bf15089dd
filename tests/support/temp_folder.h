#pragma once
// A fresh folder under the system temp folder, removed with everything in it
// when the fixture ends. path() ends in "/".
#include <cstdint>
#include <string>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Writes bytes to path() + relative, creating sub-folders; returns the full path.
  std::string Write(const std::string& relative, const std::string& bytes) const;

 private:
  std::string path_;
};

// The whole content of a file, or empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Nanoseconds since the epoch of the file's last change; 0 when it is missing.
int64_t FileModifiedAt(const std::string& path);
