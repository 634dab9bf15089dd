#pragma once
// A small in-memory font on a 256 x 256 glyph texture, for text tests.
// Every glyph is 32 pixels high (a line of 2 x size units drawn 8 x size per
// 32 pixels); widths in pixels: A and W 32, B H x g c _ 16, i ! ^ \ 8, digits
// 16, the CJK character U+4E00 16, space 8 (doubled at load to 16). g hangs 4
// pixels lower (yOffset 4). There is no glyph for 'Z'.
#include "engine/render/bmf_file.h"

constexpr int kTestFontTexture = 256;
constexpr char kTestFontTextureName[] = "testfont_glyphs";

BmfFile MakeTestFont();
