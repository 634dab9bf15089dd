/*
 * Checks that the renderer's back buffer is the size a window test draws into. On a mismatch, the
 * failure names the back buffer, the desktop and the X screen size a test needs.
 */
#include "support/back_buffer_check.h"

#include "engine/platform/graphics_device.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"

::testing::AssertionResult BackBufferIs(int width, int height) {
  const GraphicsDevice* device = Renderer::instance ? Renderer::instance->GetGraphicsDevice() : nullptr;
  if (!device) return ::testing::AssertionFailure() << "there is no back buffer: no graphics device";
  if (device->backBufferWidth == width && device->backBufferHeight == height) return ::testing::AssertionSuccess();
  // The desktop size is read only for the failure message. Its height + 51 keeps the window's
  // height + 50 below the desktop's.
  const PixelSize desktop = GetDesktopSize();
  // A window keeps its size only while its height + 50 stays below the desktop's.
  return ::testing::AssertionFailure()
         << "the back buffer is " << device->backBufferWidth << "x" << device->backBufferHeight << ", not the "
         << width << "x" << height << " this test draws into: on a desktop of " << desktop.width << "x"
         << desktop.height << " the window is narrowed; run the window tests on an X screen of at least " << width
         << "x" << height + 51 << " (the test command's is 1280x800)";
}
