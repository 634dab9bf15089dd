// A broken layout says what is wrong with it on stderr, once: the keys a
// control needs but lacks, and the names of sprites, texts, values, fonts
// and effects that do not exist. A sound one says nothing.
#include <gtest/gtest.h>

#include <string>

#include "gui/gui_control_list.h"
#include "gui/gui_dialog.h"
#include "support/harness.h"

namespace {

// SetUp gives the fixture every sprite, effect, font, text and value that the sound layout names.
// That way only the deliberate faults below produce a message.
class LayoutFaultsTest : public HarnessTest {
 protected:
  void SetUp() override {
    h.MakeSprite("menu_bg", 64, 64);
    h.MakeSprite("btn_play", 128, 256);
    h.AddEffect("sparks", "[effect]\nversion = 1\n[emitter]\nname = e\n");
    // Only font 0 exists, so F=5 in the broken menu is reported while F=0 in the sound one is not.
    h.UseTestFont();  // font 0 only
    h.UseStrings("play = Play\n");
    // The values fs_menu and players exist, so FS=fs_huge and TXT=player_count with FLG=l are the
    // only value names that fail.
    h.UseValues("fs_menu = 16\nplayers = 3\n");
  }
  // What loading the layout twice writes on stderr.
  std::string LoadTwice(const std::string& file, const std::string& text) {
    // The file is written before Mount, the order every test in this document keeps.
    h.WriteContent("layouts/" + file, text);
    h.Mount();
    GUIControlList list;
    // Capture spans both loads, and each expected string lists every message once. So the second
    // load, which replaces the list because of its true argument, must add nothing.
    testing::internal::CaptureStderr();
    list.LoadLayout(file, true);
    list.LoadLayout(file, true);
    return testing::internal::GetCapturedStderr();
  }
};

}  // namespace

// Sections count from 0. The [pic] at 0 is sound and says nothing. The [button] at 5 carries
// FLG=t, so it is skipped whole and its OVR=gone is never checked.
TEST_F(LayoutFaultsTest, AMenuWithoutKeysAndWithWrongNamesSaysSoOnce) {
  const std::string said = LoadTwice("broken_menu.ini",
                                     "[pic]\nSPR=menu_bg\n"
                                     "[button]\nX=0\nY=0\n"
                                     "[button]\nID=1\nSPR=btn_plya\nTXT=play_typo\nF=5\nFS=fs_huge\n"
                                     "[particles]\nPAR=sprks\n"
                                     "[text]\nTXT=player_count\nFLG=l\nW=100\nH=20\n"
                                     "[button]\nID=2\nSPR=btn_play\nFLG=t\nOVR=gone\n");
  // Within a section, missing ID, SPR, W and H come first, in that order, and then unknown names.
  // These run SPR, TXT, FS, F, so FS is reported before F even though the text lists F first.
  EXPECT_EQ(said,
            "olvani: broken_menu.ini: section 1 [button]: no ID key: it reports nothing when it is used\n"
            "olvani: broken_menu.ini: section 1 [button]: no SPR key: it has nothing to show\n"
            "olvani: broken_menu.ini: section 1 [button]: no W key and no sprite to take it from: the pointer "
            "cannot hit it\n"
            "olvani: broken_menu.ini: section 1 [button]: no H key and no sprite to take it from: the pointer "
            "cannot hit it\n"
            "olvani: broken_menu.ini: section 2 [button]: no W key and no sprite to take it from: the pointer "
            "cannot hit it\n"
            "olvani: broken_menu.ini: section 2 [button]: no H key and no sprite to take it from: the pointer "
            "cannot hit it\n"
            "olvani: broken_menu.ini: section 2 [button]: SPR names the sprite \"btn_plya\", which does not exist\n"
            "olvani: broken_menu.ini: section 2 [button]: TXT names the text \"play_typo\", which does not exist\n"
            "olvani: broken_menu.ini: section 2 [button]: FS names the size \"fs_huge\", which does not exist\n"
            "olvani: broken_menu.ini: section 2 [button]: F names the font \"5\", which does not exist\n"
            "olvani: broken_menu.ini: section 3 [particles]: PAR names the effect \"sprks\", which does not exist\n"
            "olvani: broken_menu.ini: section 4 [text]: TXT names the value \"player_count\", which does not "
            "exist\n");
}

// Nothing in this layout is wrong. A button with TXT, W and H needs no SPR. A text with FLG=u or
// with an ID alone names nothing that is checked.
TEST_F(LayoutFaultsTest, ASoundLayoutSaysNothing) {
  const std::string said = LoadTwice("menu.ini",
                                     "[pic]\nSPR=menu_bg\n"
                                     "[button]\nID=1\nSPR=btn_play\nTXT=play\nF=0\nFS=fs_menu\n"
                                     "[button]\nID=3\nTXT=play\nW=80\nH=30\n"  // a caption alone
                                     "[particles]\nPAR=sparks\n"
                                     "[text]\nTXT=players\nFLG=l\n"
                                     "[text]\nTXT=anything\nFLG=u\n"  // the login name
                                     "[text]\nID=7\n");                // filled in by code
  EXPECT_EQ(said, "");
}

// The dialog reads its layout while it is built. base_dlg.ini names an existing sprite, so every
// expected message comes from odd_dlg.ini.
TEST_F(LayoutFaultsTest, DialogLayoutsSayItToo) {
  h.WriteContent("layouts/base_dlg.ini", "[tilepic]\nID=0\nSPR=menu_bg\n");
  h.WriteContent("layouts/odd_dlg.ini", "[pic]\nID=5\n[button]\nID=3\nSPR=no_close\n");
  h.Mount();
  testing::internal::CaptureStderr();
  GUIDialog dialog(1, -150, -100, 300, 200, "odd_dlg.ini");
  // A [pic] lacking SPR is reported even with an ID. The button's unknown sprite leaves it
  // sizeless, so W and H come before the SPR name, as in the menu above.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "olvani: odd_dlg.ini: section 0 [pic]: no SPR key: it has nothing to show\n"
            "olvani: odd_dlg.ini: section 1 [button]: no W key and no sprite to take it from: the pointer cannot "
            "hit it\n"
            "olvani: odd_dlg.ini: section 1 [button]: no H key and no sprite to take it from: the pointer cannot "
            "hit it\n"
            "olvani: odd_dlg.ini: section 1 [button]: SPR names the sprite \"no_close\", which does not exist\n");
}
