/*
 * Builds a content tree one file at a time under a temporary folder. Every write lands under
 * "content/". String files pass through Utf16File, and pictures are encoded as PNG by TestPng from
 * a buffer of one repeated pixel.
 */
#include "support/screen_content.h"

#include <vector>

#include "support/texture_fixture.h"
#include "support/utf16_file.h"

void ScreenContent::CopySource(const std::string& relative) {
  const std::string bytes = ReadWholeFile(std::string(OLVANI_SOURCE_DIR) + "/content/" + relative);
  // rfind at position 0 can only match at the start, so this is a prefix test. "strings/menu.txt"
  // is converted, while "data/strings/x.txt" is copied as it is.
  if (relative.rfind("strings/", 0) == 0) {
    Write(relative, Utf16File(bytes));
  } else {
    Write(relative, bytes);
  }
}

void ScreenContent::Strings(const std::string& file, const std::string& utf8Lines) {
  Write("strings/" + file, Utf16File(utf8Lines));
}

void ScreenContent::Write(const std::string& relative, const std::string& bytes) {
  folder_.Write("content/" + relative, bytes);
}

void ScreenContent::Picture(const std::string& name, int width, int height, uint32_t argb) {
  std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
  // Each pixel's four bytes take argb's bytes lowest first. So the buffer holds blue, green, red,
  // alpha in that order, as its name says.
  for (size_t i = 0; i < bgra.size(); i += 4)
    for (int c = 0; c < 4; ++c) bgra[i + c] = static_cast<uint8_t>(argb >> (8 * c));
  const std::vector<uint8_t> png = TestPng(bgra, uint32_t(width), uint32_t(height));
  Write("pictures/" + name + ".png", std::string(png.begin(), png.end()));
}
