// Layouts come from the content tree and from archives a player may drop in.
// Every section becomes a control as the layout loaders make them (every
// other one inside a dialog's body), and each control is updated, drawn and
// given a press, a move, a release and two typed characters, into the
// recording device, with sprites, a font, texts and sizes of the names the
// shipped layouts use.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/platform/null/recording_device.h"
#include "engine/render/bmf_file.h"
#include "engine/render/font_manager.h"
#include "engine/render/image_encode.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "gui/control_factory.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"

namespace {

// The renderer's device, kept so that Exercise can clear its log after each input; its log is kept
// here, so it would otherwise grow from one input to the next.
RecordingDevice* device = nullptr;
// The temporary content root that the Vfs reads the font from, removed at exit by
// RemoveContentFolder.
std::string contentFolder;

// Registered with atexit in SetUp; errors are ignored so that removal at exit cannot throw.
void RemoveContentFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(contentFolder, ignored);
}

GraphicsDevice* MakeDevice() { return new RecordingDevice(1280, 800); }

// Does nothing when the file cannot be opened; LoadFont would then find no font file.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// A font of every printable ASCII character, 16 x 32 pixels each, and a
// CJK one, so that wrapping has widths to work with.
void WriteFont(const std::string& folder) {
  // The 96 codes (95 printable plus U+4E00) sit on a grid 16 glyphs wide; for example, i = 17
  // lands at x = 16, y = 32. Six rows end at y = 192, inside the 256-pixel texture.
  BmfFile font;
  font.textureName = "fuzzfont";
  std::vector<uint32_t> codes;
  for (uint32_t c = 32; c < 127; ++c) codes.push_back(c);
  codes.push_back(0x4E00);
  for (size_t i = 0; i < codes.size(); ++i) {
    BmfGlyphRecord g;
    g.code = codes[i];
    g.x = static_cast<int32_t>(i % 16) * 16;
    g.y = static_cast<int32_t>(i / 16) * 32;
    g.w = 16;
    g.h = 32;
    g.xAdvance = 16;
    font.glyphs.push_back(g);
  }
  WriteFile(folder + "font1.bmf", WriteBmfFile(font));
  // A white, opaque 256 x 256 picture, written under the font's textureName so the font's glyphs
  // have a texture.
  std::vector<uint8_t> pixels(256 * 256 * 4, 0xFF);
  PngPicture picture;
  picture.samples = pixels.data();
  picture.width = picture.height = 256;
  picture.pitch = 256 * 4;
  std::vector<uint8_t> png;
  EncodePng(picture, png);
  WriteFile(folder + "fuzzfont.png", png);
}

// The sprites are made in memory from white pixels rather than read from files.
void MakeSprites() {
  struct Art {
    const char* name;
    int w, h;
  };
  const Art art[] = {{"dlg_frame", 120, 120}, {"btn_dlg", 128, 192}, {"btn_close", 40, 160},
                     {"checkbox", 80, 40},    {"slider", 64, 64},    {"list_select", 300, 34},
                     {"list_frame", 60, 60},  {"input_frame", 60, 60}, {"hint_frame", 48, 48},
                     {"black", 8, 8},         {"a", 96, 96},         {"b", 192, 192}};
  for (const Art& a : art) {
    std::vector<uint8_t> pixels(static_cast<size_t>(a.w) * a.h * 4, 0xFF);
    TextureManager::instance->CreateFromPixels(a.name, a.w, a.h, 1, TextureFlag::HasAlpha, pixels.data());
  }
}

// Order matters: the device factory before Renderer::Init, the Vfs rooted before LoadFont, and the
// TextureManager before MakeSprites. Any failure aborts the run.
void SetUp() {
  char folder[] = "/tmp/olvani-fuzz-layout-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  const std::string root = std::string(folder) + "/";
  contentFolder = root;
  std::atexit(RemoveContentFolder);
  WriteFont(root);
  SetGraphicsDeviceFactory(MakeDevice);
  Renderer* renderer = Renderer::Create();
  if (!renderer->Init(false)) std::abort();
  device = static_cast<RecordingDevice*>(renderer->GetGraphicsDevice());
  App::Create();
  Vfs::Create()->Init(root.c_str(), nullptr);
  TextureManager::Create();
  SpriteAtlas::Create();
  MakeSprites();
  FontManager::Create()->LoadFont("font1");
  const char16_t strings[] = u"ok = OK\nyes = Yes\nno = No\nlong = a few words to wrap\\and a second line\n";
  // Subtracting 2 drops the terminating char16_t zero from the parsed bytes.
  StringTable::Create()->Parse(reinterpret_cast<const uint8_t*>(strings), sizeof strings - 2);
  const char values[] = "fs_msgbox_text = 18\nfs_dlg_button = 14\nfs_list = 13\nnumber = 42\n";
  // Subtracting 1 drops the terminating NUL.
  ValueTable::Create()->Parse(values, sizeof values - 1);
}

// Each control is pressed at its centre, dragged 7 pixels right, released, then typed 'A' and 13.
// A second update of 600 ms follows the input. Flush pushes the batched drawing into the device
// before its log is cleared.
void Exercise(GUIControlList& list) {
  list.UpdateAll(16);
  list.DrawAll();
  for (size_t i = 0; i < list.controls.size(); ++i) {
    const Point c = list.controls[i]->GetCenter();
    App::instance->mouseX = c.x;
    App::instance->mouseY = c.y;
    list.HandleInput(InputLButtonDown, 0);
    App::instance->mouseX = c.x + 7;
    list.HandleInput(InputMouseMove, 0);
    list.HandleInput(InputLButtonUp, 0);
    list.HandleInput(InputChar, 'A');
    list.HandleInput(InputChar, 13);
  }
  list.UpdateAll(600);
  list.DrawAll();
  Renderer::instance->Flush();
  device->ClearLog();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // SetUp runs only once, on the first input, through the static's initializer.
  static bool ready = (SetUp(), true);
  (void)ready;
  // The input size picks one of the values 0 to 4; for example, size 12 gives mode 2.
  Renderer::instance->SetAspectMode(static_cast<AspectMode>(size % 5));
  IniFile ini(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  GUIControl body;
  // A 600 x 400 dialog body centred on the origin, serving as the parent for odd sections.
  body.rect = Rect(-300, -200, 300, 200);
  GUIControlList list;
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    ini.SetSection(s);
    // Sections 1, 3, 5 and so on get the body as parent; even sections get none.
    list.Add(CreateGUIControl(ini, s % 2 ? &body : nullptr));
  }
  Exercise(list);
  return 0;
}
