#pragma once
// A renderer over a recording device with a chosen desktop, set up as the
// program does it (aspect mode, Init).
#include <gtest/gtest.h>

#include "engine/platform/null/recording_device.h"
#include "engine/render/renderer.h"

class RendererTest : public ::testing::Test {
 protected:
  static inline int desktopWidth = 1920;
  static inline int desktopHeight = 1080;
  static GraphicsDevice* MakeDevice() { return new RecordingDevice(desktopWidth, desktopHeight); }

  // Makes the renderer for this desktop in this mode, windowed, and clears
  // the log of the set-up calls.
  void Start(AspectMode mode, int deskW = 1920, int deskH = 1080) {
    desktopWidth = deskW;
    desktopHeight = deskH;
    SetGraphicsDeviceFactory(MakeDevice);
    Renderer::Create();
    renderer = Renderer::instance;
    device = static_cast<RecordingDevice*>(renderer->GetGraphicsDevice());
    renderer->SetAspectMode(mode);
    ASSERT_TRUE(renderer->Init(false));
    device->ClearLog();
  }
  void SetUp() override { Start(2); }
  void TearDown() override {
    if (renderer) {
      renderer->ReleaseDevice();
      delete renderer;
    }
    SetGraphicsDeviceFactory(nullptr);
  }

  Renderer* renderer = nullptr;
  RecordingDevice* device = nullptr;
};
