/*
 * Brings up one SDL window and OpenGL renderer that every test in the program shares. It skips
 * tests when there is no display or no OpenGL 3.3 context, and fails them when video or the window
 * cannot start. StartGl caches its outcome in statics, so only the first test pays for the attempt
 * and later ones reuse or re-report it. Each SetUp resets the renderer's states and begins a
 * scene. The readers flush queued quads before reading so pending draws reach the back buffer.
 * ContentGlTest adds the file system, texture manager and sprite atlas, and deletes them in
 * reverse order.
 */
#include "gl_fixture.h"

#include <cstdlib>

#include "engine/data/vfs.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/image_encode.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "support/back_buffer_check.h"

namespace {

// One window and context for the whole test program: true once it is up;
// otherwise why not, and whether that is only a missing OpenGL 3.3.
bool StartGl(std::string& why, bool& noContext) {
  // State becomes 2 before any step runs, so a failure partway through is remembered and never
  // retried by later tests.
  static int state = 0;  // 0 not tried, 1 up, 2 failed
  static std::string reason;
  static bool contextMissing = false;
  if (state == 0) {
    state = 2;
    if (!InitVideo()) {
      reason = "SDL video does not start on the display";
    } else if (!CreateMainWindow(GlTest::Width, GlTest::Height, false, false)) {
      reason = "no window";
    } else {
      ShowMainWindow();
      Renderer::Create();
      Renderer::instance->SetAspectMode(3);
      // Only a failed renderer Init counts as a missing context; SetUp turns that case into a skip
      // rather than a failure.
      if (Renderer::instance->Init(false)) {
        state = 1;
      } else {
        reason = "no OpenGL 3.3 core context";
        contextMissing = true;
      }
    }
  }
  why = reason;
  noContext = contextMissing;
  return state == 1;
}

}  // namespace

void GlTest::SetUp() {
  // Without a display or OpenGL 3.3 there is nothing to test on; a display
  // that video or a window cannot be made on is a fault to show.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "OpenGL tests skipped: no display (run under xvfb-run)";
  std::string why;
  bool noContext = false;
  if (!StartGl(why, noContext)) {
    // A missing context skips the test; a failed video start or window creation fails it, so a
    // broken display still shows up.
    if (noContext) GTEST_SKIP() << "OpenGL tests skipped: " << why;
    FAIL() << "OpenGL tests cannot run: " << why;
  }
  renderer = Renderer::instance;
  device = renderer->GetGraphicsDevice();
  // The shared back buffer must be back at Width x Height, which the full-screen tests restore
  // before they end.
  ASSERT_TRUE(BackBufferIs(Width, Height));
  renderer->ResetStates();
  renderer->BeginScene();
}

std::vector<uint8_t> GlTest::ReadFrame() {
  // Quads queue in the renderer, so without this flush the read could miss the latest draws.
  renderer->Flush();
  // Reads the device's real back buffer size, which differs from Width x Height while the window
  // is full screen.
  const int width = device->backBufferWidth, height = device->backBufferHeight;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  EXPECT_TRUE(device->ReadPixels(0, 0, width, height, pixels.data()));
  return pixels;
}

Rgb GlTest::PixelAt(int x, int y) {
  renderer->Flush();
  uint8_t p[4] = {};
  EXPECT_TRUE(device->ReadPixels(x, y, 1, 1, p));
  // Bytes come back as R, G, B, A; alpha is dropped.
  return Rgb{p[0], p[1], p[2]};
}

void GlTest::SaveFrame(const std::string& name) {
  const std::vector<uint8_t> pixels = ReadFrame();
  PngPicture picture;
  picture.samples = pixels.data();
  picture.width = static_cast<uint32_t>(device->backBufferWidth);
  picture.height = static_cast<uint32_t>(device->backBufferHeight);
  picture.pitch = static_cast<size_t>(device->backBufferWidth) * 4;
  picture.colorType = PngRgba;
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(picture, png));
  ASSERT_TRUE(WriteImageFile(std::string(OLVANI_ARTIFACT_DIR) + "/" + name + ".png", png));
}

void GlTest::FillPixels(int left, int top, int right, int bottom, uint32_t colour, const float uv[4]) {
  static const float whole[4] = {0, 0, 1, 1};
  renderer->DrawQuadTopLeft(Rect(static_cast<float>(left), static_cast<float>(top),
                                 static_cast<float>(right), static_cast<float>(bottom)),
                            uv ? uv : whole, colour);
}

void ContentGlTest::SetUp() {
  GlTest::SetUp();
  if (IsSkipped()) return;
  (new Vfs)->Init((std::string(OLVANI_RUN_DIR) + "/content/").c_str(), nullptr);
  TextureManager::Create();
  SpriteAtlas::Create()->LoadAtlases();
}

void ContentGlTest::TearDown() {
  delete SpriteAtlas::instance;
  delete TextureManager::instance;  // releases its GL textures
  delete Vfs::instance;
}

Sprite* ContentGlTest::Art(const char* name) {
  Sprite* s = SpriteAtlas::instance->GetSprite(name);
  // The failure is recorded but null is still returned, so a caller that dereferences it crashes
  // instead of stopping cleanly.
  EXPECT_NE(s, nullptr) << name;
  return s;
}
