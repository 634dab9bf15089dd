/*
 * Checks GUIHint's visibility, its fade timer, and how it sizes and places itself. A hint starts
 * hidden with fadeTimer 0 and draws nothing. SetText makes it permanent with fadeTimer -1, and
 * ShowAt starts a timed fade at alpha 0. Its frame is a separate background control: the hint's
 * rect, sprite and alpha are passed on to that control. The fixture loads the test font and a 30 x
 * 30 frame sprite for every hint it makes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_hint.h"
#include "gui/gui_tile_pic.h"
#include "support/harness.h"

namespace {

class HintTest : public HarnessTest {
 protected:
  void SetUp() override {
    h.UseTestFont();
    frame = h.MakeSprite("hint_frame", 30, 30);
  }
  GUIHint Make() { return GUIHint(9, 0, 0, 100, 40, 0, 10, 0xFF112233, frame); }
  Sprite* frame = nullptr;
};

}  // namespace

TEST_F(HintTest, StartsHiddenAndFollowsItsFrame) {
  GUIHint hint = Make();
  EXPECT_EQ(hint.type, GUIControlType::Hint);
  EXPECT_EQ(hint.color, 0xFF112233u);
  EXPECT_EQ(hint.fadeTimer, 0);
  EXPECT_EQ(h.DrawAlone(hint).size(), 0u);

  hint.SetRect(Rect(1, 2, 3, 4));
  ExpectRect(hint.background->rect, Rect(1, 2, 3, 4), "SetRect");
  hint.SetPosSize(10, 20, 30, 40);
  ExpectRect(hint.background->rect, Rect(10, 20, 40, 60), "SetPosSize");
  Sprite* other = h.MakeSprite("other_frame", 30, 30);
  hint.SetSprite(other);
  EXPECT_EQ(hint.background->sprite, other);
  // The sprite goes to the background control, so the hint's own sprite stays null.
  EXPECT_EQ(hint.sprite, nullptr);

  hint.SetText(u"AB");  // permanent: the frame's nine pieces and two glyphs
  EXPECT_EQ(hint.fadeTimer, -1);
  EXPECT_EQ(h.DrawAlone(hint).size(), 11u);
}

TEST_F(HintTest, FadeTimelineAtSixteenMillisecondFrames) {
  GUIHint hint = Make();
  // A hint shown with a time of 3000 starts fully transparent and fades in over the frames that
  // follow.
  hint.ShowAt(0, 0, 100, 40, u"AB", 3000, 0);
  EXPECT_EQ(hint.GetAlpha(), 0);
  struct Step {
    int frame;
    int alpha;
  };
  // In by 16 a frame to 255; out over the last 255 ms (3000 - 16 x 172 = 248).
  const Step steps[] = {{1, 16}, {15, 240}, {16, 255}, {172, 255}, {173, 248}, {187, 24}, {188, 8}};
  int frame = 0;
  for (const Step& s : steps) {
    while (frame < s.frame) {
      hint.Update(16);
      ++frame;
    }
    EXPECT_EQ(hint.GetAlpha(), s.alpha) << "frame " << s.frame;
    // The background control's alpha follows the hint's alpha every frame.
    EXPECT_EQ(hint.background->GetAlpha(), s.alpha) << "frame " << s.frame;
  }
  EXPECT_EQ(hint.fadeTimer, 0);
  EXPECT_EQ(h.DrawAlone(hint).size(), 0u);
  hint.Update(16);
  EXPECT_EQ(hint.GetAlpha(), 8);  // a hidden hint changes nothing
}

TEST_F(HintTest, StartFadeOutShortensTheTimeLeft) {
  struct Case {
    float timer, after;
  };
  // StartFadeOut cuts the time left to at most 255. A permanent hint (-1) becomes 255, and 0 or
  // 100 stay as they are.
  for (const Case& c : {Case{-1, 255}, Case{0, 0}, Case{100, 100}, Case{1000, 255}}) {
    GUIHint hint = Make();
    hint.fadeTimer = c.timer;
    hint.StartFadeOut();
    EXPECT_EQ(hint.fadeTimer, c.after) << c.timer;
  }
  GUIHint shown = Make();
  shown.ShowAt(0, 0, 100, 40, u"AB", -1, 0);  // no fade: full alpha until told
  EXPECT_EQ(shown.GetAlpha(), 255);
  EXPECT_LT(shown.fadeTimer, 0);
}

TEST_F(HintTest, ShowAtSizesAndKeepsTheHintOnScreen) {
  // "AB" at size 10 is 120 wide and 10 high.
  struct Case {
    const char* what;
    float x, y, w, h;
    int pad;
    Rect want;
  };
  // In the right-edge case the hint would end at 450 + 100 = 550. It is moved left by 48, so it
  // ends at 502, 10 inside the screen's edge at 512.
  const Case cases[] = {
      {"negative pad: margins round the text", 0, 0, 30, 20, -20, Rect(0, 0, 150, 30)},
      {"no pad: as given, even off screen", 450, 370, 100, 10, 0, Rect(450, 370, 550, 380)},
      {"right edge kept 10 inside", 450, 0, 100, 10, 16, Rect(402, 0, 502, 10)},
      {"top edge kept 10 inside", 0, 370, 100, 10, 16, Rect(0, 364, 100, 374)},
  };
  for (const Case& c : cases) {
    GUIHint hint = Make();
    hint.ShowAt(c.x, c.y, c.w, c.h, u"AB", 500, c.pad);
    ExpectRect(hint.rect, c.want, c.what);
    ExpectRect(hint.background->rect, c.want, c.what);
    EXPECT_EQ(hint.fadeTimer, 500) << c.what;
  }
  // A positive pad keeps the text pad units inside the width it wraps in.
  GUIHint wrapped = Make();
  wrapped.fontSize = 1;
  wrapped.wrap = true;
  // With a pad of 16, the text wraps in 36 - 16 = 20 units, while the rect keeps its full width of
  // 36.
  wrapped.ShowAt(0, 0, 36, 10, u"BB HH xx", 500, 16);
  EXPECT_EQ(wrapped.lines.size(), 2u);  // wraps in 20 units, not 36
  EXPECT_FLOAT_EQ(wrapped.rect.x1, 36);
}
