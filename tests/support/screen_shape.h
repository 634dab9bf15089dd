#pragma once
// The five shapes of the screen the game runs on, for every test that sweeps
// them (window tests and headless ones alike): the aspect mode the App runs
// in and the window of its logical size, so that one pixel is one unit.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/renderer.h"

struct ScreenShape {
  const char* name;  // for test and frame names: "4x3", "3x2", "15x9", "16x9", "16x10"
  AspectMode aspect;
  int width, height;
};
inline constexpr ScreenShape kShape4x3{"4x3", 0, 1024, 768};
inline constexpr ScreenShape kShape3x2{"3x2", 1, 1080, 720};
inline constexpr ScreenShape kShape15x9{"15x9", 2, 1280, 768};
inline constexpr ScreenShape kShape16x9{"16x9", 3, 1280, 720};
inline constexpr ScreenShape kShape16x10{"16x10", 4, 1280, 800};
// Every shape, in aspect-mode order: for INSTANTIATE_TEST_SUITE_P with
// ::testing::ValuesIn(kEveryShape) and ShapeName.
inline constexpr ScreenShape kEveryShape[] = {kShape4x3, kShape3x2, kShape15x9, kShape16x9, kShape16x10};

inline std::ostream& operator<<(std::ostream& out, const ScreenShape& shape) { return out << shape.name; }
// The shape's name as the name of a test's parameter ("Shapes/ScreenTourTest.X/3x2").
inline std::string ShapeName(const ::testing::TestParamInfo<ScreenShape>& info) { return info.param.name; }
