#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/platform/gl/gl_device.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/image_decode.h"
#include "engine/render/texture_manager.h"
#include "gl_fixture.h"

namespace {

// A texture record with its device texture, from B, G, R, A pixels.
struct TestTexture {
  Texture record;
  TestTexture(int w, int h, uint32_t flags, const std::vector<uint32_t>& pixels) {
    record.textureWidth = record.imageWidth = w;
    record.textureHeight = record.imageHeight = h;
    record.flags = flags;
    Renderer::instance->CreateTexture(&record, pixels.empty() ? nullptr : pixels.data());
  }
  ~TestTexture() { Renderer::instance->ReleaseTexture(&record); }
};

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 255); }

// For one scope, the renderer over a device whose vertex stream keeps its
// ring in memory and maps the buffer per draw, as on drivers without
// persistent mapping.
class StagedStream {
 public:
  StagedStream() { Swap([]() -> GraphicsDevice* { return new GlDevice(false); }); }
  ~StagedStream() { Swap(nullptr); }

 private:
  static void Swap(GraphicsDeviceFactory factory) {
    Renderer::instance->ReleaseDevice();
    delete Renderer::instance;
    SetGraphicsDeviceFactory(factory);
    Renderer::Create()->SetAspectMode(3);
    ASSERT_TRUE(Renderer::instance->Init(false));
    Renderer::instance->BeginScene();
  }
};

// Tests that switch to full screen. The switch changes the X screen's mode
// for a moment, so that a window another test makes meanwhile is held to
// the smaller screen: ctest runs suites named *FullScreenTest alone.
using GlFullScreenTest = GlTest;

uint32_t ColourOf(int i) { return 0xFF000000u | ((static_cast<uint32_t>(i) * 2654435761u) & 0xFFFFFFu); }

// One segment of the device's vertex ring: 87,380 vertices.
constexpr int SegmentQuads = 21845;

// Quads that overlap in 5,000 cells of 4 x 4 pixels. The first four segments'
// worth are flushed at each segment's end, so that the ring is filled to its
// last byte; the rest make it come round. Then a square of five vertices
// with indices of its own, a quad from a texture released at once, and one
// drawn after a change of transform.
void DrawQueuedScene(Renderer* renderer, int quads) {
  renderer->Clear(0xFF000000);
  renderer->SetTexture(nullptr);
  for (int i = 0; i < quads; ++i) {
    if (i > 0 && i <= 4 * SegmentQuads && i % SegmentQuads == 0) renderer->Flush();
    const int x = (i % 100) * 4, y = (i / 100 % 50) * 4;
    renderer->DrawQuadTopLeft(Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 4),
                                   static_cast<float>(y + 4)),
                              Rect(0, 0, 1, 1), ColourOf(i));
  }
  // Five vertices under the quad pattern's first six indices: a square drawn
  // with indices of its own, after which queued quads must start on a quad.
  Vertex* square = renderer->GetVertexBuffer();
  const float left = 160, right = 180, top = 360, bottom = 340;  // pixels 800..820, 0..20
  const float corners[5][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {0, 0}};
  for (int i = 0; i < 5; ++i) square[i] = Vertex{corners[i][0], corners[i][1], 0, 0xFF0000FF, 0, 0};
  renderer->DrawVertices(5, 6);
  {
    TestTexture red(1, 1, TextureFlag::HasAlpha, {0xFFFF0000});
    renderer->SetTexture(&red.record);
    renderer->DrawQuadTopLeft(Rect(500, 0, 520, 20), Rect(0, 0, 1, 1), 0xFFFFFFFF);
  }  // released with its quad still queued
  renderer->SetTexture(nullptr);
  renderer->DrawQuadTopLeft(Rect(600, 0, 620, 20), Rect(0, 0, 1, 1), 0xFFFFFFFF);
  Matrix moved;
  moved.Translate(100, 0, 0);
  renderer->SetWorldTransform(moved);
  renderer->DrawQuadTopLeft(Rect(600, 0, 620, 20), Rect(0, 0, 1, 1), 0xFF00FF00);
  renderer->SetupTransforms();
}

}  // namespace

TEST_F(GlTest, EachBlendModeMixesWithWhatIsOnScreen) {
  const uint32_t destination = 0xFF406080;
  const uint32_t source = 0x80C06020;
  const float a = 128 / 255.0f;
  struct Case {
    int mode;
    float (*mix)(float s, float d, float a);
  };
  const Case cases[] = {
      {BlendAlpha, [](float s, float d, float a) { return s * a + d * (1 - a); }},
      {BlendAddAlpha, [](float s, float d, float a) { return s * a + d; }},
      {BlendMultiply, [](float s, float d, float) { return s * d; }},
      {BlendReplace, [](float s, float, float) { return s; }},
      {BlendAdd, [](float s, float d, float) { return s + d; }},
      {BlendPremultiplied, [](float s, float d, float a) { return s + d * (1 - a); }},
      {42, [](float s, float d, float a) { return s * a + d * (1 - a); }},  // out of range: mode 0
  };
  renderer->Clear(destination);
  renderer->SetTexture(nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    renderer->SetBlendMode(cases[i].mode);
    FillPixels(static_cast<int>(i) * 100, 0, static_cast<int>(i) * 100 + 100, 100, source);
  }
  SaveFrame("gl_blend_modes");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("blend mode " + std::to_string(cases[i].mode));
    auto want = [&](int shift) {
      const float s = Channel(source, shift) / 255.0f;
      const float d = Channel(destination, shift) / 255.0f;
      return static_cast<int>(std::min(1.0f, cases[i].mix(s, d, a)) * 255 + 0.5f);
    };
    EXPECT_RGB_NEAR(PixelAt(static_cast<int>(i) * 100 + 50, 50), want(16), want(8), want(0));
  }
}

TEST_F(GlTest, TexturesShowTheirColoursInTheDeviceByteOrder) {
  renderer->Clear(0xFF000000);
  renderer->SetBlendMode(BlendAlpha);
  // No texture: the plain vertex colour.
  renderer->SetTexture(nullptr);
  FillPixels(0, 0, 100, 100, 0xFF3366CC);
  // Bytes B, G, R, A of 0xFFFF0000 are red.
  TestTexture red(1, 1, TextureFlag::HasAlpha, {0xFFFF0000});
  renderer->SetTexture(&red.record);
  FillPixels(100, 0, 200, 100, 0xFFFFFFFF);
  // Without alpha the texture reads alpha 1, whatever its pixels say.
  TestTexture opaque(1, 1, 0, {0x0000FF00});
  renderer->SetTexture(&opaque.record);
  FillPixels(200, 0, 300, 100, 0xFFFFFFFF);
  // With alpha, alpha 0 shows nothing.
  TestTexture clear(1, 1, TextureFlag::HasAlpha, {0x0000FF00});
  renderer->SetTexture(&clear.record);
  FillPixels(300, 0, 400, 100, 0xFFFFFFFF);
  // The vertex colour modulates the texel.
  renderer->SetTexture(&red.record);
  FillPixels(400, 0, 500, 100, 0xFF808080);
  SaveFrame("gl_textures");
  EXPECT_RGB_NEAR(PixelAt(50, 50), 0x33, 0x66, 0xCC);
  EXPECT_RGB_NEAR(PixelAt(150, 50), 255, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(250, 50), 0, 255, 0);
  EXPECT_RGB_NEAR(PixelAt(350, 50), 0, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(450, 50), 128, 0, 0);
}

TEST_F(GlTest, WrapRepeatsAndClampHoldsTheEdge) {
  renderer->Clear(0xFF000000);
  renderer->DisableTextureMode(TextureLinear);  // one texel each side, no blur
  TestTexture strip(2, 1, TextureFlag::HasAlpha, {0xFFFF0000, 0xFF00FF00});  // red, green
  renderer->SetTexture(&strip.record);
  const float beyond[4] = {1.25f, 0, 1.5f, 1};  // wraps to 0.25..0.5: the red texel
  renderer->EnableTextureMode(TextureWrapUV);
  FillPixels(0, 0, 100, 100, 0xFFFFFFFF, beyond);
  renderer->DisableTextureMode(TextureWrapUV);
  FillPixels(100, 0, 200, 100, 0xFFFFFFFF, beyond);  // clamps to the green edge
  SaveFrame("gl_wrap_clamp");
  EXPECT_RGB_NEAR(PixelAt(50, 50), 255, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(150, 50), 0, 255, 0);
}

TEST_F(GlTest, ScissorClipsToItsRectangle) {
  renderer->Clear(0xFF000000);
  renderer->SetTexture(nullptr);
  renderer->EnableState(RenderScissorTest);
  renderer->SetScissorRect(100, 200, 300, 100);  // logical top-left units = pixels here
  FillPixels(0, 0, Width, Height, 0xFFFFFFFF);
  renderer->DisableState(RenderScissorTest);
  SaveFrame("gl_scissor");
  EXPECT_RGB_NEAR(PixelAt(100, 200), 255, 255, 255);
  EXPECT_RGB_NEAR(PixelAt(399, 299), 255, 255, 255);
  EXPECT_RGB_NEAR(PixelAt(99, 250), 0, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(400, 250), 0, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(200, 199), 0, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(200, 300), 0, 0, 0);
}

TEST_F(GlTest, MipMappedTextureDrawnSmallIsNotBlack) {
  renderer->Clear(0xFF000000);
  // A font-like page: white glyph rows on transparent black, 64 x 4.
  std::vector<uint32_t> pixels(64 * 4, 0x00000000);
  for (int x = 0; x < 64; ++x) pixels[64 + x] = pixels[128 + x] = 0xFFFFFFFF;
  TestTexture page(64, 4, TextureFlag::HasAlpha | TextureFlag::Mipmaps, pixels);
  ASSERT_NE(page.record.handle, 0u);
  renderer->SetTexture(&page.record);
  FillPixels(0, 0, 16, 1, 0xFFFFFFFF);  // a quarter of its width, a quarter of its height
  SaveFrame("gl_mipmaps");
  const Rgb got = PixelAt(8, 0);
  EXPECT_GT(got.r, 60);
  EXPECT_EQ(got.r, got.g);
}

TEST_F(GlTest, PackedBackgroundRoundTripsPixelForPixel) {
  // A 1280 x 768 picture in which every pixel differs from its neighbours.
  std::vector<uint32_t> picture(1280 * 768);
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1280; ++x) {
      picture[y * 1280 + x] = 0xFF000000u | static_cast<uint32_t>((x * 7) & 255) << 16 |
                              static_cast<uint32_t>((y * 5) & 255) << 8 | static_cast<uint32_t>((x + y) & 255);
    }
  }
  std::vector<uint32_t> packed(1024 * 1024);
  PackWidePicture(reinterpret_cast<const uint8_t*>(picture.data()), reinterpret_cast<uint8_t*>(packed.data()));
  TestTexture background(1024, 1024, TextureFlag::Packed, packed);
  renderer->SetTexture(&background.record);
  renderer->DrawBackground(0xFFFFFFFF);
  SaveFrame("gl_background_16x9");
  const std::vector<uint8_t> frame = ReadFrame();
  int wrong = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const uint32_t want = picture[(y + 24) * 1280 + x];  // 768 rows centred on 720
      const uint8_t* got = &frame[(static_cast<size_t>(y) * Width + x) * 4];
      if (std::abs(got[0] - Channel(want, 16)) > 1 || std::abs(got[1] - Channel(want, 8)) > 1 ||
          std::abs(got[2] - Channel(want, 0)) > 1) {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(GlFullScreenTest, SwitchKeepsTexturesAndReportsOneReset) {
  TestTexture red(1, 1, TextureFlag::HasAlpha, {0xFFFF0000});
  renderer->SetFullscreen(true);
  renderer->Present();  // switches the window; the renderer re-applies its states
  EXPECT_TRUE(device->TakeResetFlag());
  EXPECT_FALSE(device->TakeResetFlag());
  renderer->SetFullscreen(false);
  renderer->Present();
  EXPECT_EQ(device->backBufferWidth, Width);
  EXPECT_EQ(device->backBufferHeight, Height);
  renderer->ResetStates();
  renderer->Clear(0xFF000000);
  renderer->SetTexture(&red.record);
  FillPixels(0, 0, 10, 10, 0xFFFFFFFF);
  EXPECT_RGB_NEAR(PixelAt(5, 5), 255, 0, 0);
}

// Xvfb has no window manager to carry the full-screen request out, so the
// device does: the window covers the 1280 x 800 screen (it kept its
// 1280 x 720 before), and the next frame fills it, the top row and the
// bottom row included.
TEST_F(GlFullScreenTest, AFullScreenRequestWithoutAWindowManagerCoversTheScreenAndTheNextFrameFillsIt) {
  const PixelSize screen = GetDesktopSize();
  renderer->SetFullscreen(true);
  renderer->Present();
  EXPECT_EQ(device->backBufferWidth, screen.width);
  EXPECT_EQ(device->backBufferHeight, screen.height);
  renderer->BeginScene();  // the next frame, as the program draws it
  renderer->ResetStates();
  renderer->Clear(0xFF000000);
  renderer->SetTexture(nullptr);
  FillPixels(0, 0, Width, 8, 0xFFFFFFFF);  // the logical screen's top and bottom rows
  FillPixels(0, Height - 8, Width, Height, 0xFF0000FF);
  SaveFrame("gl_full_screen_without_window_manager");
  EXPECT_RGB_NEAR(PixelAt(640, 3), 255, 255, 255);
  EXPECT_RGB_NEAR(PixelAt(640, screen.height - 4), 0, 0, 255);
  EXPECT_RGB_NEAR(PixelAt(640, screen.height / 2), 0, 0, 0);
  renderer->SetFullscreen(false);
  renderer->Present();
}

TEST_F(GlFullScreenTest, AfterASwitchUntexturedQuadsShowTheirColourUnclipped) {
  TestTexture red(1, 1, TextureFlag::HasAlpha, {0xFFFF0000});
  renderer->SetTexture(&red.record);
  renderer->EnableState(RenderScissorTest);
  renderer->SetScissorRect(0, 0, 10, 10);
  FillPixels(0, 0, 10, 10, 0xFFFFFFFF);
  for (bool fullScreen : {true, false}) {
    renderer->SetFullscreen(fullScreen);
    renderer->Present();  // the switch resets the device and the renderer's states
  }
  ASSERT_EQ(device->backBufferWidth, Width);
  renderer->Clear(0xFF000000);
  renderer->SetTexture(nullptr);
  FillPixels(100, 100, 200, 200, 0xFFFFFFFF);
  SaveFrame("gl_untextured_after_switch");
  EXPECT_RGB_NEAR(PixelAt(150, 150), 255, 255, 255);
}

TEST_F(GlTest, QueuedQuadsKeepTheirOrderTexturesAndTransformsOnBothStreamPaths) {
  constexpr int Quads = 120000;  // the ring holds 4 x 21,845
  for (const bool staged : {false, true}) {
    SCOPED_TRACE(staged ? "ring staged in memory" : "ring mapped persistently where the driver can");
    std::unique_ptr<StagedStream> stagedStream(staged ? new StagedStream : nullptr);
    renderer = Renderer::instance;
    device = renderer->GetGraphicsDevice();
    if (staged) {
      EXPECT_FALSE(static_cast<GlDevice*>(device)->StreamIsPersistent());
    }
    DrawQueuedScene(renderer, Quads);
    SaveFrame(staged ? "gl_queued_quads_staged" : "gl_queued_quads");
    for (const int cell : {0, 1, 99, 2500, 4999}) {
      const int last = (Quads - 1) - ((Quads - 1 - cell) % 5000);  // the last quad drawn in the cell
      const uint32_t want = ColourOf(last);
      SCOPED_TRACE("cell " + std::to_string(cell));
      EXPECT_RGB_NEAR(PixelAt(cell % 100 * 4 + 2, cell / 100 * 4 + 2), Channel(want, 16), Channel(want, 8),
                      Channel(want, 0));
    }
    EXPECT_RGB_NEAR(PixelAt(510, 10), 255, 0, 0);      // drawn before its texture went
    EXPECT_RGB_NEAR(PixelAt(610, 10), 255, 255, 255);  // before the transform changed
    EXPECT_RGB_NEAR(PixelAt(710, 10), 0, 255, 0);      // after it
    EXPECT_RGB_NEAR(PixelAt(810, 10), 0, 0, 255);      // drawn with indices of its own
  }
}

TEST_F(GlTest, GreyTexturesTakeLessMemoryAndSampleLikeTheirColourForm) {
  struct Case {
    const char* what;
    uint32_t pixel;
    uint32_t flags;
    uint64_t bytes;  // of a 64 x 64 texture
  };
  const Case cases[] = {
      {"colour with alpha", 0x80C04020, TextureFlag::HasAlpha, 64 * 64 * 4},
      {"grey with alpha", 0x80C0C0C0, TextureFlag::HasAlpha, 64 * 64 * 2},
      {"grey without alpha", 0x00C0C0C0, 0, 64 * 64},
      {"grey with alpha and mips", 0x80C0C0C0, TextureFlag::HasAlpha | TextureFlag::Mipmaps,
       2 * (4096 + 1024 + 256 + 64 + 16 + 4 + 1)},
  };
  renderer->Clear(0xFF000000);
  renderer->SetBlendMode(BlendAlpha);
  const uint64_t before = device->GetTextureBytes();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    {
      TestTexture texture(64, 64, cases[i].flags, std::vector<uint32_t>(64 * 64, cases[i].pixel));
      EXPECT_EQ(device->GetTextureBytes() - before, cases[i].bytes);
      renderer->SetTexture(&texture.record);
      FillPixels(static_cast<int>(i) * 100, 0, static_cast<int>(i) * 100 + 64, 64, 0xFFFFFFFF);
      renderer->Flush();
    }
    EXPECT_EQ(device->GetTextureBytes(), before);
  }
  SaveFrame("gl_grey_textures");
  // Alpha 0x80 over black: each channel at about half; without alpha, whole.
  EXPECT_RGB_NEAR(PixelAt(32, 32), 0x60, 0x20, 0x10);
  EXPECT_RGB_NEAR(PixelAt(132, 32), 0x60, 0x60, 0x60);
  EXPECT_RGB_NEAR(PixelAt(232, 32), 0xC0, 0xC0, 0xC0);
  EXPECT_RGB_NEAR(PixelAt(332, 32), 0x60, 0x60, 0x60);
}
