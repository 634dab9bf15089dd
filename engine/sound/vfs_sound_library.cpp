#include "engine/sound/sound_file.h"

namespace {

class EmptyLibrary : public SoundLibrary {
 public:
  bool Exists(const std::string&) override { return false; }
  std::unique_ptr<SoundFile> Open(const std::string&) override { return nullptr; }
};

}  // namespace

std::unique_ptr<SoundLibrary> MakeVfsSoundLibrary() { return std::make_unique<EmptyLibrary>(); }
