#include "gui/text_wrap.h"

#include "engine/render/font_manager.h"

namespace {

constexpr char16_t kLineBreak = u'\\';
// From the first character at or above this one on, a line may break
// before any character.
constexpr char16_t kFirstBreakAnywhere = 0x3000;

void SplitAtBackslashes(const WString& text, std::vector<WString>& lines) {
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(kLineBreak, start);
    if (end == WString::npos) {
      lines.push_back(text.substr(start));
      return;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The width of the text from `from` to its end, on one line.
float TailWidth(const WString& text, size_t from, float size) {
  FontManager* fonts = FontManager::instance;
  return fonts ? fonts->GetTextWidth(text.c_str() + from, size, false) : 0.0f;
}

// A greedy wrap over positions: p starts the current line, s is looked at,
// cand is the last break position that still fitted. A line's width is the
// width of the rest of the text from p less the width from s on, so that
// size steps ("^s") count as they are drawn.
void Wrap(const WString& text, std::vector<WString>& lines, float size, float maxWidth) {
  const size_t n = text.size();
  size_t p = 0, cand = 0, s = 0;
  bool anywhere = false;
  float rest = TailWidth(text, 0, size);
  for (;;) {
    const bool atEnd = s == n;
    const char16_t c = atEnd ? 0 : text[s];
    if (c >= kFirstBreakAnywhere) anywhere = true;
    const bool hard = atEnd || c == kLineBreak;
    if (hard || c == u' ' || anywhere) {
      const bool fits = rest - TailWidth(text, s, size) <= maxWidth;
      // A line takes at least one character unless a hard break ends it.
      if (!hard && (fits || s == p)) {
        cand = s;
      } else {
        const size_t brk = fits || cand <= p ? s : cand;
        lines.push_back(text.substr(p, brk - p));
        if (brk == n) return;
        // The space or backslash at the break goes; a character broken
        // before (CJK) opens the next line.
        p = text[brk] == u' ' || text[brk] == kLineBreak ? brk + 1 : brk;
        cand = p;
        rest = TailWidth(text, p, size);
        // A break at an earlier candidate leaves c for the new line, where
        // it is a break candidate again.
        if (brk < s) continue;
      }
    }
    ++s;
  }
}

}  // namespace

void SplitTextLines(const WString& text, std::vector<WString>& lines, float size, float maxWidth, bool wrap) {
  lines.clear();
  if (wrap) {
    Wrap(text, lines, size, maxWidth);
  } else {
    SplitAtBackslashes(text, lines);
  }
}
