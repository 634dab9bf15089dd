// A frame of text in every built font, with colour escapes, a size step and
// inline icons, left as fonts_text.png in the artifact folder.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/render/font_manager.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "gl_fixture.h"

namespace {

// Content fixture for FontManager: SetUp creates the file system, value table, texture manager,
// sprite atlas and fonts in that order on top of the GL window.
class FontsWindowTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // When GlTest::SetUp skipped or failed, no content is loaded and the test body does not run.
    if (IsSkipped()) return;
    Vfs::Create()->Init((std::string(OLVANI_RUN_DIR) + "/content/").c_str(), nullptr);
    ValueTable::Create()->Load("fonts.txt");
    TextureManager::Create();
    SpriteAtlas::Create()->LoadAtlases();
    FontManager::Create();
  }
  void TearDown() override {
    // Deletes the singletons in the reverse of their creation order in SetUp.
    delete FontManager::instance;
    delete SpriteAtlas::instance;
    delete TextureManager::instance;
    delete ValueTable::instance;
    delete Vfs::instance;
  }
  // Pixels of the frame's rows [top, bottom) that differ from the background.
  int InkIn(const std::vector<uint8_t>& frame, int top, int bottom, Rgb background) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < Width; ++x) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * Width + x) * 4];
        // A pixel counts as ink when its R, G and B differences from the background add up to more
        // than 60; a pixel off by 20 in every channel sums to exactly 60 and does not count.
        if (std::abs(p[0] - background.r) + std::abs(p[1] - background.g) + std::abs(p[2] - background.b) > 60) ++ink;
      }
    return ink;
  }
};

TEST_F(FontsWindowTest, EveryFontDrawsLegibleText) {
  FontManager* fonts = FontManager::instance;
  // font1 to font9 must all load; a failure stops the test and reports the number.
  for (int n = 1; n <= 9; ++n) ASSERT_TRUE(fonts->LoadFont("font" + std::to_string(n))) << n;
  fonts->RegisterIcon(1, "crystal");
  fonts->RegisterIcon(2, "star");
  const char* resources[] = {"food", "wood", "stone", "gold"};
  // Codes 156 to 159 are the 0x9C to 0x9F escapes used in the sample lines.
  for (int k = 0; k < 4; ++k) fonts->RegisterIcon(156 + k, resources[k]);

  renderer->Clear(0xFF6FA8C8);
  renderer->SetBlendMode(0);
  renderer->SetTexture(nullptr);
  // The boundary at row 360 is the same one the checks below use to pick the background colour.
  FillPixels(0, 360, Width, Height, 0xFFF3E3C0);  // a parchment panel for dark text
  const char16_t* lines[9] = {
      u"font1  Statistics 60 fps 1234 tri 12 dip \x9C 25 \x9D 40",
      u"font2  ^0Build the ^2sawmill^0 before the rain: 40 \x9D and 20 \x9E",
      u"font3  1 2 3 4 5 6 7 8 9 10  ^5Go!",
      u"font4  Olvani: The Valley Awakens",
      u"font5  Play  Settings  Market \x01",
      u"font6  ^0Hint: click a tree to send a worker. \xC4\xD6\xDC \xE9\xE8 \xDF",
      u"font7  02:45  \x9F 1250  \x9C 80",
      u"font8  ^0Once upon a time, in a quiet green valley...",
      u"font9  ^8Stage ^s2^s: ^7Forest Edge",
  };
  const float size = 14;
  for (int i = 0; i < 9; ++i) {
    // Fonts are selected by zero-based index, so index i draws the line naming font i+1.
    fonts->SelectFont(static_cast<uint32_t>(i));
    const float y = 340 - i * 76.0f;
    fonts->BeginRichText();
    fonts->DrawRichText(-620, y, i == 3 || i == 8 ? 20 : size, lines[i], 0xFFFFFFFF);
    fonts->EndRichText();
  }
  fonts->SelectFont(1);
  fonts->DrawText(300, -200, 12, u"Plain text, centred\nover two lines", 0xFF323232, 1);
  // The smallest sizes the game uses: the statistics line and quest texts.
  fonts->SelectFont(0);
  fonts->DrawText(0, 300, 10, u"60 fps", 0xFFFFFFFF, 0);
  fonts->DrawText(100, 300, 10, u"1234 tri 12 dip", 0xFFFFFFFF, 0);
  fonts->SelectFont(1);
  fonts->DrawText(300, -300, 11, u"Gather 50 wood and build the mill", 0xFF323232, 1);
  const std::vector<uint8_t> frame = ReadFrame();
  SaveFrame("fonts_text");
  for (int i = 0; i < 9; ++i) {
    const int top = i * 76, bottom = top + 60;
    const Rgb background = top >= 360 ? Rgb{0xF3, 0xE3, 0xC0} : Rgb{0x6F, 0xA8, 0xC8};
    // The band of rows [top, top+60) is cut at row 360 when it starts above it; for example, i = 4
    // gives rows 304 to 360 checked against the sky colour, and i = 5 gives rows 380 to 440
    // checked against parchment.
    EXPECT_GT(InkIn(frame, top, std::min(bottom, top < 360 && bottom > 360 ? 360 : bottom), background), 2000)
        << "font" << i + 1;
  }
}

}  // namespace
