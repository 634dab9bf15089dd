#pragma once
// The one headless harness of the GUI, game and screen tests. A test makes a
// Harness (or derives its fixture from HarnessTest) and gets, for its own
// lifetime:
//   - the real Renderer on a RecordingDevice, in aspect mode 0 unless asked;
//     StartCapture() and Quads() give what was drawn in between as decoded
//     quads (support/quad_decoder.h) with texture, blend and scissor state,
//     and DrawAlone() what one control draws on its own;
//   - the real TextureManager and SpriteAtlas: MakeSprite() makes a sprite in
//     memory (a whole texture of one colour), SubSprite() a hand-made record
//     on part of one, MakeBackground() a packed full-screen picture;
//   - an App (not Init'ed: no profiles, no sound thread) whose pointer
//     position SetPointer() sets, as App::Tick would once per tick;
//   - a content folder of its own: WriteContent()/AddEffect() put files in
//     it, Mount() reads it through the real Vfs and loads every effect with
//     the real EffectManager; UseTestFont() loads the test font as font
//     index 0; StartSound() adds a real SoundManager on OpenAL's null backend;
//     UseStrings()/UseValues() fill the real string and value tables;
//   - Send() delivers one input event to a control list with the pointer
//     at (x, y), as App::Tick and App::OnInput would;
//   - `names`: every effect, sound and music name the code asked for, as
//     "effect fire", "sound button_click", "music menu", in order.
// Its App driver (support/app_driver.h) runs the program's own App with all
// its services, tick by tick, for scenarios across screens; its screen tour
// (support/screen_tour.h) brings that App to every screen and dialog of the
// game in turn, for the sweeps over them all. Extend this harness rather
// than starting another one.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/player_profiles.h"
#include "engine/platform/null/recording_device.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "support/quad_decoder.h"
#include "support/temp_folder.h"

class GUIControl;
class GUIControlList;
class GUIDialog;

class Harness {
 public:
  explicit Harness(AspectMode mode = 0);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // ---- Screen and pointer ----
  void SetAspectMode(AspectMode mode);
  void SetPointer(float x, float y);

  // ---- Sprites made in memory ----
  // A whole-texture sprite of w x h pixels of one colour (ARGB).
  Sprite* MakeSprite(const std::string& name, int w, int h, uint32_t argb = 0xFFFFFFFF);
  // A record on part of sheet's texture, with its own UV rect and size.
  Sprite* SubSprite(const Sprite* sheet, const Rect& uv, float w, float h);
  // A packed 1280 x 768 picture (a 1024 x 1024 texture), as backgrounds are.
  Sprite* MakeBackground(const std::string& name);
  // The sprite name a device texture was made for ("" for others).
  std::string TextureName(DeviceTexture texture) const;

  // ---- Content through the real services ----
  std::string WriteContent(const std::string& relative, const std::string& bytes);
  void AddEffect(const std::string& name, const std::string& text);
  // (Re)reads the content folder and loads every effect in it.
  void Mount();
  // The test font (support/test_font.h) as font index 0; mounts.
  void UseTestFont();
  void StartSound();
  // "key = text" lines in UTF-8, added to the string table (made on first use).
  void UseStrings(const std::string& lines);
  // "key = number" lines, added to the value table (made on first use).
  void UseValues(const std::string& lines);

  // ---- Input ----
  // Moves the pointer to (x, y), then hands the event to the list; the id
  // the list reports.
  int Send(GUIControlList& list, int event, float x, float y, int arg = 0);

  // ---- Drawing ----
  // Flushes, forgets what was recorded and puts the renderer in a known state.
  void StartCapture();
  // Flushes and decodes everything drawn since StartCapture.
  std::vector<DrawnQuad> Quads();
  // Draws one control alone and decodes what it drew.
  std::vector<DrawnQuad> DrawAlone(GUIControl& c);

  std::vector<std::string> names;

  Renderer* renderer = nullptr;
  RecordingDevice* device = nullptr;

 private:
  static void NoteEffect(const std::string& name);
  static void NoteSound(const char* name, bool music);
  static Harness* current;

  TempFolder folder_;
  std::deque<Sprite> records_;
  std::map<DeviceTexture, std::string> textureNames_;
};

// Each edge of got equals want's; what names the case.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what);
// The control exists and is visible.
bool Shown(const GUIControl* c);
// The control with this id: in the list's topmost visible dialog first, then
// in the list itself; null when neither has it.
GUIControl* FindOnScreen(const GUIControlList& list, int id);
// Whether a press now reaches what stands on top of the screen whose list
// this is: no dialog, nor a level's character dialog, that came up too
// recently to take one (a player reads first).
bool TakesPressesNow(const GUIControlList& screenControls);

// (stage, level) pairs of won levels.
using WonLevels = std::initializer_list<std::pair<int, int>>;
// A cleared progress record with these flags and the first star of every
// level named set (a win).
ProgressRecord ProgressWithWins(WonLevels won, uint32_t flags = 0);
// Marks a level won at best grade (0..2): its stars up to the grade. False,
// with nothing changed, outside stages 1..4 and levels 1..11.
bool WinLevel(ProgressRecord& progress, int stage, int level, int grade = 0);
// A game begun as a new game begins it: stage 1 started, all four bought.
void BeginGame(ProgressRecord& progress);

// A fixture with a Harness named h.
class HarnessTest : public ::testing::Test {
 protected:
  Harness h;
};
