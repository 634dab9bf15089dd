// The harness itself: what it decodes must be what was drawn, and its logs
// must see every name.
#include "support/harness.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/app.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"

// Each decoded quad carries the texture, blend mode, texture mode and scissor state that were
// active when it was drawn.
TEST_F(HarnessTest, DecodesQuadsWithTheStateTheyWereDrawnIn) {
  Sprite* red = h.MakeSprite("red", 8, 4, 0xFFFF0000);
  Sprite* blue = h.MakeSprite("blue", 2, 2, 0xFF0000FF);
  ASSERT_TRUE(red && blue);
  EXPECT_FLOAT_EQ(red->width, 8);
  Renderer* r = h.renderer;
  h.StartCapture();
  r->SetTexture(red->texture);
  // In this rect y0 is 10 and y1 is 0, so the upper edge comes first. The decoded quad keeps that
  // order.
  r->DrawQuad(Rect(0, 10, 20, 0), Rect(0, 0, 1, 1), 0x80FFFFFF);
  r->SetBlendMode(BlendAdd);
  r->EnableTextureMode(TextureWrapUV);
  r->DrawQuadTransposed(Rect(-5, -5, 5, 5), Rect(0.25f, 0, 0.75f, 0.5f), 0xFF00FF00);
  r->SetTexture(blue->texture);
  r->DisableTextureMode(TextureWrapUV);
  r->EnableState(RenderScissorTest);
  r->SetScissorRect(10, 20, 100, 50);
  r->DrawQuad(Rect(1, 2, 3, 4), Rect(0, 0, 1, 1), 0xFFFFFFFF);

  const std::vector<DrawnQuad> q = h.Quads();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_FLOAT_EQ(q[0].pos.x1, 20);
  EXPECT_FLOAT_EQ(q[0].pos.y0, 10);
  EXPECT_EQ(q[0].colour, 0x80FFFFFFu);
  EXPECT_EQ(h.TextureName(q[0].texture), "red");
  // No blend mode was set before the first quad, so it carries the default, BlendAlpha.
  EXPECT_EQ(q[0].blend, BlendAlpha);
  EXPECT_FALSE(q[0].transposed);

  EXPECT_TRUE(q[1].transposed);
  EXPECT_FLOAT_EQ(q[1].uv.x0, 0.25f);
  EXPECT_FLOAT_EQ(q[1].uv.y1, 0.5f);
  EXPECT_EQ(q[1].blend, BlendAdd);
  EXPECT_EQ(q[1].textureMode & TextureWrapUV, uint32_t{TextureWrapUV});
  EXPECT_EQ(q[1].drawCall, 1);  // the wrap change flushed the first quad alone

  EXPECT_EQ(h.TextureName(q[2].texture), "blue");
  EXPECT_EQ(q[2].textureMode & TextureWrapUV, 0u);
  EXPECT_TRUE(q[2].scissor);
  // SetScissorRect's last two arguments are a width and a height: 10 + 100 = 110 and 20 + 50 = 70.
  EXPECT_EQ(q[2].scissorRect, (PixelRect{10, 20, 110, 70}));  // mode 0 on a 1024 back buffer
  EXPECT_FALSE(q[2].IsGlyph());
}

TEST_F(HarnessTest, SpritesBackgroundsPointerAndScreen) {
  Sprite* sheet = h.MakeSprite("sheet", 64, 64);
  // A sub-sprite shares its sheet's texture and takes the given uv rect and the given 32 x 16
  // size.
  Sprite* part = h.SubSprite(sheet, Rect(0.5f, 0, 1, 0.25f), 32, 16);
  EXPECT_EQ(part->texture, sheet->texture);
  EXPECT_FLOAT_EQ(part->u0, 0.5f);
  EXPECT_FLOAT_EQ(part->height, 16);
  Sprite* back = h.MakeBackground("menu_bg");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->texture->Has(TextureFlag::Packed));

  h.SetPointer(12, -7);
  EXPECT_FLOAT_EQ(App::instance->mouseX, 12);
  EXPECT_FLOAT_EQ(App::instance->mouseY, -7);
  // Aspect mode 2 changes both the renderer's width and the device's back buffer width, to 1280.
  h.SetAspectMode(2);
  EXPECT_FLOAT_EQ(h.renderer->GetWidth(), 1280);
  EXPECT_EQ(h.device->backBufferWidth, 1280);
}

TEST_F(HarnessTest, TextFromTheTestFontDecodesAsGlyphs) {
  h.UseTestFont();
  h.StartCapture();
  FontManager::instance->DrawText(0, 0, 10, WString(u"AB"), 0xFFFFFFFF, 0);
  const std::vector<DrawnQuad> q = h.Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_TRUE(q[0].IsGlyph());
  EXPECT_FLOAT_EQ(q[0].pos.x1 - q[0].pos.x0, 80);  // 32 of 256 pixels x 64 x 10
  EXPECT_FLOAT_EQ(q[1].pos.x0, q[0].pos.x1);
}

TEST_F(HarnessTest, LogsEveryEffectSoundAndMusicNameAskedFor) {
  h.AddEffect("spark", "[effect]\nversion = 1\n[emitter]\nname = e\n");
  // The effect text added above only becomes available to CreateEffect after Mount.
  h.Mount();
  h.StartSound();
  std::unique_ptr<Effect> spark(EffectManager::instance->CreateEffect("spark"));
  EXPECT_NE(spark, nullptr);
  // An unknown effect name returns nullptr, but it is still logged.
  EXPECT_EQ(EffectManager::instance->CreateEffect("nope"), nullptr);
  SoundManager::instance->PlaySound("button_click");
  SoundManager::instance->PlayMusic("menu");
  // Names are logged in the order they were asked for, each with its kind as a prefix.
  EXPECT_EQ(h.names, (std::vector<std::string>{"effect spark", "effect nope", "sound button_click", "music menu"}));
}
