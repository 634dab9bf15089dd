/*
 * Builds the credits lines once with absolute offsets, then picks the visible lines for each frame
 * from the scroll value. The index of the first visible line carries from one frame to the next,
 * so each walk starts where the last one left off.
 */
#include "screens/credits_lines.h"

#include "engine/data/key_value_list.h"
#include "engine/data/numbers.h"
#include "engine/data/text_utils.h"

namespace {

constexpr float kTopMargin = 20.0f;  // a line counts as gone this far above the top edge

}  // namespace

std::vector<CreditsLine> BuildCreditsLines(const KeyValueList& list, float halfHeight) {
  std::vector<CreditsLine> lines;
  // With halfHeight 384 and size 12, the first line lands at 384 + 24 = 408, which is below the
  // bottom edge.
  float running = halfHeight;
  CreditsLine line;
  float gap = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    const WString& key = list.keys[size_t(i)];
    const WString& value = list.GetValue(i);
    if (key == u"txt") {
      line.text = value;
      running += 2.0f * line.size + gap;
      line.y = running;
      lines.push_back(line);
      // The reset restores the default size, so an fs applies only to the next txt.
      line = CreditsLine();
      gap = 0;
    } else if (key == u"fs") {
      line.size = ParseFloat(Narrow(value));
    } else if (key == u"offs") {
      gap = ParseFloat(Narrow(value));
    }
  }
  return lines;
}

CreditsView ViewCredits(const std::vector<CreditsLine>& lines, int firstVisible, float s, float halfHeight) {
  CreditsView view;
  view.firstVisible = firstVisible;
  // A negative firstVisible starts the walk at 0 but is returned unchanged unless a line has
  // passed the top.
  for (int i = firstVisible < 0 ? 0 : firstVisible; i < static_cast<int>(lines.size()); ++i) {
    const CreditsLine& line = lines[size_t(i)];
    const float y = s - line.y;
    // Lines lie further down in file order, so the first line still below the bottom edge ends the
    // walk.
    if (y < -halfHeight - line.size) break;
    if (y > halfHeight + kTopMargin) {
      view.firstVisible = i;
      continue;
    }
    view.drawn.push_back(i);
  }
  return view;
}

bool CreditsFadeDue(int firstVisible, int lineCount, bool fadeOutRunning) {
  return lineCount >= 2 && firstVisible == lineCount - 1 && !fadeOutRunning;
}
