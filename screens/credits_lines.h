#pragma once
// The lines of the credits roll, built from the key and value lines of
// "credits.txt": "fs" sets the font size and "offs" an extra gap above the
// line being built, "txt" gives its text and completes it. Each line stands
// 2 x its size (plus its gap) below the one before; the first one that far
// below the bottom edge of the screen, so that the roll starts out of sight.
#include <vector>

#include "engine/platform/wstring.h"

class KeyValueList;

struct CreditsLine {
  WString text;
  float y = 0;  // below the text's origin, growing downwards
  float size = kDefaultSize;

  static constexpr float kDefaultSize = 12.0f;
};

// Keys are compared exactly; other keys are ignored, and "fs" or "offs"
// after the last "txt" are dropped. halfHeight is half the screen's height.
std::vector<CreditsLine> BuildCreditsLines(const KeyValueList& list, float halfHeight);

// Where the roll stands in one frame: the lines to draw and the index of the
// last line found above the top edge.
struct CreditsView {
  int firstVisible = 0;
  std::vector<int> drawn;
};

// Walks the lines from firstVisible with the roll at scroll s: a line whose
// y (s minus its own y) is above halfHeight + 20 has passed the top and moves
// firstVisible on; the walk stops at the first line still below the bottom
// edge (halfHeight + its size under the centre); the lines between are drawn.
CreditsView ViewCredits(const std::vector<CreditsLine>& lines, int firstVisible, float s, float halfHeight);

// Whether the frame starts the fade-out that ends the roll: once, when the
// last line has left the top edge. Until then no fade runs, so the roll
// fades in and takes every key and click to the end. One line never ends
// the roll: firstVisible is also 0 before anything has moved.
bool CreditsFadeDue(int firstVisible, int lineCount, bool fadeOutRunning);
