// Every control kind of the toolkit's first part drawn through the real
// OpenGL device with the built art: the background, tiled frames in their
// three modes, pictures under changers, a clipped panel, particles, plain and
// marker-style bars both ways up, and the nine round-timer frames. The frame
// is left as build/test-artifacts/gui_controls.png.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/effect_manager.h"
#include "engine/render/sprite_atlas.h"
#include "gl_fixture.h"
#include "gui/changers.h"
#include "gui/endless_changers.h"
#include "gui/gui_control_list.h"
#include "gui/gui_particles.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/gui_scissor.h"
#include "gui/gui_tile_pic.h"

namespace {

class ControlsFrameTest : public ContentGlTest {
 protected:
  void SetUp() override {
    ContentGlTest::SetUp();
    if (IsSkipped()) return;
    EffectManager::Create()->LoadAll();
  }
  void TearDown() override {
    list.DeleteAll();
    delete EffectManager::instance;
    ContentGlTest::TearDown();
  }
  // A picture or bar described by its top-left pixel: built with a negative
  // height, so that y0 is its upper edge and the art stands upright.
  template <typename T, typename... More>
  T* FromTop(int left, int top, int w, int h, More... more) {
    T* c = new T(0, X(left), Y(top), static_cast<float>(w), static_cast<float>(-h), more...);
    list.Add(c);
    return c;
  }
  // A tiled frame: laid out from y1 as its top, so built upward from its bottom.
  GUITilePic* Frame(int left, int top, int w, int h, int mode) {
    auto* f = new GUITilePic(0, X(left), Y(top + h), static_cast<float>(w), static_cast<float>(h), mode,
                             Art("frame_wood"));
    list.Add(f);
    return f;
  }
  GUIProgressBar* Bar(int left, int top, int w, int h, const char* art, bool vertical) {
    Sprite* s = Art(art);
    auto* bar = vertical ? new GUIProgressBar(0, X(left), Y(top + h), static_cast<float>(w), static_cast<float>(h), s, true, true)
                         : new GUIProgressBar(0, X(left), Y(top), static_cast<float>(w), static_cast<float>(-h), s, false, true);
    list.Add(bar);
    return bar;
  }

  GUIControlList list;
};

}  // namespace

TEST_F(ControlsFrameTest, EveryControlKindWithTheBuiltArt) {
  GUIPic* background = FromTop<GUIPic>(0, 0, 0, 0, Art("menu_bg"));
  background->color = 0xFFB0B0B0;  // dimmed, so the controls stand out

  // Frames: stretched, repeated edges, everything repeated.
  Frame(40, 30, 300, 200, 0);
  Frame(380, 30, 300, 200, 1);
  Frame(720, 30, 300, 200, 3);

  // Pictures on the first frame: one plain, one half faded, one pulsing.
  FromTop<GUIPic>(80, 70, 0, 0, Art("resicons"));
  GUIPic* faded = FromTop<GUIPic>(200, 70, 0, 0, Art("resicons"));
  auto* fade = new AlphaChanger(ChangerTiming::ByDuration, 1.0f);
  fade->from = 1, fade->to = 0.3f;
  faded->AddChanger(fade);
  GUIPic* pulsing = FromTop<GUIPic>(460, 80, 0, 0, Art("loading_sign"));
  auto* pulse = new ScaleInfChanger(ChangerTiming::BySpeed, 3.14159274f);
  pulse->amplitude = 0.15f;
  pulsing->AddChanger(pulse);

  // A long bar clipped to the middle of its length.
  list.Add(new GUIScissor(0, 140, 460, 300, 60, true));
  GUIProgressBar* clipped = Bar(40, 474, 600, 32, "progress", false);
  clipped->color = 0xFF3CB4FF;
  clipped->Start(1000, 0, 1);
  clipped->Advance(1000);
  list.Add(new GUIScissor(0, 0, 0, 0, 0, false));

  // Plain bars, tinted green as the game tints them, at 0, half and full.
  for (int i = 0; i < 3; ++i) {
    GUIProgressBar* bar = Bar(40, 280 + 44 * i, 256, 32, "progress", false);
    bar->color = 0xFF00FF00;
    bar->Start(1000, 0, 1);
    bar->Advance(500.0f * static_cast<float>(i));
  }
  GUIProgressBar* upright = Bar(320, 270, 32, 160, "progress", true);
  upright->color = 0xFF3CB4FF;
  upright->Start(1000, 0, 1);
  upright->Advance(650);

  // The level timer: time left, then past the warning time; and upright.
  GUIProgressBar* left = Bar(400, 290, 245, 21, "level_timer", false);
  left->markerStyle = true;
  left->Start(1000, 250, 1);
  left->Advance(400);
  GUIProgressBar* late = Bar(400, 350, 245, 21, "level_timer", false);
  late->markerStyle = true;
  late->Start(1000, 250, 1);
  late->Advance(850);
  GUIProgressBar* tall = Bar(700, 290, 22, 244, "level_timer_v", false);
  tall->vertical = true;
  tall->markerStyle = true;
  tall->Start(1000, 250, 1);
  tall->Advance(550);

  // The round timer, frame by frame.
  for (int k = 0; k < 9; ++k) {
    GUIRoundProgress* round = FromTop<GUIRoundProgress>(1070 + 64 * (k % 3) - 10, 280 + 64 * (k / 3), 56, 56,
                                                        Art("round_timer"), true);
    round->Start(900, 1);
    round->Advance(100.0f * static_cast<float>(k) + 50);
  }

  auto* stars = new GUIParticles(0, X(900), Y(460), "stars");
  ASSERT_NE(stars->effect, nullptr);
  list.Add(stars);

  for (int frame = 0; frame < 30; ++frame) list.UpdateAll(1000.0f / 60.0f);
  list.DrawAll();
  SaveFrame("gui_controls");

  ExpectColour(PixelAt(68, 130), 0xFBECCB, 10, "parchment inside the stretched frame");
  ExpectColour(PixelAt(41, 130), 0x4A2C17, 24, "the frame's outline on the left");
  ExpectColour(PixelAt(150, 340), 0x00FF00, 40, "the half bar's fill, tinted green");
  ExpectColour(PixelAt(270, 340), 0x5E4128, 30, "the half bar's empty trough");
  ExpectColour(PixelAt(300, 490), 0x3CB4FF, 30, "the clipped bar inside the scissor");
  const Rgb outside = PixelAt(100, 490);
  EXPECT_FALSE(outside.b > 200 && outside.r < 100) << "the clipped bar outside the scissor";
  ExpectColour(PixelAt(1226, 444), 0xF2C14E, 12, "the full round timer");
  ExpectColour(PixelAt(1098, 316), 0xFBECCB, 12, "the empty round timer");
  renderer->Present();
}
