#include <gtest/gtest.h>

#include <string>

#include "engine/platform/gl/gl_device.h"
#include "engine/platform/platform.h"
#include "engine/platform/utf.h"

namespace {
std::string shownText;
bool shownQuestion = true;
bool RecordBox(const WString& text, bool question) {
  shownText = Utf16ToUtf8(text);
  shownQuestion = question;
  return true;
}
}  // namespace

TEST(DeviceFailure, NoContextShowsTheFixedErrorBoxAndFails) {
  SetMessageBoxHandler(RecordBox);
  GlDevice device;  // no video, no window: nothing to draw into
  EXPECT_EQ(device.desktopWidth, 1024);
  EXPECT_FALSE(device.CreateDevice(DisplaySettings{false, false, 1280, 720}));
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(shownText, DeviceFailureText);
  EXPECT_FALSE(shownQuestion);
  // What is missing here: OpenGL 3.3 and its driver, not DirectX.
  EXPECT_NE(shownText.find("OpenGL 3.3"), std::string::npos) << shownText;
  EXPECT_NE(shownText.find("graphics driver"), std::string::npos) << shownText;
  EXPECT_EQ(shownText.find("Direct"), std::string::npos) << shownText;
  // Everything after a failed creation is a harmless no-op.
  device.Clear(0);
  EXPECT_EQ(device.CreateTexture(DeviceTextureInfo{4, 4, true, false}, nullptr), 0u);
  EXPECT_FALSE(device.Present());
}
