/*
 * Device-independent helpers and the part shared by every GraphicsDevice: back-buffer sizing,
 * scissor flipping, CPU mip generation and the reset handshake. RequestReset stores new settings
 * and raises a flag. A concrete device's Present then calls PerformRequestedReset, which switches
 * the window and leaves wasReset set until TakeResetFlag reads it once.
 * CreatePlatformGraphicsDevice picks the device: an installed factory first, else the recording
 * device when the environment asks for it, else the OpenGL device.
 */
#include "engine/platform/graphics_device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/gl/gl_device.h"
#include "engine/platform/null/recording_device.h"
#include "engine/platform/sdl/sdl_window.h"

// What is missing here: the game draws through OpenGL 3.3.
const char* const DeviceFailureText =
    "Could not initialize OpenGL 3.3.\nPlease ensure that a graphics driver\nwith OpenGL 3.3 is installed.\n";
const char* const DeviceFailureCaption = "Game";

// Tries the logical size, then 1024 wide, then 800 wide, keeping the logical shape; the first
// whose height is below the desktop height minus 50 wins. Example: logical 1024 x 768 on a 1366 x
// 768 desktop: 768 is not below 718, 1024 wide gives 768 again, and 800 wide gives 600, which
// fits.
PixelSize ComputeBackBufferSize(const DisplaySettings& settings, int desktopWidth, int desktopHeight) {
  if (settings.fullScreen) return {desktopWidth, desktopHeight};
  const float w = settings.logicalWidth, h = settings.logicalHeight;
  PixelSize size{static_cast<int>(w), static_cast<int>(h)};
  // A window must leave room for the desktop's own bars and its title bar.
  const int usableHeight = desktopHeight - 50;
  for (float narrower : {1024.0f, 800.0f}) {
    if (size.height < usableHeight) return size;
    size = {static_cast<int>(narrower), static_cast<int>(h * narrower / w)};
  }
  if (size.height < usableHeight) return size;
  // A smaller desktop still (800 x 600, as virtual machines and remote
  // desktops start): as tall as it leaves room for, in the same shape.
  size.height = std::max(usableHeight - 1, 1);
  // The width follows from the new height in the logical shape, so on an 800 x 600 desktop a 1024
  // x 768 window becomes 732 x 549. The max keeps both sides at least 1 on a desktop 50 pixels
  // tall or less.
  size.width = std::max(static_cast<int>(static_cast<float>(size.height) * w / h), 1);
  return size;
}

// Flips y to a top origin: in a buffer 600 high, x 10, yFromBottom 20, w 100, h 50 give left 10,
// top 530, right 110, bottom 580.
PixelRect ScissorFromBottom(int x, int yFromBottom, int w, int h, int bufferHeight) {
  return {x, bufferHeight - yFromBottom - h, x + w, bufferHeight - yFromBottom};
}

void DownsampleBox2x2(const uint8_t* src, int srcWidth, int srcHeight, int srcPitch, uint8_t* dst,
                      int dstWidth, int dstHeight, int dstPitch) {
  for (int y = 0; y < dstHeight; ++y) {
    // Clamping to the last row lets an odd or single-row source still fill the destination: with
    // srcHeight 3, destination row 1 reads row 2 twice.
    const int y0 = 2 * y < srcHeight ? 2 * y : srcHeight - 1;
    const int y1 = 2 * y + 1 < srcHeight ? 2 * y + 1 : srcHeight - 1;
    const uint8_t* row0 = src + static_cast<size_t>(y0) * srcPitch;
    const uint8_t* row1 = src + static_cast<size_t>(y1) * srcPitch;
    uint8_t* out = dst + static_cast<size_t>(y) * dstPitch;
    for (int x = 0; x < dstWidth; ++x) {
      const int x0 = 2 * x < srcWidth ? 2 * x : srcWidth - 1;
      const int x1 = 2 * x + 1 < srcWidth ? 2 * x + 1 : srcWidth - 1;
      for (int c = 0; c < 4; ++c) {
        const int sum = row0[x0 * 4 + c] + row0[x1 * 4 + c] + row1[x0 * 4 + c] + row1[x1 * 4 + c];
        // Shifting the sum of four bytes right by 2 divides by 4 and drops the remainder, so 255,
        // 255, 255 and 254 give 254.
        out[x * 4 + c] = static_cast<uint8_t>(sum >> 2);
      }
    }
  }
}

// Each side halves, rounding down, until it reaches 1, and the other side keeps halving: 256 x 64
// gives 9 levels, ending 4x1, 2x1, 1x1.
int MipLevelCount(int width, int height) {
  int levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

// Same halving rule as MipLevelCount, so the last level is 1x1, and a level past the end stays
// 1x1.
PixelSize MipLevelSize(int width, int height, int level) {
  for (int i = 0; i < level; ++i) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  return {width, height};
}

void GraphicsDevice::SetupPresentParameters(const DisplaySettings& newSettings) {
  settings = newSettings;
  const PixelSize size = ComputeBackBufferSize(settings, desktopWidth, desktopHeight);
  backBufferWidth = size.width;
  backBufferHeight = size.height;
}

void GraphicsDevice::RequestReset(const DisplaySettings& newSettings) {
  resetRequested = true;
  SetupPresentParameters(newSettings);
}

bool GraphicsDevice::TakeResetFlag() {
  const bool reset = wasReset;
  wasReset = false;
  return reset;
}

// Flags 3 apply both the window style and its position and size; wasReset then stays set until
// TakeResetFlag reads it.
bool GraphicsDevice::PerformRequestedReset() {
  if (!resetRequested) return false;
  // There is no lost device to recover: a reset only switches the window.
  SetWindowMode(3);
  resetRequested = false;
  wasReset = true;
  return true;
}

bool GraphicsDevice::ReadPixels(int, int, int, int, uint8_t*) { return false; }

// ---- Which device ---------------------------------------------------------

namespace {
GraphicsDeviceFactory deviceFactory = nullptr;

// The recording device gets the desktop size at once, and its log is off so that a headless run
// keeps nothing frame after frame.
GraphicsDevice* MakeDefaultDevice() {
  const char* choice = std::getenv("OLVANI_GRAPHICS");
  if (choice && std::strcmp(choice, "null") == 0) {
    const PixelSize desktop = GetDesktopSize();
    RecordingDevice* device = new RecordingDevice(desktop.width, desktop.height);
    device->keepLog = false;
    return device;
  }
  return new GlDevice();
}
}  // namespace

// An installed factory takes precedence over the environment variable.
GraphicsDevice* CreatePlatformGraphicsDevice() {
  return deviceFactory ? deviceFactory() : MakeDefaultDevice();
}

void SetGraphicsDeviceFactory(GraphicsDeviceFactory factory) { deviceFactory = factory; }
