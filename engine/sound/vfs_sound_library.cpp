// The game's sound files: VfsFile readers over the Vfs, which holds each
// file's data for as long as the reader is open (a streamed track's file
// stays loaded while it plays).
#include "engine/data/vfs.h"
#include "engine/sound/sound_file.h"

namespace {

class VfsSoundFile : public SoundFile {
 public:
  explicit VfsSoundFile(const std::string& name) : file_(name) {}
  bool HasData() const { return file_.IsOpen() && file_.size > 0; }
  uint32_t Size() const override { return file_.size; }
  uint32_t Position() const override { return file_.position; }
  void SetPosition(uint32_t position) override { file_.position = position < file_.size ? position : file_.size; }
  uint32_t Read(void* buffer, uint32_t n) override {
    return static_cast<uint32_t>(file_.Read(buffer, n > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(n)));
  }

 private:
  VfsFile file_;
};

class VfsSoundLibrary : public SoundLibrary {
 public:
  bool Exists(const std::string& fileName) override {
    return Vfs::instance && Vfs::instance->FindEntry(fileName.c_str()) != nullptr;
  }
  std::unique_ptr<SoundFile> Open(const std::string& fileName) override {
    if (!Vfs::instance) return nullptr;
    auto file = std::make_unique<VfsSoundFile>(fileName);
    if (!file->HasData()) return nullptr;
    return file;
  }
};

}  // namespace

std::unique_ptr<SoundLibrary> MakeVfsSoundLibrary() { return std::make_unique<VfsSoundLibrary>(); }
