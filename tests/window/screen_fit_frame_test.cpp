// The screens that were laid out for the 1280-wide screens, as a player sees
// them on each of the five shapes through the real OpenGL device: the castle
// with everything bought, the market's tabs at both ends of their strips and
// the achievements at the top and the end of their column, reached by the
// screen tour (support/screen_tour.h). The frames are left as
// fit_<stop>_<shape>.png (fit_castle_everything_4x3.png,
// fit_market_castle_end_3x2.png), to be looked at side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/graphics_device.h"
#include "engine/render/renderer.h"
#include "screens/screen_state.h"
#include "support/app_window_test.h"
#include "support/screen_tour.h"

namespace {

const char* const kStops[] = {"castle/everything", "market/workshop",      "market/workshop/end",
                              "market/storehouses", "market/storehouses/end", "market/castle",
                              "market/castle/end",  "market/gardens",       "market/gardens/end",
                              "achievements",       "achievements/end"};

// "market/castle/end" as "market_castle_end".
std::string FrameName(std::string stop) {
  std::replace(stop.begin(), stop.end(), '/', '_');
  std::replace(stop.begin(), stop.end(), ' ', '_');
  return stop;
}

class ScreenFitFrameTest : public AppWindowTest, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  void TearDown() override {
    UnlockAll = false;
    ReturnedFromComic = false;
    AppWindowTest::TearDown();
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFitFrameTest, ::testing::ValuesIn(kEveryShape), ShapeName);

TEST_P(ScreenFitFrameTest, TheCastleTheMarketAndTheAchievementsAreLeftAsFrames) {
  OpenWindow(GetParam());
  if (IsSkipped() || HasFatalFailure()) return;
  Tour tour(*driver);
  ASSERT_TRUE(tour.Boot(GetParam().aspect));
  const GraphicsDevice* device = Renderer::instance->GetGraphicsDevice();
  const int width = device->backBufferWidth, height = device->backBufferHeight;
  int saved = 0;
  for (const TourStop& stop : EveryStop()) {
    if (std::find(std::begin(kStops), std::end(kStops), stop.name) == std::end(kStops) || !tour.Reach(stop)) continue;
    saved += !driver->SaveFrame("fit_" + FrameName(stop.name) + "_" + GetParam().name, width, height).empty();
  }
  EXPECT_EQ(saved, int(std::size(kStops)));
}
