/*
 * Drives the renderer through a recording device that logs each device call as a string and keeps
 * each indexed draw's vertices and indices, then checks those logs against hand-worked numbers.
 * The fixture builds a windowed renderer in aspect mode 2 and clears the set-up calls, so each log
 * starts with the test's own first call. Cases cover quad vertex layouts, the 512-quad batch and
 * when it is submitted, the state caches that decide which changes reach the device, aspect modes
 * and their logical sizes, scissor conversion to back-buffer pixels, and texture bindings.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "renderer_fixture.h"

namespace {

// Texture rectangle as u0, v0, u1, v1: the expected tables put u 0.1 and 0.3 on the left and right
// corners and v 0.2 and 0.4 on the top and bottom ones.
const float TestUv[4] = {0.1f, 0.2f, 0.3f, 0.4f};

// One vertex as the tests expect it: position, texture coordinates and packed colour, compared
// field by field.
struct Expected {
  float x, y, z, u, v;
  uint32_t colour;
};

// Checks the four vertices from first onwards, in order; a failed ASSERT returns from this helper
// before any index past the end is read.
void ExpectQuad(const std::vector<Vertex>& vertices, size_t first, const Expected (&want)[4]) {
  ASSERT_GE(vertices.size(), first + 4);
  for (int i = 0; i < 4; ++i) {
    const Vertex& got = vertices[first + i];
    SCOPED_TRACE("vertex " + std::to_string(i));
    EXPECT_FLOAT_EQ(got.x, want[i].x);
    EXPECT_FLOAT_EQ(got.y, want[i].y);
    EXPECT_FLOAT_EQ(got.z, want[i].z);
    EXPECT_FLOAT_EQ(got.u, want[i].u);
    EXPECT_FLOAT_EQ(got.v, want[i].v);
    EXPECT_EQ(got.colour, want[i].colour);
  }
}

}  // namespace

// Each case sets its mode, clears the log and flushes, so a single draw must hold the quad.
// Corners run top-left, top-right, bottom-right, bottom-left; the transposed form keeps the
// positions but walks u and v the other way, so the top-right corner takes (u0, v1).
// DrawQuadTopLeft takes top-left screen coordinates with y downwards and recentres them: in mode
// 0, (0,0)-(1024,768) becomes x -512..512, y 384..-384.
TEST_F(RendererTest, QuadFormsWriteTheirVerticesInOrder) {
  struct Case {
    const char* name;
    AspectMode mode;
    void (*draw)(Renderer&);
    Expected want[4];
  };
  const uint32_t c = 0x80FF0000;
  const Case cases[] = {
      {"DrawQuad", 2, [](Renderer& r) { r.DrawQuad(Rect(-10, 20, 30, -40), TestUv, 0x80FF0000); },
       {{-10, 20, 0, .1f, .2f, c}, {30, 20, 0, .3f, .2f, c}, {30, -40, 0, .3f, .4f, c}, {-10, -40, 0, .1f, .4f, c}}},
      {"DrawQuadTransposed", 2,
       [](Renderer& r) { r.DrawQuadTransposed(Rect(-10, 20, 30, -40), TestUv, 0x80FF0000); },
       {{-10, 20, 0, .1f, .2f, c}, {30, 20, 0, .1f, .4f, c}, {30, -40, 0, .3f, .4f, c}, {-10, -40, 0, .3f, .2f, c}}},
      {"DrawQuadTopLeft mode 0", 0,
       [](Renderer& r) { r.DrawQuadTopLeft(Rect(0, 0, 1024, 768), TestUv, 0x80FF0000); },
       {{-512, 384, 0, .1f, .2f, c}, {512, 384, 0, .3f, .2f, c}, {512, -384, 0, .3f, .4f, c}, {-512, -384, 0, .1f, .4f, c}}},
      {"DrawQuadTopLeft corners reversed", 3,
       [](Renderer& r) { r.DrawQuadTopLeft(Rect(100, 50, 60, 10), TestUv, 0x80FF0000); },
       // centre (100 + 20 - 640, 360 - (50 + 20)): the size counts, the order does not
       {{-540, 310, 0, .1f, .2f, c}, {-500, 310, 0, .3f, .2f, c}, {-500, 270, 0, .3f, .4f, c}, {-540, 270, 0, .1f, .4f, c}}},
      {"DrawQuadCorners", 2,
       [](Renderer& r) {
         // Corners are used as given, in argument order and with their z kept; only texture
         // coordinates and colour are added.
         const float p0[3] = {1, 2, 3}, p1[3] = {4, 5, 6}, p2[3] = {7, 8, 9}, p3[3] = {10, 11, 12};
         r.DrawQuadCorners(p0, p1, p2, p3, TestUv, 0x80FF0000);
       },
       {{1, 2, 3, .1f, .2f, c}, {4, 5, 6, .3f, .2f, c}, {7, 8, 9, .3f, .4f, c}, {10, 11, 12, .1f, .4f, c}}},
      {"DrawGradientQuad", 2,
       [](Renderer& r) { r.DrawGradientQuad(Rect(-10, 20, 30, -40), 0x11111111, 0x22222222); },
       {{-10, 20, 0, 0, 0, 0x11111111}, {30, 20, 0, 1, 0, 0x11111111}, {30, -40, 0, 1, 1, 0x22222222},
        {-10, -40, 0, 0, 1, 0x22222222}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    renderer->SetAspectMode(test.mode);
    device->ClearLog();
    test.draw(*renderer);
    renderer->Flush();
    ASSERT_EQ(device->draws.size(), 1u);
    ExpectQuad(device->draws[0].vertices, 0, test.want);
  }
}

// A quad is 4 vertices and 6 indices, so 512 quads are 2048 vertices and 3072 indices; the batch
// goes out as soon as the 512th quad is added, not when the 513th arrives.
TEST_F(RendererTest, TheBatchHoldsFiveHundredTwelveQuads) {
  Rect r(0, 1, 1, 0);
  for (int i = 0; i < 511; ++i) renderer->DrawQuad(r, TestUv, 0xFFFFFFFF);
  EXPECT_EQ(device->CountCalls("DrawIndexed"), 0);
  renderer->DrawQuad(r, TestUv, 0xFFFFFFFF);  // the 512th goes at once
  ASSERT_EQ(device->calls, std::vector<std::string>{"DrawIndexed 0 2048 3072"});
  renderer->DrawQuad(Rect(5, 6, 7, 8), TestUv, 0xFFFFFFFF);  // the 513th starts a new batch
  EXPECT_EQ(device->CountCalls("DrawIndexed"), 1);
  renderer->EndScene();
  ASSERT_EQ(device->draws.size(), 2u);
  EXPECT_EQ(device->draws[1].vertices.size(), 4u);
  EXPECT_FLOAT_EQ(device->draws[1].vertices[0].x, 5);
  // Quad k's indices are 4k, 4k+2, 4k+3, then 4k, 4k+1, 4k+2: two triangles sharing a diagonal.
  // Index 3071 is the last one of quad 511, so it is 4 × 511 + 2 = 2046.
  const std::vector<uint16_t>& indices = device->draws[0].indices;
  EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 12),
            (std::vector<uint16_t>{0, 2, 3, 0, 1, 2, 4, 6, 7, 4, 5, 6}));
  EXPECT_EQ(indices[3071], 2046);
}

// Ready-made vertices join the batch behind the 100 quads already pending, so 512 − 100 = 412 of
// them fill it: they start at vertex 400, and the second draw runs from source vertex 4 × 412 =
// 1648 to 2399.
TEST_F(RendererTest, ReadyMadeQuadsFillTheBatchAsSingleQuadsWould) {
  std::vector<Vertex> quads(4 * 600);
  // Each vertex's x is its index, so its place in the source can be read back after batching; the
  // fourth field is the colour and the fifth is u.
  for (size_t i = 0; i < quads.size(); ++i) quads[i] = Vertex{static_cast<float>(i), 1, 0, 0xFF00FF00, 0.5f, 0.25f};
  for (int i = 0; i < 100; ++i) renderer->DrawQuad(Rect(-1, 1, 1, -1), TestUv, 0xFFFFFFFF);
  renderer->DrawQuads(quads.data(), 600);
  // 100 + 412 quads fill the first batch and go at once; 188 wait.
  ASSERT_EQ(device->calls, std::vector<std::string>{"DrawIndexed 0 2048 3072"});
  renderer->EndScene();
  ASSERT_EQ(device->draws.size(), 2u);
  const Vertex& first = device->draws[0].vertices[400];
  EXPECT_FLOAT_EQ(first.x, 0);
  EXPECT_EQ(first.colour, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(first.u, 0.5f);
  ASSERT_EQ(device->draws[1].vertices.size(), 4u * 188);
  EXPECT_FLOAT_EQ(device->draws[1].vertices[0].x, 4 * 412);
  EXPECT_FLOAT_EQ(device->draws[1].vertices.back().x, 4 * 600 - 1);
}

// Quads carry colours 1 to 6, so the final loop proves that draw i holds quad i + 1. The expected
// log shows each real change preceded by the draw of the quad pending before it, and EndScene
// flushing the last one.
TEST_F(RendererTest, EveryRealChangeSubmitsWhatWasDrawnBeforeIt) {
  Rect r(0, 1, 1, 0);
  renderer->DrawQuad(r, TestUv, 1);
  renderer->SetBlendMode(BlendAdd);
  renderer->DrawQuad(r, TestUv, 2);
  renderer->EnableState(RenderScissorTest);
  renderer->DrawQuad(r, TestUv, 3);
  renderer->SetScissorRect(0, 0, 10, 10);
  renderer->DrawQuad(r, TestUv, 4);
  renderer->DisableTextureMode(TextureLinear);
  renderer->DrawQuad(r, TestUv, 5);
  renderer->SetWorldTransform(Matrix::Identity());
  renderer->DrawQuad(r, TestUv, 6);
  renderer->EndScene();
  const std::vector<std::string> want = {
      "DrawIndexed 0 4 6", "SetBlendMode 4",         "DrawIndexed 0 4 6",       "EnableState 6",
      "DrawIndexed 0 4 6", "SetScissorRect 0 758 10 10", "DrawIndexed 0 4 6", "DisableTextureMode 4",
      "DrawIndexed 0 4 6", "SetWorldTransform",      "DrawIndexed 0 4 6",       "EndScene"};
  EXPECT_EQ(device->calls, want);
  for (size_t i = 0; i < device->draws.size(); ++i) EXPECT_EQ(device->draws[i].vertices[0].colour, i + 1);
}

// After ResetStates one quad is pending, so a change that reaches the device must first flush it:
// a real change costs one DrawIndexed plus one state call, and deviceCalls counts each. Blend 17
// is out of range and counts as 0, the value the reset leaves cached; the "unknown" cases name
// states the reset leaves uncached, so either direction goes through.
TEST_F(RendererTest, RedundantStateChangesAreFree) {
  struct Case {
    const char* name;
    void (*change)(Renderer&);
    int deviceCalls;  // besides the flush
  };
  const Case cases[] = {
      {"blend already cached", [](Renderer& r) { r.SetBlendMode(BlendAlpha); }, 0},
      {"blend out of range is 0", [](Renderer& r) { r.SetBlendMode(17); }, 0},
      {"state already on", [](Renderer& r) { r.EnableState(RenderAlphaBlend); }, 0},
      {"state already off", [](Renderer& r) { r.DisableState(RenderCulling); }, 0},
      {"unknown state disabled", [](Renderer& r) { r.DisableState(RenderScissorTest); }, 1},
      {"unknown state enabled", [](Renderer& r) { r.EnableState(RenderAlphaTest); }, 1},
      {"texture mode already on", [](Renderer& r) { r.EnableTextureMode(TextureLinear); }, 0},
      {"texture mode already off", [](Renderer& r) { r.DisableTextureMode(TextureWrapUV); }, 0},
      {"texture mode adds a bit", [](Renderer& r) { r.EnableTextureMode(TextureWrapUV); }, 1},
      {"null texture already bound", [](Renderer& r) { r.SetTexture(nullptr); }, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    renderer->ResetStates();
    renderer->DrawQuad(Rect(0, 1, 1, 0), TestUv, 0xFFFFFFFF);
    device->ClearLog();
    test.change(*renderer);
    const int draws = device->CountCalls("DrawIndexed");
    EXPECT_EQ(draws, test.deviceCalls);  // a real change flushes the pending quad first
    EXPECT_EQ(static_cast<int>(device->calls.size()) - draws, test.deviceCalls);
  }
}

// 600 quads make one full batch of 512 and a remainder of 88 flushed by EndScene: two draw calls.
// DrawVertices sends what was written through GetVertexBuffer directly, adding one draw call and
// its 8 vertices; Present zeroes both counters.
TEST_F(RendererTest, CountersCountSubmissionsAndDirectVertices) {
  for (int i = 0; i < 600; ++i) renderer->DrawQuad(Rect(0, 1, 1, 0), TestUv, 0xFFFFFFFF);
  renderer->EndScene();
  EXPECT_EQ(renderer->drawCallCount, 2u);
  EXPECT_EQ(renderer->vertexCount, 0u);  // batched quads add draw calls only
  Vertex* v = renderer->GetVertexBuffer();
  ASSERT_NE(v, nullptr);
  v[0].x = 42;
  renderer->DrawVertices(8, 12);
  EXPECT_EQ(renderer->drawCallCount, 3u);
  EXPECT_EQ(renderer->vertexCount, 8u);
  EXPECT_FLOAT_EQ(device->draws.back().vertices[0].x, 42);
  renderer->Present();
  EXPECT_EQ(renderer->drawCallCount, 0u);
  EXPECT_EQ(renderer->vertexCount, 0u);
}

// Width over height picks the mode: 16:9 shapes (1.78) give 3, 1280x768 (1.67) and 1000x580 (about
// 1.72) give 2, 16:10 (1.6) gives 4, 1440x960 (1.5) gives 1, and 4:3 or squarer, along with a
// zero-sized desktop, gives 0.
TEST(AspectDetection, DesktopShapesPickTheirModes) {
  struct Case {
    int w, h;
    AspectMode mode;
  };
  const Case cases[] = {{1920, 1080, 3}, {1366, 768, 3}, {1280, 768, 2}, {1000, 580, 2},
                        {1920, 1200, 4}, {1680, 1050, 4}, {1280, 800, 4}, {1440, 960, 1},
                        {1024, 768, 0},  {1280, 1024, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(AspectModeForDesktop(c.w, c.h), c.mode) << c.w << "x" << c.h;
  }
}

// Rebuilt on a 1366x768 desktop but started in mode 0; detection switches to mode 3, whose logical
// screen is 1280 wide with half height 360.
TEST_F(RendererTest, DetectAspectModeReadsTheDeviceDesktop) {
  TearDown();
  Start(0, 1366, 768);
  EXPECT_EQ(renderer->DetectAspectMode(), 3);
  EXPECT_FLOAT_EQ(renderer->GetWidth(), 1280);
  EXPECT_FLOAT_EQ(renderer->GetHalfHeight(), 360);
}

// The logical rectangle is scaled to the back buffer on each axis and stored as left, top, right,
// bottom. Mode 3 is 1280x720, so a 1024x576 buffer scales by 0.8: (100,100,200,100) gives 80, 80,
// 300 × 0.8 = 240, 200 × 0.8 = 160. Forced 4:3 scales x by 1920/1024 = 1.875 and y by 1080/768 =
// 1.40625. Edges clamp to the buffer, and a size of zero or less leaves an empty rectangle at its
// corner.
TEST_F(RendererTest, ScissorRectsBecomePixelsOfTheBackBuffer) {
  struct Case {
    const char* name;
    AspectMode mode;
    int bufferW, bufferH;
    int x, y, w, h;
    PixelRect want;
  };
  const Case cases[] = {
      {"one to one", 0, 1024, 768, 10, 20, 100, 50, {10, 20, 110, 70}},
      {"shrunk 16:9 buffer", 3, 1024, 576, 100, 100, 200, 100, {80, 80, 240, 160}},
      {"forced 4:3 on a 16:9 desktop", 0, 1920, 1080, 512, 384, 512, 384, {960, 540, 1920, 1080}},
      {"clamped at the edges", 0, 1024, 768, -20, 700, 2000, 500, {0, 700, 1024, 768}},
      {"empty", 0, 1024, 768, 50, 50, 0, -5, {50, 50, 50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer->SetAspectMode(c.mode);
    device->backBufferWidth = c.bufferW;
    device->backBufferHeight = c.bufferH;
    renderer->SetScissorRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(device->scissor, c.want);
  }
}

// In mode 0 the background is one quad filling the 1024x768 screen with v from 0.125 to 0.875. In
// mode 3 the same quad is followed by two 128-wide side strips, x 512..640 and -640..-512. Their
// corners map the bands v 0–0.125 and 0.875–1, which the centre quad skips, turned so they run up
// the sides; u there reaches only 0.75.
TEST_F(RendererTest, BackgroundCoversTheScreenWithItsStrips) {
  renderer->SetAspectMode(0);
  renderer->DrawBackground(0xFFFFFFFF);
  renderer->Flush();
  ASSERT_EQ(device->draws.size(), 1u);
  const uint32_t w = 0xFFFFFFFF;
  ExpectQuad(device->draws[0].vertices, 0,
             {{-512, 384, 0, 0, .125f, w}, {512, 384, 0, 1, .125f, w}, {512, -384, 0, 1, .875f, w},
              {-512, -384, 0, 0, .875f, w}});
  device->ClearLog();
  renderer->SetAspectMode(3);
  renderer->DrawBackground(0x80FFFFFF);
  renderer->Flush();
  ASSERT_EQ(device->draws.size(), 1u);
  const std::vector<Vertex>& v = device->draws[0].vertices;
  ASSERT_EQ(v.size(), 12u);
  const uint32_t h = 0x80FFFFFF;
  ExpectQuad(v, 0,
             {{-512, 384, 0, 0, .125f, h}, {512, 384, 0, 1, .125f, h}, {512, -384, 0, 1, .875f, h},
              {-512, -384, 0, 0, .875f, h}});
  ExpectQuad(v, 4,
             {{512, -384, 0, 0, 0, h}, {640, -384, 0, 0, .125f, h}, {640, 384, 0, .75f, .125f, h},
              {512, 384, 0, .75f, 0, h}});
  ExpectQuad(v, 8,
             {{-640, -384, 0, 0, .875f, h}, {-512, -384, 0, 0, 1, h}, {-512, 384, 0, .75f, 1, h},
              {-640, 384, 0, .75f, .875f, h}});
}

// The defaults go through the same cached setters, so each appears once in the log. Viewport and
// projection use mode 2's 1280x768 logical screen, and the projection scales by 2/width and
// 2/height.
TEST_F(RendererTest, ResetStatesSetsTheDefaultsThroughTheCaches) {
  renderer->ResetStates();
  const std::vector<std::string> want = {
      "SetDefaultStates",       "DisableState 0",         "DisableState 1",   "DisableState 2",
      "EnableState 3",          "DisableState 5",         "EnableTextureMode 4", "SetViewport 0 0 1280 768",
      "SetViewTransform",       "SetProjectionTransform", "SetWorldTransform", "SetBlendMode 0"};
  EXPECT_EQ(device->calls, want);
  // The view shifts by the device's half pixel and 150 deep.
  EXPECT_FLOAT_EQ(device->view[12], -0.5f);
  EXPECT_FLOAT_EQ(device->view[13], 0.5f);
  EXPECT_FLOAT_EQ(device->view[14], 150);
  EXPECT_FLOAT_EQ(device->projection[0], 2.0f / 1280);
  EXPECT_FLOAT_EQ(device->projection[5], 2.0f / 768);
}

// Rebuilt on a 1280x800 desktop. Asking for the window mode already in use logs nothing. Asking
// for full screen sets the back buffer to the desktop size at once, but the device is reset only
// at the next Present, which re-applies the states at the new size; the following EndScene applies
// the defaults again, and later frames do not.
TEST_F(RendererTest, FullScreenSwitchResetsAtTheNextPresent) {
  TearDown();
  Start(2, 1280, 800);
  renderer->SetFullscreen(false);
  EXPECT_TRUE(device->calls.empty());
  renderer->SetFullscreen(true);
  EXPECT_EQ(device->backBufferWidth, 1280);  // the desktop
  EXPECT_EQ(device->backBufferHeight, 800);
  renderer->Present();
  EXPECT_EQ(device->CountCalls("SetWindowMode 3"), 1);
  EXPECT_EQ(device->CountCalls("SetViewport 0 0 1280 800"), 1);  // states re-applied at once
  device->ClearLog();
  renderer->EndScene();  // and once more after the reset, as the frame ends
  EXPECT_EQ(device->CountCalls("SetDefaultStates"), 1);
  device->ClearLog();
  renderer->Present();
  renderer->EndScene();
  EXPECT_EQ(device->CountCalls("SetDefaultStates"), 0);
}

// After ReleaseDevice there is no batch: single quads, ready-made quads and direct vertices are
// all dropped, and no vertex buffer is handed out.
TEST_F(RendererTest, WithoutABatchNothingIsDrawn) {
  renderer->ReleaseDevice();
  device->ClearLog();
  renderer->DrawQuad(Rect(0, 1, 1, 0), TestUv, 0xFFFFFFFF);
  const Vertex quad[4];
  renderer->DrawQuads(quad, 1);
  renderer->DrawVertices(4, 6);
  renderer->EndScene();
  EXPECT_EQ(device->CountCalls("DrawIndexed"), 0);
  EXPECT_EQ(renderer->GetVertexBuffer(), nullptr);
}

// Repeats the fixture's set-up by hand so the device can be told to fail before Init; Init then
// returns false and leaves no vertex buffer.
TEST_F(RendererTest, InitFailsWhenTheDeviceCannotBeMade) {
  TearDown();
  SetGraphicsDeviceFactory(MakeDevice);
  Renderer::Create();
  renderer = Renderer::instance;
  device = static_cast<RecordingDevice*>(renderer->GetGraphicsDevice());
  device->failCreateDevice = true;
  EXPECT_FALSE(renderer->Init(false));
  EXPECT_EQ(renderer->GetVertexBuffer(), nullptr);
}

// Repeated binds of the same texture, or of null, stop at the cache, and a bound texture is logged
// by its handle.
TEST_F(RendererTest, TextureBindingsGoThroughTheCache) {
  Texture a;
  a.textureWidth = a.textureHeight = 64;
  a.flags = TextureFlag::HasAlpha;
  renderer->CreateTexture(&a, nullptr);
  EXPECT_EQ(device->calls.back(), "CreateTexture 64 64 1 0 0");
  EXPECT_NE(a.handle, 0u);
  device->ClearLog();
  renderer->SetTexture(nullptr);  // after a creation the binding is unknown: it goes through
  renderer->SetTexture(nullptr);
  renderer->SetTexture(&a);
  renderer->SetTexture(&a);
  EXPECT_EQ(device->calls, (std::vector<std::string>{"SetTexture 0", "SetTexture " + std::to_string(a.handle)}));
  device->ClearLog();
  renderer->ReleaseTexture(&a);
  EXPECT_EQ(a.handle, 0u);
  renderer->SetTexture(nullptr);  // after a release any bind, even of null, goes through
  EXPECT_EQ(device->calls, (std::vector<std::string>{"ReleaseTexture 1", "SetTexture 0"}));
}

// When device creation fails the handle stays 0, so binding the texture is logged as binding 0.
TEST_F(RendererTest, FailedCreationLeavesNoHandle) {
  Texture a;
  a.textureWidth = a.textureHeight = 8;
  device->failCreateTexture = true;
  renderer->CreateTexture(&a, nullptr);
  EXPECT_EQ(a.handle, 0u);
  renderer->SetTexture(&a);
  EXPECT_EQ(device->calls.back(), "SetTexture 0");  // binding it binds no texture
}

// Mode 4's screen spans x -640..640 with its top edge at 400. The 256x16 frame sprite is tiled six
// times per row, centred at -640 + 256i, so the tiles run from -768 to 768 and cover the width;
// each row is 16 high. The frame texture is bound before the single draw of 12 quads.
TEST_F(RendererTest, ScreenFrameTilesTheTopAndBottomEdgesInSixteenByTen) {
  renderer->SetAspectMode(4);
  renderer->DrawScreenFrame();  // no atlas, no sprite: nothing, and no harm
  renderer->Flush();
  EXPECT_TRUE(device->draws.empty());

  TextureManager::Create();
  SpriteAtlas::Create();
  std::vector<uint32_t> pixels(256 * 16, 0xFFFFFFFF);
  Texture* frame = TextureManager::instance->CreateFromPixels("scrframe", 256, 16, 1, TextureFlag::HasAlpha,
                                                              pixels.data());
  ASSERT_NE(frame, nullptr);
  device->ClearLog();
  renderer->DrawScreenFrame();  // tried again now that the sprite exists
  renderer->Flush();
  EXPECT_EQ(device->calls.front(), "SetTexture " + std::to_string(frame->handle));
  ASSERT_EQ(device->draws.size(), 1u);
  const std::vector<Vertex>& v = device->draws[0].vertices;
  ASSERT_EQ(v.size(), 48u);  // six tiles per row
  for (int i = 0; i < 6; ++i) {
    const float centre = -640.0f + 256.0f * i;
    EXPECT_FLOAT_EQ((v[i * 4].x + v[i * 4 + 1].x) / 2, centre);
    EXPECT_FLOAT_EQ(v[i * 4].y, 400);  // top row hangs from the top edge
    EXPECT_FLOAT_EQ(v[i * 4 + 2].y, 384);
    EXPECT_FLOAT_EQ(v[24 + i * 4].y, -384);  // bottom row stands on the bottom edge
    EXPECT_FLOAT_EQ(v[24 + i * 4 + 2].y, -400);
  }
  device->ClearLog();
  renderer->SetAspectMode(2);
  renderer->DrawScreenFrame();  // other modes have no frame
  renderer->Flush();
  EXPECT_TRUE(device->draws.empty());
  delete SpriteAtlas::instance;
  delete TextureManager::instance;
}
