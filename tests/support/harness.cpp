/*
 * Builds one headless test world: the real renderer on a recording device, the real texture,
 * sprite, effect, font, sound, string and value services over a private content folder, and an App
 * that is never initialised. The constructor and destructor bracket every singleton's lifetime, so
 * each test starts without leftover state. Mount reloads the file system and effects from the
 * folder, and content helpers write files before mounting. Capture helpers flush the renderer and
 * decode the device's log into quads. Free helpers build progress records and answer which control
 * a press would reach.
 */
#include "support/harness.h"

#include <vector>

#include "engine/app/app.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/platform/utf.h"
#include "engine/render/bmf_file.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_engine.h"
#include "engine/sound/sound_manager.h"
#include "game/level/mode_game.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "gui/gui_dialog.h"
#include "support/test_font.h"
#include "support/texture_fixture.h"

// Effect and sound observers are plain function pointers, so the static hooks reach the live
// harness through this pointer.
Harness* Harness::current = nullptr;

namespace {

GraphicsDevice* MakeHarnessDevice() { return new RecordingDevice(1920, 1080); }

std::vector<uint8_t> Pixels(int w, int h, uint32_t argb) {
  // Lays the colour out as little-endian bytes, B, G, R, A per pixel: 0xFF102030 becomes 30 20 10
  // FF.
  std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < bgra.size(); i += 4) {
    for (int c = 0; c < 4; ++c) bgra[i + c] = static_cast<uint8_t>(argb >> (8 * c));
  }
  return bgra;
}

}  // namespace

Harness::Harness(AspectMode mode) {
  // Set before anything else so that effects and sounds asked for during setup are already
  // recorded.
  current = this;
  // The factory has to be in place before Renderer::Create, which makes its device through it; the
  // cast below relies on it.
  SetGraphicsDeviceFactory(MakeHarnessDevice);
  renderer = Renderer::Create();
  device = static_cast<RecordingDevice*>(renderer->GetGraphicsDevice());
  renderer->SetAspectMode(mode);
  EXPECT_TRUE(renderer->Init(false));
  TextureManager::Create();
  SpriteAtlas::Create();
  App::Create();
  EffectManager::observer = &Harness::NoteEffect;
  SoundManager::observer = &Harness::NoteSound;
}

Harness::~Harness() {
  // Observers are cleared first, so nothing reports into a harness that is half torn down.
  EffectManager::observer = nullptr;
  SoundManager::observer = nullptr;
  delete FontManager::instance;
  delete EffectManager::instance;
  delete SpriteAtlas::instance;
  delete TextureManager::instance;
  delete SoundManager::instance;
  delete Vfs::instance;
  delete StringTable::instance;
  delete ValueTable::instance;
  App::Destroy();
  // The device is released while the renderer still exists, and the factory is reset after, so the
  // next harness starts from nothing.
  renderer->ReleaseDevice();
  delete renderer;
  SetGraphicsDeviceFactory(nullptr);
  current = nullptr;
}

void Harness::SetAspectMode(AspectMode mode) {
  renderer->SetAspectMode(mode);
  // The back buffer follows, as it would for a window of that mode, so that
  // one logical unit stays one pixel.
  device->SetupPresentParameters(DisplaySettings{false, false, renderer->GetWidth(), renderer->GetHeight()});
  renderer->ResetStates();
}

void Harness::SetPointer(float x, float y) {
  App::instance->mouseX = x;
  App::instance->mouseY = y;
}

Sprite* Harness::MakeSprite(const std::string& name, int w, int h, uint32_t argb) {
  const std::vector<uint8_t> pixels = Pixels(w, h, argb);
  // A failed texture yields null and leaves the name map untouched.
  Texture* t = TextureManager::instance->CreateFromPixels(name.c_str(), w, h, 1, TextureFlag::HasAlpha, pixels.data());
  if (!t) return nullptr;
  // Remembers the device handle so TextureName can label decoded quads.
  textureNames_[static_cast<DeviceTexture>(t->handle)] = name;
  return SpriteAtlas::instance->GetSprite(name);
}

Sprite* Harness::SubSprite(const Sprite* sheet, const Rect& uv, float w, float h) {
  // records_ is a deque, so the returned pointer stays valid while later sub-sprites are added.
  Sprite& s = records_.emplace_back();
  s.textureName = sheet->textureName;
  s.texture = sheet->texture;
  s.u0 = uv.x0;
  s.v0 = uv.y0;
  s.u1 = uv.x1;
  s.v1 = uv.y1;
  s.width = w;
  s.height = h;
  return &s;
}

Sprite* Harness::MakeBackground(const std::string& name) {
  const std::vector<uint8_t> pixels = Pixels(1024, 1024, 0xFF808080);
  Texture* t = TextureManager::instance->CreateFromPixels(name.c_str(), 1024, 1024, 1, TextureFlag::Packed,
                                                          pixels.data());
  if (!t) return nullptr;
  textureNames_[static_cast<DeviceTexture>(t->handle)] = name;
  return SpriteAtlas::instance->GetSprite(name);
}

std::string Harness::TextureName(DeviceTexture texture) const {
  auto found = textureNames_.find(texture);
  return found == textureNames_.end() ? std::string() : found->second;
}

std::string Harness::WriteContent(const std::string& relative, const std::string& bytes) {
  return folder_.Write("content/" + relative, bytes);
}

void Harness::AddEffect(const std::string& name, const std::string& text) {
  WriteContent("effects/" + name + ".pyro", text);
}

void Harness::Mount() {
  // Both services are recreated instead of reused, so files written since the last mount are seen
  // and every effect is loaded afresh.
  delete EffectManager::instance;
  delete Vfs::instance;
  Vfs::Create()->Init((folder_.path() + "content/").c_str(), nullptr);
  EffectManager::Create()->LoadAll();
}

void Harness::UseTestFont() {
  const std::vector<uint8_t> bmf = WriteBmfFile(MakeTestFont());
  // The font file and its texture go into the folder first; Mount must follow so that the font
  // manager can read them.
  WriteContent("fonts/font1.bmf", std::string(bmf.begin(), bmf.end()));
  const std::vector<uint8_t> png = TestPng(Pixels(kTestFontTexture, kTestFontTexture, 0xFFFFFFFF),
                                           kTestFontTexture, kTestFontTexture);
  WriteContent(std::string("fonts/") + kTestFontTextureName + ".png", std::string(png.begin(), png.end()));
  Mount();
  FontManager::Create();
  EXPECT_TRUE(FontManager::instance->LoadFont("font1"));
  FontManager::instance->SelectFont(0);
}

void Harness::StartSound() {
  SoundEngineOptions quiet;
  // No sound thread, so sounds are created and named without playing in the background.
  quiet.startThread = false;
  SoundManager::Create(quiet);
}

void Harness::UseStrings(const std::string& lines) {
  std::vector<uint8_t> bytes;
  // The string table is fed UTF-16 as little-endian byte pairs, low byte first.
  for (char16_t unit : Utf8ToUtf16(lines)) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  StringTable::Create()->Parse(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void Harness::UseValues(const std::string& lines) {
  ValueTable::Create()->Parse(lines.data(), static_cast<uint32_t>(lines.size()));
}

int Harness::Send(GUIControlList& list, int event, float x, float y, int arg) {
  SetPointer(x, y);
  // NotePress may turn the event into the one the list should see, so the value it returns is what
  // gets handed on.
  event = App::instance->NotePress(event, true);  // as App::OnInput hands presses over
  return list.HandleInput(event, arg);
}

void Harness::StartCapture() {
  // Pending batches are flushed before the log is cleared, so nothing drawn before the capture
  // leaks into it.
  renderer->Flush();
  device->ClearLog();
  renderer->ResetStates();
}

std::vector<DrawnQuad> Harness::Quads() {
  renderer->Flush();
  return DecodeQuads(*device);
}

std::vector<DrawnQuad> Harness::DrawAlone(GUIControl& c) {
  StartCapture();
  c.Draw();
  return Quads();
}

void Harness::NoteEffect(const std::string& name) {
  // Calls made with no live harness are dropped.
  if (current) current->names.push_back("effect " + name);
}

void Harness::NoteSound(const char* name, bool music) {
  if (current) current->names.push_back((music ? "music " : "sound ") + std::string(name));
}

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got.x0, want.x0) << what;
  EXPECT_FLOAT_EQ(got.y0, want.y0) << what;
  EXPECT_FLOAT_EQ(got.x1, want.x1) << what;
  EXPECT_FLOAT_EQ(got.y1, want.y1) << what;
}

bool Shown(const GUIControl* c) { return c && c->visible; }

GUIControl* FindOnScreen(const GUIControlList& list, int id) {
  if (const GUIDialog* dialog = TopmostShownDialog(list)) {
    // A visible dialog on top shadows the list: its controls are searched before the screen's own.
    if (GUIControl* c = dialog->controls.FindControl(id)) return c;
  }
  return list.FindControl(id);
}

bool TakesPressesNow(const GUIControlList& screenControls) {
  const GUIDialog* dialog = TopmostShownDialog(screenControls);
  // A dialog still holding off presses blocks everything under it.
  if (dialog && !dialog->TakesPresses()) return false;
  const ModeGame& game = ModeGameScreen;
  // Only the game screen's own list is held back by the message dim; even there a press gets
  // through once the bubble lock has passed.
  return &screenControls != &game.controls || !game.IsMessageDimVisible() || game.bubbleLock.Passed();
}

ProgressRecord ProgressWithWins(WonLevels won, uint32_t flags) {
  ProgressRecord p{};
  // Cleared first, so only the flags given and the wins named end up set.
  p.Clear();
  p.flags = flags;
  for (auto [stage, level] : won) WinLevel(p, stage, level);
  return p;
}

bool WinLevel(ProgressRecord& progress, int stage, int level, int grade) {
  LevelRecord* record = progress.LevelRec(stage, level);
  // A null record, for a stage or level with no slot, leaves the progress untouched.
  if (!record) return false;
  // Stars are marked from the first up to the grade, so grade 2 sets stars 0, 1 and 2.
  for (int g = 0; g <= grade; ++g) record->stars[g] = 1;
  return true;
}

void BeginGame(ProgressRecord& progress) { progress.flags |= ProgressStageStarted | (ProgressStageBought * 0xFu); }
