#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/utf.h"
#include "engine/render/font_manager.h"
#include "gui/gui_text.h"
#include "gui/text_changer.h"
#include "gui/text_wrap.h"
#include "support/harness.h"

namespace {

// The test font at size 1: A and W 8 units wide; B H x c _ digits and the
// CJK character 4; i ! ^ and the backslash 2; the space 4.
constexpr char16_t kCjk[] = u"\u4E00";

class TextTest : public HarnessTest {
 protected:
  void SetUp() override { h.UseTestFont(); }
};

std::vector<std::string> Utf8Lines(const std::vector<WString>& lines) {
  std::vector<std::string> out;
  for (const WString& line : lines) out.push_back(Utf16ToUtf8(line));
  return out;
}

// The left and top edges of the glyphs drawn.
struct Edges {
  std::vector<float> left, top;
};

Edges GlyphEdges(const std::vector<DrawnQuad>& quads) {
  Edges e;
  for (const DrawnQuad& q : quads) {
    if (!q.IsGlyph()) continue;
    e.left.push_back(q.pos.x0);
    e.top.push_back(q.pos.y0);
  }
  return e;
}

}  // namespace

TEST_F(TextTest, SplitTextLinesTable) {
  const WString cjk4 = WString(kCjk) + kCjk + kCjk + kCjk;
  struct Case {
    const char* what;
    WString text;
    float width;
    bool wrap;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"backslash splits", u"AB\\HH", 0, false, {"AB", "HH"}},
      {"trailing backslash", u"AB\\", 0, false, {"AB", ""}},
      {"empty text", u"", 0, false, {""}},
      {"no wrap ignores the width", u"BB HH xx", 1, false, {"BB HH xx"}},
      {"two of three words fit", u"BB HH xx", 20, true, {"BB HH", "xx"}},
      {"everything fits", u"BB HH xx", 100, true, {"BB HH xx"}},
      {"a long word stays whole", u"BBBBBBBB HH", 10, true, {"BBBBBBBB", "HH"}},
      {"backslash ends a wrapped line", u"BB\\HH xx", 100, true, {"BB", "HH xx"}},
      {"the breaking space stays a candidate", u"BBBB HHHH xxxx", 16, true, {"BBBB", "HHHH", "xxxx"}},
      {"backslash after a long word", u"BBBBBBBB\\HH", 10, true, {"BBBBBBBB", "HH"}},
      {"backslash after a wrap", u"BBBB HHHH\\xx", 16, true, {"BBBB", "HHHH", "xx"}},
      {"CJK breaks anywhere", u"BB" + cjk4, 12, true, {"BB\u4E00", "\u4E00\u4E00\u4E00"}},
      {"a space at a CJK break goes", WString(kCjk) + kCjk + u" " + kCjk, 8, true, {"\u4E00\u4E00", "\u4E00"}},
      {"wrapped trailing backslash", u"BB\\", 100, true, {"BB", ""}},
      {"wrapped empty text", u"", 100, true, {""}},
      {"zero width: a word a line", u"BB HH", 0, true, {"BB", "HH"}},
  };
  for (const Case& c : cases) {
    std::vector<WString> lines{u"stale"};
    SplitTextLines(c.text, lines, 1, c.width, c.wrap);
    EXPECT_EQ(Utf8Lines(lines), c.lines) << c.what;
  }
  // A width that is not a number still ends, a word to a line.
  std::vector<WString> lines;
  SplitTextLines(u"BB HH" + cjk4, lines, 1, std::nanf(""), true);
  EXPECT_EQ(lines.size(), 6u);
}

TEST_F(TextTest, AlignmentAndTheCentreMarker) {
  // "AB" at size 10 is 120 wide in a rect 200 wide.
  struct Case {
    const char* what;
    WString text;
    int align;
    float firstLeft;
    size_t glyphs;
  };
  const Case cases[] = {
      {"left", u"AB", 0, -100, 2},
      {"centred", u"AB", 1, -60, 2},
      {"any other value centres", u"AB", 7, -60, 2},
      {"right", u"AB", 2, -20, 2},
      {"^c centres a left-aligned line and is not drawn", u"^cAB", 0, -60, 2},
      {"^c centres a right-aligned line", u"^cAB", 2, -60, 2},
      {"^c only at the start", u"A^cB", 0, -100, 4},
  };
  for (const Case& c : cases) {
    GUIText text(0, -100, 0, 200, 40, 0, 10);
    text.SetAlign(c.align);
    text.SetText(c.text);
    const Edges e = GlyphEdges(h.DrawAlone(text));
    ASSERT_EQ(e.left.size(), c.glyphs) << c.what;
    EXPECT_FLOAT_EQ(e.left[0], c.firstLeft) << c.what;
  }
  GUIText marked(0, -100, 0, 200, 40, 0, 10);
  marked.SetText(u"^cAB\\A");
  EXPECT_FLOAT_EQ(marked.GetTextWidth(), 120);  // the marker takes no room
}

TEST_F(TextTest, LinesFormABlockCentredOnTheRect) {
  // A line's glyph tops lie one size above the y handed to the rich text.
  GUIText one(0, -100, 0, 200, 40, 0, 10);
  one.SetText(u"A");
  EXPECT_EQ(GlyphEdges(h.DrawAlone(one)).top, std::vector<float>{30});

  GUIText three(0, -100, 0, 200, 40, 0, 10);
  three.SetText(u"A\\\\A");  // an empty middle line draws nothing but takes its place
  EXPECT_EQ(GlyphEdges(h.DrawAlone(three)).top, (std::vector<float>{47, 13}));
  EXPECT_FLOAT_EQ(one.GetTextHeight(), 10);
  EXPECT_FLOAT_EQ(three.GetTextHeight(), 45);

  three.SetAlpha(0);
  EXPECT_TRUE(h.DrawAlone(three).empty());
  three.SetAlpha(255);
  three.visible = false;
  EXPECT_TRUE(h.DrawAlone(three).empty());
}

// A text drawn again draws what a text made afresh in its state would draw:
// the layout it keeps from the last frame never shows a place, colour, text
// or font that has changed since.
TEST_F(TextTest, DrawnAgainItFollowsEveryChange) {
  auto glyphs = [&](GUIText& text) {
    h.StartCapture();
    text.Draw();
    std::vector<std::string> out;
    for (const DrawnQuad& q : h.Quads()) out.push_back(Describe(q));
    return out;
  };
  auto fresh = [&](const GUIText& like) {
    GUIText made(0, like.rect.x0, like.rect.y0, like.rect.x1 - like.rect.x0, like.rect.y1 - like.rect.y0, 0, 10);
    made.color = like.color;
    made.SetAlign(like.align);
    made.SetText(like.text);
    return glyphs(made);
  };
  GUIText text(0, -100, 0, 200, 40, 0, 10);
  text.SetAlign(0);
  text.SetText(u"AB\\^2W");
  EXPECT_EQ(glyphs(text), fresh(text)) << "first drawing";
  EXPECT_EQ(glyphs(text), fresh(text)) << "drawn again unchanged";
  text.Move(Point{30, -12});
  EXPECT_EQ(glyphs(text), fresh(text)) << "moved";
  text.SetAlpha(128);
  EXPECT_EQ(glyphs(text), fresh(text)) << "faded";
  text.SetText(u"WA\\B");
  EXPECT_EQ(glyphs(text), fresh(text)) << "another text";
  text.SetAlign(2);
  EXPECT_EQ(glyphs(text), fresh(text)) << "aligned right";
  const std::vector<std::string> before = glyphs(text);
  FontManager::instance->DeleteFonts();
  h.StartCapture();
  text.Draw();
  EXPECT_TRUE(h.Quads().empty()) << "without fonts nothing is drawn";
  ASSERT_TRUE(FontManager::instance->LoadFont("font1"));
  FontManager::instance->SelectFont(0);
  EXPECT_EQ(glyphs(text), before) << "the font loaded again";
}

TEST_F(TextTest, WrapUsesTheWidthAtTheTimeOfSetText) {
  GUIText text(0, 0, 0, 20, 40, 0, 1);
  text.wrap = true;
  text.SetText(u"BB HH xx");
  EXPECT_EQ(text.lines.size(), 2u);
  text.rect.x1 = 100;
  EXPECT_EQ(text.lines.size(), 2u);
  text.SetText(text.text);
  EXPECT_EQ(text.lines.size(), 1u);
  EXPECT_TRUE(text.passive && text.visible && !text.enabled);
  EXPECT_EQ(text.color, 0xFF323232u);
}

TEST_F(TextTest, TextChangerSetsItsOwnCopyOfTheTextAtItsFirstRealStep) {
  GUIText text(0, 0, 0, 100, 20, 0, 10);
  auto* change = new TextChanger;
  {
    WString caller = u"AB";
    change->text = caller;
    caller = u"gone";  // the caller's string changes and goes before the changer runs
  }
  text.AddChanger(change);
  EXPECT_TRUE(text.text.empty());
  text.Update(16);
  EXPECT_EQ(text.text, u"AB");
  EXPECT_TRUE(text.changers.empty());

  GUIControl other;  // not a text: nothing happens, the changer goes
  auto* stray = new TextChanger;
  stray->text = u"AB";
  other.AddChanger(stray);
  other.Update(16);
  EXPECT_TRUE(other.changers.empty());
}
