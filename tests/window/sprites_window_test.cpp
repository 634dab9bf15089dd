// Sprites of the built content drawn through the real OpenGL device: the
// background, the atlas sprites and the screen's pixels where they landed.
// The frame is left as build/test-artifacts/sprites.png.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "gl_fixture.h"

namespace {

class SpriteFrameTest : public ContentGlTest {
 protected:
  // The sprite at `scale`, with its top-left corner at pixel (left, top).
  void DrawSprite(const char* name, int left, int top, float scale) {
    Sprite* s = SpriteAtlas::instance->GetSprite(name);
    ASSERT_NE(s, nullptr) << name;
    renderer->SetTexture(s->texture);
    const float uv[4] = {s->u0, s->v0, s->u1, s->v1};
    const float x = static_cast<float>(left) - Width / 2.0f;
    const float y = Height / 2.0f - static_cast<float>(top);
    renderer->DrawQuad(Rect(x, y, x + s->width * scale, y - s->height * scale), uv, 0xFFFFFFFF);
  }
};

}  // namespace

TEST_F(SpriteFrameTest, BackgroundAndAtlasSpritesLandWhereTheyAreDrawn) {
  Sprite* background = SpriteAtlas::instance->GetSprite("menu_bg");
  ASSERT_NE(background, nullptr);
  ASSERT_TRUE(background->texture->Has(TextureFlag::Packed));
  renderer->SetTexture(background->texture);
  renderer->DrawBackground(0xFFFFFFFF);
  DrawSprite("loading_sign", 100, 100, 2.0f);
  DrawSprite("resicons", 500, 100, 2.0f);
  DrawSprite("arrow_circle", 800, 100, 2.0f);
  DrawSprite("cursor", 1000, 100, 4.0f);
  SaveFrame("sprites");

  // The 16:9 screen shows the middle 720 rows of the 768: 24 cut at the top.
  ExpectColour(PixelAt(400, 30), 0xF4A862, 12, "sky of the background");
  ExpectColour(PixelAt(20, 700), 0x6F7D2E, 12, "near hill at the left edge (a side strip)");
  ExpectColour(PixelAt(1270, 700), 0x6F7D2E, 12, "near hill at the right edge (a side strip)");
  ExpectColour(PixelAt(100 + 80, 100 + 124), 0xD99452, 4, "board of the loading sign");
  ExpectColour(PixelAt(500 + 98 * 2, 100 + 94 * 2), 0xF2C14E, 4, "top coin of the gold icon");
  ExpectColour(PixelAt(500 + 44 * 2, 100 + 106 * 2), 0xB9A58C, 4, "a block of the stone icon");
  ExpectColour(PixelAt(800 + 52 * 2, 100 + 32 * 2), 0xE8893A, 4, "the arrow's band");
  ExpectColour(PixelAt(1000 + 4 * 9, 100 + 4 * 12), 0xF2C14E, 4, "the cursor's fill");
  renderer->Present();
}
