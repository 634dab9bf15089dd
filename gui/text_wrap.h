#pragma once
// How a text control cuts its text into lines. A backslash always ends a
// line. With wrap, lines are also broken greedily at spaces so that each
// fits the width, measured in the current font (the caller selects it);
// from the first character at U+3000 or above on (CJK scripts have no
// spaces), a line may break before any character. A single word wider than
// the width stays whole on its own line.
#include <vector>

#include "engine/platform/wstring.h"

// Fills lines (emptied first). An empty text gives one empty line, and a
// text ending in a backslash an empty last line, with or without wrap.
void SplitTextLines(const WString& text, std::vector<WString>& lines, float size, float maxWidth, bool wrap);
