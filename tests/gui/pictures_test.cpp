/*
 * These tests build picture, tiled frame, scissor and particle controls directly and draw them
 * through the harness, which records each quad's position, UV, texture, colour, blend and scissor.
 * Most tests draw one control alone. The wrapping and scissor tests draw a list, so state set for
 * one control can be seen leaking, or not, into the next. ExpectQuads compares recorded quads with
 * tables in the y0 and y1 order each control writes. The tiled frame tests trace how a sprite cut
 * into thirds is laid out, and the largest cases show a frame of 4225 or more pieces drawn as nine
 * stretched quads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_control_list.h"
#include "gui/gui_particles.h"
#include "gui/gui_pic.h"
#include "gui/gui_scissor.h"
#include "gui/gui_tile_pic.h"
#include "engine/render/effect_manager.h"
#include "support/harness.h"

namespace {

// A quad as the tables write it: position (x0, y0)-(x1, y1) and UV.
struct Q {
  // pos is in screen units and uv in texture coordinates, each in the order the control writes
  // them.
  Rect pos, uv;
};

// The counts are asserted first so the loop never indexes past the shorter vector. Positions are
// allowed 1e-3 and UVs 1e-5, and each failure names its quad.
void ExpectQuads(const std::vector<DrawnQuad>& got, const std::vector<Q>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("quad " + std::to_string(i) + ": " + Describe(got[i]));
    EXPECT_NEAR(got[i].pos.x0, want[i].pos.x0, 1e-3);
    EXPECT_NEAR(got[i].pos.y0, want[i].pos.y0, 1e-3);
    EXPECT_NEAR(got[i].pos.x1, want[i].pos.x1, 1e-3);
    EXPECT_NEAR(got[i].pos.y1, want[i].pos.y1, 1e-3);
    EXPECT_NEAR(got[i].uv.x0, want[i].uv.x0, 1e-5);
    EXPECT_NEAR(got[i].uv.y0, want[i].uv.y0, 1e-5);
    EXPECT_NEAR(got[i].uv.x1, want[i].uv.x1, 1e-5);
    EXPECT_NEAR(got[i].uv.y1, want[i].uv.y1, 1e-5);
  }
}

class PictureTest : public HarnessTest {};

}  // namespace

TEST_F(PictureTest, PictureRectUvAndScale) {
  // The sub-sprite is the right half of the sheet's top half, 64 x 32. A picture made with zero
  // size takes that size.
  Sprite* sheet = h.MakeSprite("sheet", 128, 64);
  Sprite* sprite = h.SubSprite(sheet, Rect(0.5f, 0, 1, 0.5f), 64, 32);
  GUIPic sized(3, 0, 0, 0, 0, sprite);
  EXPECT_FLOAT_EQ(sized.rect.x1, 64);
  EXPECT_FLOAT_EQ(sized.rect.y1, -32);  // y0 is the upper edge
  EXPECT_TRUE(sized.passive && sized.visible && !sized.enabled);
  EXPECT_EQ(sized.type, GUIControlType::Pic);

  ExpectQuads(h.DrawAlone(sized), {{Rect(0, 0, 64, -32), Rect(0.5f, 0, 1, 0.5f)}});
  EXPECT_EQ(h.TextureName(h.DrawAlone(sized)[0].texture), "sheet");

  sized.scale = 2;  // about the centre (32, -16), y0 on top
  ExpectQuads(h.DrawAlone(sized), {{Rect(-32, 16, 96, -48), Rect(0.5f, 0, 1, 0.5f)}});

  // Without a sprite the UV spans the whole texture, but nothing is drawn.
  GUIPic bare(0, 10, 10, 20, 20, nullptr);
  EXPECT_FLOAT_EQ(bare.uv.x1, 1);
  EXPECT_FLOAT_EQ(bare.uv.y1, 1);
  EXPECT_TRUE(h.DrawAlone(bare).empty());

  sized.scale = 1;
  // At alpha 0 a picture draws no quad.
  sized.SetAlpha(0);
  EXPECT_TRUE(h.DrawAlone(sized).empty());
}

// A background made by the harness ignores its own 300, 300, 10, 10 rect and covers the 1024 x 768
// screen in one quad, using only the UV band shown, in the picture's colour.
TEST_F(PictureTest, PackedPictureFillsTheScreenWhateverItsRect) {
  GUIPic back(0, 300, 300, 10, 10, h.MakeBackground("menu_bg"));
  back.color = 0xFF808080;
  std::vector<DrawnQuad> q = h.DrawAlone(back);
  ExpectQuads(q, {{Rect(-512, 384, 512, -384), Rect(0, 0.125f, 1, 0.875f)}});
  EXPECT_EQ(q[0].colour, 0xFF808080u);
  h.SetAspectMode(2);  // the side strips of a wide screen come too
  EXPECT_EQ(h.DrawAlone(back).size(), 3u);
}

// Only the first picture asks for wrapping. The second quad lacking the flag shows the mode is
// switched back after the first draw.
TEST_F(PictureTest, WrappedPictureSwitchesWrappingOnlyForItself) {
  GUIControlList list;
  auto* scrolled = new GUIPic(0, 0, 0, 0, 0, h.MakeSprite("clouds", 64, 64));
  scrolled->wrapUV = true;
  list.Add(scrolled);
  list.Add(new GUIPic(0, 0, 0, 0, 0, h.MakeSprite("plain", 8, 8)));
  h.StartCapture();
  list.DrawAll();
  const std::vector<DrawnQuad> q = h.Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].textureMode & TextureWrapUV, uint32_t{TextureWrapUV});
  EXPECT_EQ(q[1].textureMode & TextureWrapUV, 0u);
}

// The 96 x 96 sprite splits into 32-unit thirds. Stretched frames draw the centre, top, left,
// right and bottom, then four corners. In the 200-wide frame the top span runs from 32 to 168, and
// 32-unit pieces from 32 fill it in five, the last ending at 192.
TEST_F(PictureTest, TiledFrameQuadsInEachMode) {
  const float a = 1.0f / 3, b = 2.0f / 3;
  Sprite* whole = h.MakeSprite("frame", 96, 96);
  struct Case {
    const char* what;
    int mode;
    float w, h;
    std::vector<Q> quads;
  };
  // In the 100 x 100 fully repeated frame the inner span is 36 units, so two 32-unit pieces per
  // side start from the inner corner at (32, 68). At 64 x 64 the span is 0 and only the corners
  // remain.
  const Case cases[] = {
      {"96 x 96, stretched: centre, top, left, right, bottom, then the corners", 0, 96, 96,
       {{{32, 64, 64, 32}, {a, a, b, b}},
        {{32, 96, 64, 64}, {a, 0, b, a}},
        {{0, 64, 32, 32}, {0, a, a, b}},
        {{64, 64, 96, 32}, {b, a, 1, b}},
        {{32, 32, 64, 0}, {a, b, b, 1}},
        {{0, 96, 32, 64}, {0, 0, a, a}},
        {{64, 96, 96, 64}, {b, 0, 1, a}},
        {{0, 32, 32, 0}, {0, b, a, 1}},
        {{64, 32, 96, 0}, {b, b, 1, 1}}}},
      {"200 x 96, repeated edges: 5 top and bottom pieces, the centre stretched", 1, 200, 96,
       {{{32, 64, 168, 32}, {a, a, b, b}},
        {{32, 96, 64, 64}, {a, 0, b, a}},
        {{64, 96, 96, 64}, {a, 0, b, a}},
        {{96, 96, 128, 64}, {a, 0, b, a}},
        {{128, 96, 160, 64}, {a, 0, b, a}},
        {{160, 96, 192, 64}, {a, 0, b, a}},  // reaches under the top-right corner
        {{0, 64, 32, 32}, {0, a, a, b}},
        {{168, 64, 200, 32}, {b, a, 1, b}},
        {{32, 32, 64, 0}, {a, b, b, 1}},
        {{64, 32, 96, 0}, {a, b, b, 1}},
        {{96, 32, 128, 0}, {a, b, b, 1}},
        {{128, 32, 160, 0}, {a, b, b, 1}},
        {{160, 32, 192, 0}, {a, b, b, 1}},
        {{0, 96, 32, 64}, {0, 0, a, a}},
        {{168, 96, 200, 64}, {b, 0, 1, a}},
        {{0, 32, 32, 0}, {0, b, a, 1}},
        {{168, 32, 200, 0}, {b, b, 1, 1}}}},
      {"100 x 100, all repeated: 2 x 2 centre pieces from the top-left inner corner", 3, 100, 100,
       {{{32, 68, 64, 36}, {a, a, b, b}},
        {{64, 68, 96, 36}, {a, a, b, b}},
        {{32, 36, 64, 4}, {a, a, b, b}},
        {{64, 36, 96, 4}, {a, a, b, b}},
        {{32, 100, 64, 68}, {a, 0, b, a}},
        {{64, 100, 96, 68}, {a, 0, b, a}},
        {{0, 68, 32, 36}, {0, a, a, b}},
        {{0, 36, 32, 4}, {0, a, a, b}},
        {{68, 68, 100, 36}, {b, a, 1, b}},
        {{68, 36, 100, 4}, {b, a, 1, b}},
        {{32, 32, 64, 0}, {a, b, b, 1}},
        {{64, 32, 96, 0}, {a, b, b, 1}},
        {{0, 100, 32, 68}, {0, 0, a, a}},
        {{68, 100, 100, 68}, {b, 0, 1, a}},
        {{0, 32, 32, 0}, {0, b, a, 1}},
        {{68, 32, 100, 0}, {b, b, 1, 1}}}},
      {"64 x 64, all repeated: two pieces a side leave only the corners", 3, 64, 64,
       {{{0, 64, 32, 32}, {0, 0, a, a}},
        {{32, 64, 64, 32}, {b, 0, 1, a}},
        {{0, 32, 32, 0}, {0, b, a, 1}},
        {{32, 32, 64, 0}, {b, b, 1, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GUITilePic frame(0, 0, 0, c.w, c.h, c.mode, whole);
    frame.uv = Rect(0.9f, 0.9f, 0.95f, 0.95f);  // not used: the frame reads its sprite
    ExpectQuads(h.DrawAlone(frame), c.quads);
  }
}

TEST_F(PictureTest, TiledFrameOnPartOfASheetScaledAndDegenerate) {
  Sprite* sheet = h.MakeSprite("sheet", 192, 192);
  // The sub-sprite's UV covers 0.5 to 1, so a third of it is 0.5 / 3. Scaling 96 by 0.5 about (48,
  // 48) puts the frame from 24 to 72.
  Sprite* part = h.SubSprite(sheet, Rect(0.5f, 0, 1, 0.5f), 96, 96);
  GUITilePic frame(0, 0, 0, 96, 96, 0, part);
  frame.scale = 0.5f;  // 48 x 48 about (48, 48), y0 below
  const std::vector<DrawnQuad> q = h.DrawAlone(frame);
  ASSERT_EQ(q.size(), 9u);
  // The centre piece: the sprite's middle third, the frame's inner square.
  EXPECT_NEAR(q[0].uv.x0, 0.5f + 0.5f / 3, 1e-6);
  EXPECT_NEAR(q[0].uv.x1, 1.0f - 0.5f / 3, 1e-6);
  EXPECT_NEAR(q[0].uv.y1, 0.5f - 0.5f / 3, 1e-6);
  EXPECT_NEAR(q[0].pos.x0, 24 + 32, 1e-4);  // pieces keep the sprite's size
  EXPECT_NEAR(q[0].pos.y0, 72 - 32, 1e-4);
  EXPECT_NEAR(q[5].pos.x0, 24, 1e-4);  // top-left corner at the scaled frame's corner
  EXPECT_NEAR(q[5].pos.y0, 72, 1e-4);

  // An atlas entry without size would divide by zero: nothing is drawn.
  GUITilePic flat(0, 0, 0, 100, 100, 3, h.SubSprite(sheet, Rect(0, 0, 0, 0), 0, 30));
  EXPECT_TRUE(h.DrawAlone(flat).empty());
  // A 30 x 2 sprite that covers a sliver of the sheet also draws nothing in mode 3.
  GUITilePic thin(0, 0, 0, 100, 100, 3, h.SubSprite(sheet, Rect(0, 0, 0.01f, 0.01f), 30, 2));
  EXPECT_TRUE(h.DrawAlone(thin).empty());
}

// At 2048 units, 32-unit pieces give 64 a side. That is 62 x 62 = 3844 centre pieces, plus 4 x 62
// = 248 edge pieces, plus 4 corners, for 4096 in all. At 2080, 65 a side would make 4225, so the
// frame falls back to nine stretched quads.
TEST_F(PictureTest, TiledFrameCostsAtMost4096QuadsADraw) {
  Sprite* pieces32 = h.MakeSprite("frame", 96, 96);
  Sprite* pieces1 = h.MakeSprite("dot", 3, 3);
  struct Case {
    const char* what;
    float w, h;
    int mode;
    Sprite* sprite;
    size_t quads;
  };
  const Case cases[] = {
      {"64 pieces a side, all repeated: 62 x 62 centre, 4 x 62 edges, 4 corners", 2048, 2048, 3, pieces32, 4096},
      {"65 pieces a side would be 4225: stretched", 2080, 2080, 3, pieces32, 9},
      {"a million pieces of a 3 x 3 sprite: stretched", 1024, 1024, 3, pieces1, 9},
      {"repeated edges a billion units long: stretched", 1e9f, 96, 1, pieces32, 9},
      {"stretched frames are nine quads at any size", 1e9f, 1e9f, 0, pieces1, 9},
  };
  for (const Case& c : cases) {
    GUITilePic frame(0, 0, 0, c.w, c.h, c.mode, c.sprite);
    EXPECT_EQ(h.DrawAlone(frame).size(), c.quads) << c.what;
  }
}

// After each change, the frame drawn again must match a new frame built from the same tile mode,
// sprite, rect, scale and colour. This includes edits to the sprite's fields in place.
TEST_F(PictureTest, TiledFrameDrawnAgainFollowsEveryChange) {
  Sprite* pieces = h.MakeSprite("frame", 96, 96);
  Sprite* part = h.SubSprite(h.MakeSprite("sheet", 192, 192), Rect(0.5f, 0, 1, 0.5f), 60, 60);
  auto quads = [&](GUIControl& c) {
    std::vector<std::string> out;
    for (const DrawnQuad& q : h.DrawAlone(c)) out.push_back(Describe(q));
    return out;
  };
  auto fresh = [&](const GUITilePic& like) {
    GUITilePic made(0, 0, 0, 0, 0, like.tileMode, like.sprite);
    made.rect = like.rect;
    made.scale = like.scale;
    made.color = like.color;
    return quads(made);
  };
  GUITilePic frame(0, -100, -50, 200, 96, 1, pieces);
  EXPECT_EQ(quads(frame), fresh(frame)) << "first drawing";
  EXPECT_EQ(quads(frame), fresh(frame)) << "drawn again unchanged";
  frame.Move(Point{30, -12});
  EXPECT_EQ(quads(frame), fresh(frame)) << "moved";
  frame.SetRect(Rect(-100, -50, 300, 200));
  EXPECT_EQ(quads(frame), fresh(frame)) << "resized";
  frame.scale = 0.5f;
  EXPECT_EQ(quads(frame), fresh(frame)) << "scaled";
  frame.tileMode = 3;
  EXPECT_EQ(quads(frame), fresh(frame)) << "centre repeated";
  frame.SetAlpha(128);
  EXPECT_EQ(quads(frame), fresh(frame)) << "faded";
  frame.color = 0xFF20C040;
  EXPECT_EQ(quads(frame), fresh(frame)) << "coloured";
  frame.SetSprite(part);
  EXPECT_EQ(quads(frame), fresh(frame)) << "another sprite";
  part->u0 = 0.25f;
  part->height = 90;
  EXPECT_EQ(quads(frame), fresh(frame)) << "its sprite changed in place";
  frame.SetAlpha(0);
  EXPECT_TRUE(quads(frame).empty()) << "at alpha 0";
  frame.SetAlpha(255);
  EXPECT_EQ(quads(frame), fresh(frame)) << "shown again";
}

TEST_F(PictureTest, ScissorClipsTheControlsBetweenItsTwoSwitches) {
  GUIControlList list;
  Sprite* dot = h.MakeSprite("dot", 4, 4);
  // The first scissor switches clipping on and the second switches it off, so only the picture
  // between them is clipped.
  list.Add(new GUIScissor(0, 10.7f, 20.2f, 100.9f, 50.5f, true));
  list.Add(new GUIPic(0, 0, 0, 0, 0, dot));
  list.Add(new GUIScissor(0, 0, 0, 0, 0, false));
  list.Add(new GUIPic(0, 0, 0, 0, 0, dot));
  h.StartCapture();
  list.DrawAll();
  const std::vector<DrawnQuad> q = h.Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_TRUE(q[0].scissor);
  // Each value truncated, then in pixels with the top-left origin.
  EXPECT_EQ(q[0].scissorRect, (PixelRect{10, 20, 110, 70}));
  EXPECT_FALSE(q[1].scissor);
  EXPECT_EQ(h.device->CountCalls("SetScissorRect"), 1);  // switching off sets no rect
}

TEST_F(PictureTest, ParticlesFollowTheirControlAndRestoreTheBlendMode) {
  h.Mount();
  GUIParticles missing(0, 0, 0, "sparkle");
  EXPECT_EQ(missing.effect, nullptr);  // no such effect yet
  EXPECT_TRUE(h.DrawAlone(missing).empty());

  h.AddEffect("sparkle",
              "[effect]\nversion = 1\n[emitter]\nname = e\nblend = additive\nburst = 1\nrate = 0\n"
              "speed = 0\nsize = 10\nlife = 10\n");
  h.Mount();
  missing.Restart();  // tries the name again
  ASSERT_NE(missing.effect, nullptr);
  // Both lookups of the name, the one at construction and the retry, are recorded.
  EXPECT_EQ(h.names, (std::vector<std::string>{"effect sparkle", "effect sparkle"}));

  // The unit rect from (99.5, 49.5) is centred on (100, 50); the effect stores that centre
  // negated.
  GUIParticles shown(0, 99.5f, 49.5f, "sparkle");  // centre (100, 50)
  shown.Update(16);
  EXPECT_FLOAT_EQ(shown.effect->x, -100);
  EXPECT_FLOAT_EQ(shown.effect->y, -50);
  GUIPic after(0, 0, 0, 0, 0, h.MakeSprite("dot", 4, 4));
  h.StartCapture();
  shown.Draw();
  after.Draw();
  const std::vector<DrawnQuad> q = h.Quads();
  ASSERT_EQ(q.size(), 2u);
  // The additive effect draws with BlendAddAlpha, and the picture after it draws with BlendAlpha,
  // so the effect's blend mode does not carry over.
  EXPECT_EQ(q[0].blend, BlendAddAlpha);
  EXPECT_NEAR(q[0].pos.GetCenter().x, 100, 0.01);
  EXPECT_NEAR(q[0].pos.GetCenter().y, 50, 0.01);
  EXPECT_EQ(q[1].blend, BlendAlpha);

  // An invisible particle control draws nothing.
  shown.visible = false;
  EXPECT_TRUE(h.DrawAlone(shown).empty());
}
