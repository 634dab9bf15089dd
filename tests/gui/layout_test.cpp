// Layout sections from small texts parsed in memory, through the real
// factory, on the harness's 1024 x 768 screen (or a wide one).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "gui/control_factory.h"
#include "gui/endless_changers.h"
#include "gui/gui_button.h"
#include "gui/gui_check_box.h"
#include "gui/gui_control_list.h"
#include "gui/gui_hint.h"
#include "gui/gui_input_line.h"
#include "gui/gui_listbox.h"
#include "gui/gui_particles.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/gui_slider.h"
#include "gui/gui_text.h"
#include "gui/gui_tile_pic.h"
#include "gui/layout_section.h"
#include "gui/overlay_alpha_inf_changer.h"
#include "support/harness.h"

namespace {

// The sprites have distinct sizes, so each expected width or height shows which sprite, and which
// division of it, a control was sized from.
class LayoutTest : public HarnessTest {
 protected:
  void SetUp() override {
    h.MakeSprite("pic100x50", 100, 50);
    h.MakeSprite("btn128x256", 128, 256);
    h.MakeSprite("frame96", 96, 96);
    h.MakeSprite("box80x40", 80, 40);
    h.MakeSprite("slider64", 64, 64);
    h.MakeSprite("bar10", 200, 10);
    h.MakeSprite("round90", 90, 90);
    h.MakeSprite("bar30", 300, 30);
  }
  // The control the first section of text makes (with parent as the body).
  std::unique_ptr<GUIControl> Make(const std::string& text, GUIControl* parent = nullptr) {
    // The text is parsed in memory and section 0 is selected. CreateGUIControl then builds the
    // control, or returns null for text it does not accept.
    IniFile ini(text.data(), static_cast<uint32_t>(text.size()));
    ini.SetSection(0);
    // Ownership passes to the test, so each made control is freed when its temporary dies at the
    // end of the statement that used it.
    return std::unique_ptr<GUIControl>(CreateGUIControl(ini, parent));
  }
};

template <class T>
bool HasChanger(const GUIControl& c, size_t index) {
  // The index is checked before the cast, so a control with fewer changers gives false rather than
  // reading past the vector.
  return index < c.changers.size() && dynamic_cast<T*>(c.changers[index]) != nullptr;
}

}  // namespace

// Each of the twelve section names must give its own type. A negative ID is kept as written, and
// with no parent or BND, X=3 becomes x0 directly.
TEST_F(LayoutTest, EverySectionNameMakesItsClass) {
  struct Case {
    const char* section;
    GUIControlType type;
  };
  const Case cases[] = {
      {"button", GUIControlType::Button},   {"pic", GUIControlType::Pic},
      {"text", GUIControlType::Text},       {"progress", GUIControlType::ProgressBar},
      {"round", GUIControlType::RoundProgress}, {"tilepic", GUIControlType::TilePic},
      {"slider", GUIControlType::Slider},   {"checkbox", GUIControlType::CheckBox},
      {"hint", GUIControlType::Hint},       {"particles", GUIControlType::Particles},
      {"listbox", GUIControlType::Listbox}, {"input", GUIControlType::InputLine},
  };
  for (const Case& c : cases) {
    auto made = Make(std::string("[") + c.section + "]\nID=-7\nX=3\n");
    ASSERT_NE(made, nullptr) << c.section;
    EXPECT_EQ(made->type, c.type) << c.section;
    EXPECT_EQ(made->id, -7) << c.section;
    EXPECT_TRUE(made->visible) << c.section;
    EXPECT_FLOAT_EQ(made->rect.x0, 3) << c.section;
  }
  // Names match exactly. Padding inside the brackets, a capital letter, a key before any header,
  // [dialog] and an unknown name all make nothing.
  for (const char* other : {"[dialog]\nW=5\n", "[ button ]\nID=1\n", "[Button]\nID=1\n", "ID=1\n", "[nothing]\n"}) {
    EXPECT_EQ(Make(other), nullptr) << other;
  }
  // The flags each class starts with.
  EXPECT_TRUE(Make("[text]\n")->enabled == false && Make("[text]\n")->passive == false);
  EXPECT_TRUE(Make("[pic]\n")->passive);
  EXPECT_TRUE(Make("[listbox]\n")->enabled);
  EXPECT_TRUE(Make("[input]\n")->wantsChars);
  // FLG=s makes a button or a checkbox passive, while a plain checkbox is not.
  EXPECT_TRUE(Make("[button]\nFLG=s\n")->passive);
  EXPECT_TRUE(Make("[checkbox]\nFLG=s\n")->passive);
  EXPECT_FALSE(Make("[checkbox]\n")->passive);
}

// Mode 0 is the 1024-wide screen and mode 2 the 1280 x 768 one. t and z skip the section on both.
// n keeps it only on mode 0 and w only on mode 2, so nw keeps it on neither. Unknown letters such
// as x, y and q change nothing, and c and h beside w leave w's rule as it is.
TEST_F(LayoutTest, SkipFlagsAndAspectModes) {
  struct Case {
    const char* flags;
    bool inNarrow, inWide;
  };
  const Case cases[] = {
      {"", true, true},    {"t", false, false}, {"z", false, false}, {"n", true, false},
      {"w", false, true},  {"nw", false, false}, {"xyq", true, true}, {"cwh", false, true},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("[pic]\nSPR=pic100x50\nFLG=") + c.flags + "\n";
    h.SetAspectMode(0);
    EXPECT_EQ(Make(text) != nullptr, c.inNarrow) << c.flags << " narrow";
    h.SetAspectMode(2);
    EXPECT_EQ(Make(text) != nullptr, c.inWide) << c.flags << " wide";
  }
}

// MINW and MAXW choose a section by the screen's width, which the flags n
// and w cannot: the 1080-wide screen from the 1280-wide ones.
TEST_F(LayoutTest, ScreenWidthKeysChooseTheSectionsOfEachShape) {
  struct Case {
    const char* keys;
    // Indexed by AspectMode, in the order of the screens named beside it.
    bool made[AspectModeCount];  // 1024, 1080, 1280 x 768, 1280 x 720, 1280 x 800
  };
  // Both bounds are inclusive, so MINW=1080 with MAXW=1080 keeps only the 1080 screen. FLG=w drops
  // the 1024 screen while keeping 1080, so with MAXW=1080 only the 1080 screen remains.
  const Case cases[] = {
      {"", {true, true, true, true, true}},
      {"MINW=1280\n", {false, false, true, true, true}},
      {"MAXW=1080\n", {true, true, false, false, false}},
      {"MINW=1080\nMAXW=1080\n", {false, true, false, false, false}},
      {"MINW=1080\nFLG=w\n", {false, true, true, true, true}},
      {"MAXW=1080\nFLG=w\n", {false, true, false, false, false}},
      {"MINW=0\nMAXW=0\n", {true, true, true, true, true}},  // 0: no bound
  };
  for (const Case& c : cases) {
    const std::string text = std::string("[pic]\nSPR=pic100x50\n") + c.keys;
    for (AspectMode mode = 0; mode < AspectModeCount; ++mode) {
      h.SetAspectMode(mode);
      EXPECT_EQ(Make(text) != nullptr, c.made[mode]) << c.keys << " in mode " << mode;
    }
  }
  h.SetAspectMode(0);
}

// The body is 600 x 400 about the origin; the screen runs from -512 to 512 and from -384 to 384.
// Take pic rb, 100 x 50 with X=10 and Y=10. Then x1 = 512 - 10 = 502 and x0 = 402, and the lower
// edge is -384 + 10 = -374 with the upper at -324. A pic writes its upper edge as y0. A button
// writes it as y1, so the btn128x256 button (128 x 64 with four frames) spans -374 to -310.
TEST_F(LayoutTest, AnchoringAndOrientationTable) {
  GUIControl body;
  body.rect = Rect(-300, -200, 300, 200);
  struct Case {
    const char* what;
    const char* text;
    bool withParent;
    Rect want;
  };
  // Further traces follow. Text in the dialog with BND=l starts at -300 + 10 = -290 and stays
  // centred on Y=50, spanning 30 to 70. The 90 x 90 round sprite gives a 30 x 30 rect. The
  // checkbox takes 40 of its sprite's 80 width. A coordinate of nan reads 0 and ±1e30 reads
  // ±16384, so Y=1e30 and H=5 give 16384 to 16389.
  const Case cases[] = {
      {"pic rb: 10 in from the right and bottom edges", "[pic]\nSPR=pic100x50\nBND=rb\nX=10\nY=10\n", false,
       Rect(402, -324, 502, -374)},
      {"pic lt: top-left corner", "[pic]\nSPR=pic100x50\nBND=lt\nX=10\nY=10\n", false, Rect(-502, 374, -402, 324)},
      {"button lt: near edges", "[button]\nBND=lt\nX=20\nY=30\nW=100\nH=40\n", false, Rect(-492, 314, -392, 354)},
      {"button rb", "[button]\nSPR=btn128x256\nBND=rb\nX=10\nY=10\n", false, Rect(374, -374, 502, -310)},
      {"l wins over r", "[button]\nBND=lr\nX=20\nW=10\nH=10\n", false, Rect(-492, 0, -482, 10)},
      {"text in a dialog centred on (X, Y)", "[text]\nW=200\nH=40\n", true, Rect(-100, -20, 100, 20)},
      {"text in a dialog anchored left", "[text]\nBND=l\nX=10\nY=50\nW=200\nH=40\n", true,
       Rect(-290, 30, -90, 70)},
      {"text on the screen: bottom-left at (X, Y)", "[text]\nX=5\nY=6\nW=200\nH=40\n", false, Rect(5, 6, 205, 46)},
      {"button in a dialog: rt from the body", "[button]\nBND=rt\nX=8\nY=8\nW=40\nH=40\n", true,
       Rect(252, 152, 292, 192)},
      {"tilepic H and t: Y to the far (lower) edge", "[tilepic]\nSPR=frame96\nBND=t\nY=10\nH=40\nW=96\n", false,
       Rect(0, 374, 96, 414)},
      {"tilepic H and b: Y to the far (upper) edge", "[tilepic]\nSPR=frame96\nBND=b\nY=10\nH=40\nW=96\n", false,
       Rect(0, -414, 96, -374)},
      {"tilepic without H: y0 on top", "[tilepic]\nSPR=frame96\n", false, Rect(0, 0, 96, -96)},
      {"checkbox t: Y to the bottom edge", "[checkbox]\nSPR=box80x40\nBND=t\nY=10\n", false, Rect(0, 374, 40, 414)},
      {"checkbox r: the near edge", "[checkbox]\nSPR=box80x40\nBND=r\nX=10\n", false, Rect(462, 0, 502, 40)},
      {"slider r: the left edge", "[slider]\nSPR=slider64\nBND=r\nX=10\n", false, Rect(502, 0, 566, 30)},
      {"progress ignores the parent", "[progress]\nSPR=bar10\nBND=lb\nX=10\nY=10\n", true,
       Rect(-502, -374, -302, -364)},
      {"progress with H: y0 on top", "[progress]\nSPR=bar10\nH=20\n", false, Rect(0, 0, 200, -20)},
      {"round divides by 3", "[round]\nSPR=round90\n", false, Rect(0, 0, 30, 30)},
      {"round with H", "[round]\nSPR=round90\nH=12\nW=12\n", false, Rect(0, 0, 12, -12)},
      {"particles: a unit rect at the centre", "[particles]\nBND=rt\nX=12\nY=4\n", false, Rect(500, 380, 501, 381)},
      {"a coordinate that is no number", "[pic]\nX=nan\nY=1e30\nW=-1e30\nH=5\n", false,
       Rect(0, 16384, -16384, 16389)},
  };
  for (const Case& c : cases) {
    // Only cases marked withParent get the body; the progress case shows a parent changes nothing
    // for that class.
    auto made = Make(c.text, c.withParent ? &body : nullptr);
    ASSERT_NE(made, nullptr) << c.what;
    ExpectRect(made->rect, c.want, c.what);
  }
}

// btn128x256 has four frames stacked by default, giving 128 x 64. FLG=o lays them out as a grid,
// giving 64 x 128. FRM=2 gives 128 x 128. FRM of 0 or below counts as a single frame, and W with H
// overrides the sprite's size.
TEST_F(LayoutTest, ButtonFramesAndSizes) {
  struct Case {
    const char* keys;
    int frames;
    bool grid;
    float w, h;
  };
  const Case cases[] = {
      {"", 4, false, 128, 64},          {"FRM=4\n", 4, false, 128, 64}, {"FLG=o\n", 4, true, 64, 128},
      {"FRM=2\n", 2, false, 128, 128},  {"FRM=1\n", 1, false, 128, 256}, {"FRM=0\n", 1, false, 128, 256},
      {"FRM=-3\n", 1, false, 128, 256}, {"W=10\nH=20\n", 4, false, 10, 20},
  };
  for (const Case& c : cases) {
    auto made = Make(std::string("[button]\nSPR=btn128x256\n") + c.keys);
    auto* b = static_cast<GUIButton*>(made.get());
    EXPECT_EQ(b->frames, c.frames) << c.keys;
    EXPECT_EQ(b->verticalStrip, !c.grid) << c.keys;
    EXPECT_FLOAT_EQ(b->rect.x1 - b->rect.x0, c.w) << c.keys;
    EXPECT_FLOAT_EQ(b->rect.y1 - b->rect.y0, c.h) << c.keys;
  }
  // A missing sprite sizes nothing.
  EXPECT_FLOAT_EQ(Make("[button]\nSPR=no_such_sprite\n")->rect.x1, 0);
}

// Every button key is set at once, with FLG=c to add the two changers that DLT, TIM, OVA and OVT
// configure.
TEST_F(LayoutTest, ButtonKeysAndChangers) {
  h.UseStrings("play = Play\n");
  h.UseValues("fs_menu_button = 17\n");
  auto made = Make(
      "[button]\nID=4\nTXT=play\nF=2\nFS=fs_menu_button\nSPR=btn128x256\nOVR=pic100x50\nFCA=FF010203\n"
      "FCI=FF040506\nOVC=80FFFFFF\nOVB=3\nOFX=5\nOFY=-6\nFLG=ch\nDLT=4\nTIM=3\nOVA=0.5\nOVT=2\n");
  auto* b = static_cast<GUIButton*>(made.get());
  EXPECT_EQ(b->caption, u"Play");
  EXPECT_EQ(b->font, 2);
  EXPECT_FLOAT_EQ(b->fontSize, 17);
  EXPECT_NE(b->overlay, nullptr);
  EXPECT_EQ(b->activeColor, 0xFF010203u);
  EXPECT_EQ(b->inactiveColor, 0xFF040506u);
  EXPECT_EQ(b->overlayBlend, 3);
  EXPECT_FLOAT_EQ(b->captionOffset.x, 5);
  EXPECT_FLOAT_EQ(b->captionOffset.y, -6);
  EXPECT_TRUE(b->actOnPress);
  // The changers are ordered as a position wobble, whose amplitude is DLT and whose time is TIM,
  // and then an overlay alpha pulse, whose amplitude is OVA and whose time is OVT.
  ASSERT_EQ(b->changers.size(), 2u);
  auto* wobble = dynamic_cast<PosInfChanger2*>(b->changers[0]);
  ASSERT_NE(wobble, nullptr);
  EXPECT_FLOAT_EQ(wobble->amplitude.x, 4);
  EXPECT_FLOAT_EQ(wobble->time, 3);
  auto* pulse = dynamic_cast<OverlayAlphaInfChanger*>(b->changers[1]);
  ASSERT_NE(pulse, nullptr);
  EXPECT_FLOAT_EQ(pulse->amplitude, 0.5f);
  EXPECT_FLOAT_EQ(pulse->time, 2);
  EXPECT_EQ(b->overlayColor >> 24, 63u);  // applied once at once: (0 + 1) x 0.5 x 0.5

  // FLG=c alone still gives both changers, with the defaults noted beside it.
  auto plain = Make("[button]\nFLG=c\n");  // the defaults: DLT 8, TIM 2, OVA 0.3, OVT 1.5
  auto* p = static_cast<GUIButton*>(plain.get());
  ASSERT_EQ(p->changers.size(), 2u);
  EXPECT_FLOAT_EQ(static_cast<PosInfChanger2*>(p->changers[0])->amplitude.y, 8);
  EXPECT_FLOAT_EQ(p->changers[0]->time, 2);
  EXPECT_FLOAT_EQ(static_cast<OverlayAlphaInfChanger*>(p->changers[1])->amplitude, 0.3f);
  EXPECT_FLOAT_EQ(p->changers[1]->time, 1.5f);
  // These default colours match the listbox defaults checked further down.
  EXPECT_EQ(p->inactiveColor, 0xFF282828u);
  EXPECT_EQ(p->activeColor, 0xFF5F5F5Fu);
}

// Every number of a section obeys the rule of the coordinates: no number
// reads as 0, and nothing lies beyond 16384 either way.
TEST_F(LayoutTest, EveryNumberIsReadWithinTheLimitsAndNoNumberIsZero) {
  // Every numeric key here is out of range. nan reads as 0, while 1e30 and the infinities are
  // clamped to ±16384, whether the value is an offset, an amplitude or a time.
  auto made = Make("[button]\nFLG=c\nOFX=nan\nOFY=1e30\nDLT=-1e30\nTIM=nan\nOVA=1e30\nOVT=-inf\n");
  auto* b = static_cast<GUIButton*>(made.get());
  EXPECT_FLOAT_EQ(b->captionOffset.x, 0);
  EXPECT_FLOAT_EQ(b->captionOffset.y, 16384);
  ASSERT_EQ(b->changers.size(), 2u);
  auto* wobble = static_cast<PosInfChanger2*>(b->changers[0]);
  EXPECT_FLOAT_EQ(wobble->amplitude.x, -16384);
  EXPECT_FLOAT_EQ(wobble->time, 0);
  auto* pulse = static_cast<OverlayAlphaInfChanger*>(b->changers[1]);
  EXPECT_FLOAT_EQ(pulse->amplitude, 16384);
  EXPECT_FLOAT_EQ(pulse->time, -16384);

  // On a picture, the TC keys make a texture-scroll changer placed before the alpha flicker from
  // FLG=c. TCA sets its time and TCX and TCY its speeds.
  auto pic = Make("[pic]\nSPR=pic100x50\nTCA=nan\nTCX=1e30\nTCY=nan\nFLG=c\nOVA=nan\nOVT=1e30\n");
  ASSERT_EQ(pic->changers.size(), 2u);
  auto* scroll = static_cast<TCInfChanger*>(pic->changers[0]);
  EXPECT_FLOAT_EQ(scroll->time, 0);
  EXPECT_FLOAT_EQ(scroll->speedX, 16384);
  EXPECT_FLOAT_EQ(scroll->speedY, 0);
  auto* flicker = static_cast<AlphaInfChanger*>(pic->changers[1]);
  EXPECT_FLOAT_EQ(flicker->amplitude, 0);
  EXPECT_FLOAT_EQ(flicker->time, 16384);
}

TEST_F(LayoutTest, PictureChangers) {
  // A picture's FLG=c gives a single alpha flicker with amplitude 0.3 and time 1.5, not the
  // button's pair.
  auto flicker = Make("[pic]\nSPR=pic100x50\nFLG=c\n");
  ASSERT_TRUE(HasChanger<AlphaInfChanger>(*flicker, 0));
  auto* a = static_cast<AlphaInfChanger*>(flicker->changers[0]);
  EXPECT_FLOAT_EQ(a->amplitude, 0.3f);
  EXPECT_FLOAT_EQ(a->time, 1.5f);
  EXPECT_EQ(flicker->GetAlpha(), 0);  // fades in from nothing

  // Any TC key also turns on UV wrapping, so the scrolled texture repeats.
  auto scroll = Make("[tilepic]\nSPR=frame96\nTCA=2\nTCX=0.5\nFLG=c\nOVA=0.1\nOVT=4\n");
  ASSERT_EQ(scroll->changers.size(), 2u);
  ASSERT_TRUE(HasChanger<TCInfChanger>(*scroll, 0));
  EXPECT_FLOAT_EQ(static_cast<TCInfChanger*>(scroll->changers[0])->speedX, 0.5f);
  EXPECT_TRUE(scroll->wrapUV);
  EXPECT_TRUE(HasChanger<AlphaInfChanger>(*scroll, 1));
  EXPECT_TRUE(HasChanger<AlphaInfChanger>(*Make("[listbox]\nFLG=c\n"), 0));
  // Without FLG=c or TC keys, a picture gets no changers at all.
  EXPECT_TRUE(Make("[pic]\nSPR=pic100x50\n")->changers.empty());
}

// FS names a value key, which is read under the same limits as layout numbers. With no FS, or an
// empty one, text and hint use 8 and button, listbox and input use 12. FS naming a value that does
// not exist gives 12 even on a text.
TEST_F(LayoutTest, FontSizesAreValueKeys) {
  h.UseValues("fs_big = 30\nfs_nan = nan\nfs_huge = 1e30\nfs_low = -1e30\n");
  struct Case {
    const char* text;
    float size;
  };
  const Case cases[] = {
      // Read as a layout's numbers are: no number is 0, and within the limit.
      {"[text]\nFS=fs_nan\n", 0}, {"[button]\nFS=fs_huge\n", kLayoutLimit}, {"[text]\nFS=fs_low\n", -kLayoutLimit},
      {"[text]\n", 8},          {"[hint]\n", 8},          {"[button]\n", 12},           {"[listbox]\n", 12},
      {"[input]\n", 12},        {"[text]\nFS=fs_big\n", 30}, {"[text]\nFS=missing\n", 12}, {"[button]\nFS=fs_big\n", 30},
      {"[text]\nFS=\n", 8},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Make(c.text)->fontSize, c.size) << c.text;
  // The default font is 1; F selects another.
  EXPECT_EQ(Make("[text]\n")->font, 1);
  EXPECT_EQ(Make("[text]\nF=3\n")->font, 3);
}

// TXT names a text by default. With FLG=u it shows the user name from the installed source
// instead, and with FLG=l it shows a value as an integer, so 7.9 appears as 7. A missing text
// shows as empty.
TEST_F(LayoutTest, TextKeysAndFlags) {
  h.UseStrings("greeting = Hello\nlong = BB HH xx\n");
  h.UseValues("lives = 7.9\n");
  SetUserNameSource([](WString& name) {
    name = u"tester";
    return true;
  });
  struct Case {
    const char* text;
    std::u16string shown;
  };
  const Case cases[] = {
      {"[text]\nTXT=greeting\n", u"Hello"},
      {"[text]\nTXT=missing\n", u""},
      {"[text]\nTXT=greeting\nFLG=u\n", u"tester"},
      {"[text]\nTXT=lives\nFLG=l\n", u"7"},
      {"[text]\nTXT=greeting\nFLG=ul\n", u"tester"},  // only the first of v, u, l
      {"[hint]\nTXT=greeting\nFLG=u\n", u"tester"},
  };
  for (const Case& c : cases) {
    auto made = Make(c.text);
    EXPECT_EQ(static_cast<GUIText*>(made.get())->text, c.shown) << c.text;
  }
  // With the user name source removed, FLG=vu must still follow v, the first of the flags. The
  // shown text then begins with the named text and a space and continues past it.
  SetUserNameSource(nullptr);
  auto versioned = Make("[text]\nTXT=greeting\nFLG=vu\n");
  const WString& text = static_cast<GUIText*>(versioned.get())->text;
  EXPECT_EQ(text.rfind(u"Hello ", 0), 0u);
  EXPECT_GT(text.size(), 6u);

  // WRP, ALG and COL set wrapping, alignment and colour; the last line checks the text's default
  // colour.
  auto wrapped = Make("[text]\nTXT=long\nW=20\nH=10\nWRP=1\nALG=2\nCOL=FF102030\n");
  auto* t = static_cast<GUIText*>(wrapped.get());
  EXPECT_TRUE(t->wrap);
  EXPECT_EQ(t->align, 2);
  EXPECT_EQ(t->color, 0xFF102030u);
  EXPECT_EQ(Make("[text]\n")->color, 0xFF323232u);
}

// A hint's sprite goes to its background frame, leaving the hint's own sprite null. TIL=3 gives
// tile mode 1 and TIL=0 gives 0. The negative H still gives a frame 40 high.
TEST_F(LayoutTest, HintsStartHiddenInTheirFrame) {
  h.UseStrings("tip = Tip\n");
  auto made = Make("[hint]\nTXT=tip\nSPR=frame96\nTIL=3\nW=100\nH=-40\nCOL=FF445566\n");
  auto* hint = static_cast<GUIHint*>(made.get());
  EXPECT_EQ(hint->text, u"Tip");
  EXPECT_EQ(hint->fadeTimer, 0);  // shown only once code asks
  EXPECT_EQ(hint->color, 0xFF445566u);
  EXPECT_EQ(hint->background->tileMode, 1);
  EXPECT_NE(hint->background->sprite, nullptr);
  EXPECT_EQ(hint->sprite, nullptr);
  ExpectRect(hint->background->rect, Rect(0, 0, 100, 40), "frame at (x0, y0) with the absolute size");
  EXPECT_EQ(static_cast<GUIHint*>(Make("[hint]\nTIL=0\n").get())->background->tileMode, 0);
}

// A listbox takes its 96 width from SPR while H=120 sets its height, and it starts with item 0
// selected. Its default colours are the button's.
TEST_F(LayoutTest, InputClassesKeys) {
  auto list = Make("[listbox]\nSPR=frame96\nSHL=bar30\nOFS=6\nF=0\nFCA=FF111111\nFCI=FF222222\nH=120\n");
  auto* box = static_cast<GUIListbox*>(list.get());
  EXPECT_NE(box->selectionSprite, nullptr);
  EXPECT_EQ(box->inset, 6);
  EXPECT_EQ(box->font, 0);
  EXPECT_EQ(box->activeColor, 0xFF111111u);
  EXPECT_EQ(box->inactiveColor, 0xFF222222u);
  EXPECT_EQ(box->selected, 0);
  ExpectRect(box->rect, Rect(0, 0, 96, 120), "listbox");
  auto defaults = Make("[listbox]\n");
  EXPECT_EQ(static_cast<GUIListbox*>(defaults.get())->activeColor, 0xFF5F5F5Fu);
  EXPECT_EQ(static_cast<GUIListbox*>(defaults.get())->inactiveColor, 0xFF282828u);

  // MAX limits the input line's length and defaults to 20. A slider runs 0 to 100 from 50. A
  // progress bar starts paused and finished, and a round one paused.
  EXPECT_EQ(static_cast<GUIInputLine*>(Make("[input]\nMAX=8\n").get())->maxLength, 8);
  EXPECT_EQ(static_cast<GUIInputLine*>(Make("[input]\n").get())->maxLength, 20);
  auto slider = Make("[slider]\nVRT=1\n");
  auto* s = static_cast<GUISlider*>(slider.get());
  EXPECT_TRUE(s->vertical);
  EXPECT_FLOAT_EQ(s->min, 0);
  EXPECT_FLOAT_EQ(s->max, 100);
  EXPECT_FLOAT_EQ(s->value, 50);
  auto bar = Make("[progress]\nFLG=v\nCOL=80FFFFFF\n");
  auto* b = static_cast<GUIProgressBar*>(bar.get());
  EXPECT_TRUE(b->vertical && b->paused && b->finished);
  EXPECT_EQ(b->color, 0x80FFFFFFu);
  auto round = Make("[round]\n");
  EXPECT_TRUE(static_cast<GUIRoundProgress*>(round.get())->paused);
}

// The effect is resolved by name when the control is made. An unknown name leaves it null, and the
// layout faults test shows that case reported.
TEST_F(LayoutTest, ParticlesNameTheirEffect) {
  h.AddEffect("spark", "[effect]\nversion = 1\n[emitter]\nname = e\n");
  h.Mount();
  auto made = Make("[particles]\nPAR=spark\n");
  auto* p = static_cast<GUIParticles*>(made.get());
  EXPECT_EQ(p->effectName, "spark");
  EXPECT_NE(p->effect, nullptr);
  EXPECT_EQ(static_cast<GUIParticles*>(Make("[particles]\nPAR=none\n").get())->effect, nullptr);
}

// Loading with false appends after the control already present. The comment line, the unknown
// [buton] and the FLG=t button are passed over, leaving IDs 7, 1 and 3.
TEST_F(LayoutTest, LoadLayoutAppendsInFileOrder) {
  h.WriteContent("layouts/two.ini",
                 "; a comment\n[pic]\nID=1\nSPR=pic100x50\nX=5\n[buton]\nID=9\n[button]\nID=2\nFLG=t\n"
                 "[button]\nID=3\nW=10\nH=10\n");
  h.Mount();
  GUIControlList list;
  list.Add(new GUIPic(7, 0, 0, 1, 1, nullptr));
  list.LoadLayout("two.ini", false);
  ASSERT_EQ(list.controls.size(), 3u);
  EXPECT_EQ(list.controls[0]->id, 7);
  EXPECT_EQ(list.controls[1]->id, 1);
  EXPECT_EQ(list.controls[2]->id, 3);
  ExpectRect(list.controls[1]->origRect, list.controls[1]->rect, "origRect");
  // With true the list is cleared first, so the same file gives only its own two controls, and a
  // missing file leaves the list empty.
  list.LoadLayout("two.ini", true);
  EXPECT_EQ(list.controls.size(), 2u);
  list.LoadLayout("missing.ini", true);
  EXPECT_TRUE(list.controls.empty());
}
