#pragma once
// Window tests draw into the main window's back buffer as into a screen of a
// known size. The game narrows a window that would not leave room for the
// desktop's bars, so on a small X screen a test would draw part of its frame
// and check only that part: each window test checks the size first.
#include <gtest/gtest.h>

// Success when the renderer's back buffer is width x height; otherwise a
// failure naming both sizes, the desktop's and the X screen a test needs.
::testing::AssertionResult BackBufferIs(int width, int height);
