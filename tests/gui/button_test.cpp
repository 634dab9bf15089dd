/*
 * Tests GUIButton and GUICheckBox through the harness, either by sending pointer events to a
 * GUIControlList and comparing the id it reports, or by drawing a control alone and checking its
 * quads. The fixture makes one sprite strip in SetUp and keeps a list. AddButton puts a button
 * into that list, and Play runs a script of Act events against it. The table-driven tests loop
 * over cases and reset state between them, so each case starts from a fresh button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/input.h"
#include "gui/gui_button.h"
#include "gui/gui_check_box.h"
#include "gui/gui_control_list.h"
#include "gui/overlay_alpha_inf_changer.h"
#include "support/harness.h"

namespace {

// One scripted pointer event: what, where, and the id the list reports.
struct Act {
  // The input event code sent to the list.
  int event;
  float x, y;
  // The id the list must return for this event; 0 means no control reported a click.
  int reported;
};

class ButtonTest : public HarnessTest {
 protected:
  // Every fixture button shares this 128 x 256 sprite, so frame UVs follow from the button's frame
  // count alone.
  void SetUp() override { strip = h.MakeSprite("btn_strip", 128, 256); }
  // A button of id 7 over (0, 0)-(100, 40) in a list of its own.
  GUIButton* AddButton() {
    auto* b = new GUIButton(7, 0, 0, 100, 40, strip);
    list.Add(b);
    return b;
  }
  // Each step uses EXPECT rather than ASSERT, so a wrong step still lets the rest of the script
  // run. The message names the case and the step index.
  void Play(const std::vector<Act>& script, const std::string& what) {
    for (size_t i = 0; i < script.size(); ++i) {
      const Act& a = script[i];
      EXPECT_EQ(h.Send(list, a.event, a.x, a.y), a.reported) << what << ", step " << i;
    }
  }
  Sprite* strip = nullptr;
  GUIControlList list;
};

// These helpers fix y at 20, the middle of the 0..40 button. An x of 200 lies past its 100 width,
// so MoveTo(200) leaves the button.
constexpr Act Down(float x, int id = 0) { return {InputLButtonDown, x, 20, id}; }
constexpr Act Up(float x, int id = 0) { return {InputLButtonUp, x, 20, id}; }
constexpr Act MoveTo(float x) { return {InputMouseMove, x, 20, 0}; }
constexpr Act DoubleClick(float x, int id = 0) { return {InputLButtonDblClk, x, 20, id}; }

}  // namespace

TEST_F(ButtonTest, PressAndReleaseScripts) {
  struct Case {
    const char* what;
    bool actOnPress, enabled;
    std::vector<Act> script;
  };
  const Case cases[] = {
      {"press and release over it", false, true, {Down(50), Up(50, 7)}},
      {"press, move out, release", false, true, {Down(50), MoveTo(200), Up(200)}},
      {"press, out and back, release", false, true, {Down(50), MoveTo(200), MoveTo(60), Up(60, 7)}},
      {"release without a press", false, true, {MoveTo(50), Up(50)}},
      {"act on press: the press, and a release over it that reports nothing more", true, true, {Down(50, 7), Up(50)}},
      {"act on press, released outside", true, true, {Down(50, 7), MoveTo(200), Up(200)}},
      {"disabled: never hit", false, false, {Down(50), Up(50)}},
      // The second click of a double click arrives as a double-click event,
      // which is a press to a button: two clicks, two reports.
      {"double click", false, true, {Down(50), Up(50, 7), DoubleClick(50), Up(50, 7)}},
      {"double click, act on press", true, true, {Down(50, 7), Up(50), DoubleClick(50, 7), Up(50)}},
  };
  for (const Case& c : cases) {
    // Clearing the list stops a press held over from the last case from leaking into this one.
    list.DeleteAll();
    GUIButton* b = AddButton();
    b->actOnPress = c.actOnPress;
    b->enabled = c.enabled;
    Play(c.script, c.what);
    // Every script ends with a release, so no case may leave the button held.
    EXPECT_FALSE(b->pressed) << c.what;
  }
}

// With 4 frames the table gives 0 normally, 2 when pressed and hovered, and 3 when disabled. With
// 2 or 3 frames, disabled gives 1. The glow layer appears only with 4 frames, enabled, and not
// both pressed and hovered.
TEST_F(ButtonTest, FrameTable) {
  struct Case {
    int frames;
    bool enabled, pressed, hovered;
    int frame;
    bool glowLayer;
  };
  const Case cases[] = {
      {4, true, false, false, 0, true},  {4, true, true, true, 2, false}, {4, true, true, false, 0, true},
      {4, true, false, true, 0, true},   {4, false, true, true, 3, false}, {4, false, false, false, 3, false},
      {2, true, false, true, 0, false},  {2, false, true, true, 1, false}, {3, false, false, false, 1, false},
      {1, true, true, true, 0, false},   {1, false, false, false, 0, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.frames) + " frames, enabled " + std::to_string(c.enabled) +
                             ", pressed " + std::to_string(c.pressed) + ", hovered " + std::to_string(c.hovered);
    GUIButton b(1, 0, 0, 100, 40, strip);
    b.frames = c.frames;
    b.enabled = c.enabled;
    b.pressed = c.pressed;
    b.hovered = c.hovered;
    // A glow of 100 lets the glow quad's alpha byte be checked as exactly 100.
    b.glow = 100;
    EXPECT_EQ(b.GetFrame(), c.frame) << what;
    const std::vector<DrawnQuad> q = h.DrawAlone(b);
    ASSERT_EQ(q.size(), c.glowLayer ? 2u : 1u) << what;
    // This is one frame's share of the UV height. For example, with 4 frames fh is 0.25, so frame
    // 2 starts at 0.5.
    const float fh = 1.0f / static_cast<float>(c.frames);
    EXPECT_FLOAT_EQ(q[0].uv.y0, c.frame * fh) << what;
    EXPECT_FLOAT_EQ(q[0].pos.y0, 40) << what;  // upper edge first: upright
    if (c.glowLayer) {
      // The glow layer always samples frame 1, whichever frame the body shows.
      EXPECT_FLOAT_EQ(q[1].uv.y0, fh) << what;
      EXPECT_EQ(q[1].colour >> 24, 100u) << what;
    }
  }
}

TEST_F(ButtonTest, FrameUvOfStripAndGrid) {
  Sprite* sheet = h.MakeSprite("btn_sheet", 256, 256);
  // The sub-sprite covers u 0.5..1 and v 0..0.5 of the sheet. A vertical strip frame is a quarter
  // of that height (0.125). In the grid, frames go row by row in quarters of the sheet: frame 1 is
  // u 0.75..1, frame 2 is v 0.25..0.5.
  GUIButton b(1, 0, 0, 100, 40, h.SubSprite(sheet, Rect(0.5f, 0, 1, 0.5f), 128, 128));
  struct Case {
    bool strip;
    int i;
    Rect uv;
  };
  const Case cases[] = {
      {true, 0, Rect(0.5f, 0, 1, 0.125f)},        {true, 3, Rect(0.5f, 0.375f, 1, 0.5f)},
      {false, 0, Rect(0.5f, 0, 0.75f, 0.25f)},    {false, 1, Rect(0.75f, 0, 1, 0.25f)},
      {false, 2, Rect(0.5f, 0.25f, 0.75f, 0.5f)}, {false, 3, Rect(0.75f, 0.25f, 1, 0.5f)},
  };
  for (const Case& c : cases) {
    b.verticalStrip = c.strip;
    const Rect uv = b.GetFrameUV(c.i);
    EXPECT_FLOAT_EQ(uv.x0, c.uv.x0) << c.strip << c.i;
    EXPECT_FLOAT_EQ(uv.y0, c.uv.y0) << c.strip << c.i;
    EXPECT_FLOAT_EQ(uv.x1, c.uv.x1) << c.strip << c.i;
    EXPECT_FLOAT_EQ(uv.y1, c.uv.y1) << c.strip << c.i;
  }
}

// Glow climbs from 0 and is still short of 255 after 380 ms, but reaches it by 383 ms. ResetInput
// drops the hover, and glow falls back over the same span.
TEST_F(ButtonTest, GlowRisesAndFallsInAbout382Ms) {
  GUIButton b(1, 0, 0, 100, 40, strip);
  b.SetHover(true);
  b.Update(380);
  EXPECT_LT(b.glow, 255);
  b.Update(3);
  EXPECT_EQ(b.glow, 255);
  b.ResetInput();
  EXPECT_FALSE(b.hovered);
  b.Update(380);
  EXPECT_GT(b.glow, 0);
  b.Update(3);
  EXPECT_EQ(b.glow, 0);
}

TEST_F(ButtonTest, CaptionOrOverlay) {
  h.UseTestFont();
  Sprite* icon = h.MakeSprite("icon_star", 20, 10);
  GUIButton b(1, 0, 0, 100, 40, strip);
  b.SetOverlaySprite(icon);
  b.overlayBlend = 2;
  b.captionOffset = Point{10, 5};

  // The 20 x 10 icon is centred on the button's centre (50, 20) plus the offset (10, 5), giving x
  // 50..70 and y 20..30, with the upper edge listed first.
  std::vector<DrawnQuad> q = h.DrawAlone(b);  // no caption: the overlay, centred plus the offset
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(h.TextureName(q[1].texture), "icon_star");
  EXPECT_EQ(q[1].blend, 2);
  EXPECT_FLOAT_EQ(q[1].pos.x0, 50);
  EXPECT_FLOAT_EQ(q[1].pos.y0, 30);
  EXPECT_FLOAT_EQ(q[1].pos.x1, 70);
  EXPECT_FLOAT_EQ(q[1].pos.y1, 20);

  b.SetCaption(u"AB");  // 120 wide at size 10: left edge 50 + 10 - 60
  b.fontSize = 10;
  q = h.DrawAlone(b);
  ASSERT_EQ(q.size(), 3u);  // the frame and two glyphs; no overlay
  EXPECT_TRUE(q[1].IsGlyph());
  EXPECT_FLOAT_EQ(q[1].pos.x0, 0);
  EXPECT_EQ(q[1].colour, b.inactiveColor);

  // The five quads are the frame, two glyphs in the inactive colour raised to full alpha, and two
  // glyphs in the active colour at the glow's alpha of 200.
  b.frames = 1;  // hovered: no glow layer, but the caption lights up
  b.inactiveColor = 0x80323232;
  b.glow = 200;
  q = h.DrawAlone(b);
  ASSERT_EQ(q.size(), 5u);
  EXPECT_EQ(q[1].colour, 0xFF323232u);
  EXPECT_EQ(q[3].colour, WithAlpha(b.activeColor, 200));

  b.SetAlpha(0);
  EXPECT_TRUE(h.DrawAlone(b).empty());
  GUIButton invisible(2, 0, 0, 100, 40, nullptr);  // no sprite: still hit, draws nothing
  EXPECT_TRUE(invisible.visible && invisible.enabled);
  EXPECT_TRUE(h.DrawAlone(invisible).empty());
}

TEST_F(ButtonTest, OverlayAlphaPulsesOnButtonsOnly) {
  GUIButton b(1, 0, 0, 100, 40, strip);
  auto* pulse = new OverlayAlphaInfChanger(ChangerTiming::BySpeed, 1.0f);
  pulse->amplitude = 0.4f;
  pulse->base = 0.5f;
  // 0.7 x 255 is 178.5; the alpha byte keeps 178. At sin 1, 0.9 gives 229.5, read as 229.
  b.AddChanger(pulse);  // sin 0: 0.2 + 0.5
  EXPECT_EQ(b.overlayColor >> 24, 178u);
  b.Update(1570.8f);  // sin 1: 0.4 + 0.5
  EXPECT_EQ(b.overlayColor >> 24, 229u);
  pulse->base = 0.9f;  // clamped at 1
  b.Update(0);
  EXPECT_EQ(b.overlayColor >> 24, 255u);

  // A plain control takes the changer, but its colour stays opaque white.
  GUIControl other;
  other.AddChanger(new OverlayAlphaInfChanger(ChangerTiming::BySpeed, 1.0f));
  EXPECT_EQ(other.color, 0xFFFFFFFFu);
}

TEST_F(ButtonTest, CheckBoxTogglesOnAReleaseAfterAPressOverIt) {
  auto* box = new GUICheckBox(4, 0, 0, 100, 40, h.MakeSprite("checkbox", 80, 40));
  list.Add(box);
  EXPECT_EQ(h.Send(list, InputLButtonDown, 50, 20), 0);
  EXPECT_EQ(h.Send(list, InputLButtonUp, 50, 20), 4);
  EXPECT_TRUE(box->checked);
  // A release with no press before it, or a press released outside the box at x 200, leaves the
  // box as it was.
  EXPECT_EQ(h.Send(list, InputLButtonUp, 50, 20), 0);  // no press first
  EXPECT_EQ(h.Send(list, InputLButtonDown, 50, 20), 0);
  EXPECT_EQ(h.Send(list, InputMouseMove, 200, 20), 0);
  EXPECT_EQ(h.Send(list, InputLButtonUp, 200, 20), 0);
  EXPECT_TRUE(box->checked);
  EXPECT_FALSE(box->pressed);

  // The 80 x 40 sprite is split into halves: checked draws the right half, unchecked the left.
  std::vector<DrawnQuad> q = h.DrawAlone(*box);  // checked: the right half, upright
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0].uv.x0, 0.5f);
  EXPECT_FLOAT_EQ(q[0].uv.x1, 1.0f);
  EXPECT_FLOAT_EQ(q[0].pos.y0, 40);
  box->checked = false;
  EXPECT_FLOAT_EQ(h.DrawAlone(*box)[0].uv.x1, 0.5f);
  box->SetAlpha(0);
  EXPECT_TRUE(h.DrawAlone(*box).empty());
  GUICheckBox bare(5, 0, 0, 10, 10, nullptr);
  EXPECT_TRUE(h.DrawAlone(bare).empty());
}
