// The game data tables come from the content tree or from archives a player
// may drop in. The input is split at bytes 0x01 into the thirteen files, in
// the order of the list below, and read through the Vfs as the game does.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/data/string_table.h"
#include "engine/data/vfs.h"
#include "engine/render/font_manager.h"
#include "game/world/game_data.h"
#include "game/world/level_object.h"

namespace {

const char* const kFiles[] = {"collectibles.txt", "bld_names.txt",   "obj_names.txt",  "buildings.txt",
                              "objects.txt",      "worker_anim.txt", "birds_anim.txt", "clouds.txt",
                              "dlg_pic.txt",      "work_sounds.txt", "bonus_time.txt", "bonus_levels.txt",
                              "obj_par.txt"};

const std::string& Folder() {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "olvani_fuzz_game_tables").string() + "/";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* file : kFiles) {
    const size_t end = rest.find('\x01');
    std::ofstream(Folder() + file, std::ios::binary | std::ios::trunc) << rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  Vfs vfs;
  vfs.Init(Folder().c_str(), nullptr);
  StringTable::Create();
  FontManager::Create();
  GameData::Load();
  volatile int32_t sink = 0;
  for (int32_t id = -1; id < 4; ++id) {
    if (const WorkSoundRecord* r = FindWorkSoundRecord(id)) sink = sink + r->loop;
    if (const ObjectRecord* r = FindObjectRecord(id)) sink = sink + r->workerSlot;
    sink = sink + IsBonusAvailable(id);
  }
  LevelObject object("torch");
  if (FindObjParRecord(object)) sink = sink + 1;
  GameData::Clear();
  delete FontManager::instance;
  delete StringTable::instance;
  return 0;
}
