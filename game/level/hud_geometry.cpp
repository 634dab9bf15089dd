/*
 * Layout and progression arithmetic for the in-game screen. Each function takes sizes, an index
 * and the screen shape (wide or 4:3) and returns a position, a step or the next level, and keeps
 * no state between calls. CrownFraction's f is meant for CrownCentre only when it returns true,
 * and HintExtent's result is the extent HintCentre takes.
 */
#include "game/level/hud_geometry.h"

#include <algorithm>
#include <cmath>

#include "game/level/comic_numbers.h"
#include "game/world/object_box.h"

// Wide screens put i 0..2 on the left edge and 3..5 on the right. The 4:3 row places i by its
// offset from 3: with bw 64, i=0 starts at x -240, i=2 ends at -48 and i=3 starts at 48, leaving
// the 96 gap between the groups.
Rect BonusButtonRect(int i, bool wide, float bw, float bh, float halfW, float halfH) {
  float x = 0, y = 0;
  if (wide) {
    x = i < 3 ? -halfW - 6 : halfW - bw + 6;
    // 2 - i % 3 gives i 2 and 5 the base y -halfH + 48, and gives i 0 and 3 two button heights
    // more.
    y = static_cast<float>(2 - i % 3) * bh - halfH + 48;
  } else {
    x = static_cast<float>(i - 3) * bw + (i < 3 ? -48.0f : 48.0f);
    y = -halfH - 10;
  }
  return Rect(x, y, x + bw, y + bh);
}

Point BonusTimerCorner(int i, bool wide, const Rect& button, float bw, float bh, float ph) {
  // A left-side button (i < 3) gets its timer one button width to its right, and a right-side one
  // gets it one width to its left.
  if (wide) return Point{i < 3 ? button.x0 + bw : button.x0 - bw, button.y0 + bh / 2 + ph / 2};
  return Point{button.x0, button.y0 + bh + ph / 2};
}

bool CrownFraction(float limitSeconds, float fullSeconds, float& f) {
  // Written as a negation so that zero, negative and NaN lengths all return false and leave f
  // untouched.
  if (!(fullSeconds > 0)) return false;
  // Maps 0..full onto 0.01..0.99. With a full time of 120, a limit of 60 gives 0.5, a limit of 0
  // gives 0.01 and a limit of 120 gives 0.99.
  f = limitSeconds * 0.98f / fullSeconds + 0.01f;
  return true;
}

Point CrownCentre(bool wide, const Rect& bar, float f, float offset) {
  const Point size = bar.GetSize();
  if (wide) return Point{bar.x0 + offset, bar.y0 - size.y * f};
  return Point{bar.x1 - size.x * f, bar.y0 - offset};
}

QuestEntryRects QuestEntryPlace(bool wide, bool withIcon, int j, int n, float right, float top) {
  QuestEntryRects r;
  if (wide) {
    // Each entry sits 62 below the previous one, so entry 2 is 124 under top.
    const float q = top - 62.0f * static_cast<float>(j);
    // Texts are made lower edge first.
    if (withIcon) {
      r.icon = Rect(right - 85, q - 13, right - 53, q - 45);
      r.text = Rect(right - 51, q - 56, right - 8, q - 1);
    } else {
      r.icon = Rect(right - 73, q - 13, right - 41, q - 45);
      r.text = Rect(right - 92, q - 56, right + 8, q - 1);
    }
    return r;
  }
  // Entry n has d 0 and stands at the right; each older entry moves 73 further left.
  const float d = 73.0f * static_cast<float>(n - j);
  if (withIcon) {
    r.icon = Rect(Point{right - 77 - d, top - 28}, 48, 48);
    r.text = Rect(Point{right - 30 - d, top - 29}, 42, -55);
  } else {
    r.icon = Rect(Point{right - 56 - d, top - 28}, 64, 64);
    r.text = Rect(Point{right - 42 - d, top - 29}, 100, -55);
  }
  return r;
}

Point FreeWorkerCentre(int i, int k, const Point& anchor, float w, float h) {
  // Float division: in whole numbers the first icon of two would sit at 0.
  const float step = static_cast<float>(2 * i - k + 1) / static_cast<float>(k);
  // With k=3 the steps are -2/3, 0 and 2/3 of w, which centres the row on anchor.x.
  return Point{anchor.x + step * w, anchor.y + 8 + h};
}

Point ClampWorkerRowAnchor(const Point& p, bool wide, float halfH, float iconH) {
  const float margin = wide ? 10.0f : 52.0f;
  // Only lowers the anchor. With halfH 384, a wide screen and a 40-high icon, any y above 314
  // becomes 314.
  return Point{p.x, std::min(p.y, halfH - margin - 1.5f * iconH)};
}

int32_t ScoreStep(int32_t target, int32_t shown, float frameMs) {
  // A zero-length frame still moves the score by 1.
  if (frameMs == 0) return 1;
  // A 16.7 ms frame gives divisor 11, so a gap of 1100 moves 100 per frame. A target at or below
  // the shown score also gives a step of 1.
  const int32_t divisor = std::max(1, TruncateToInt(frameMs * 0.7f));
  return std::max(1, (target - shown) / divisor);
}

namespace {

// The first of a and b that is at least 10, else c when it is above 10,
// else |d|; then within 64..96.
float ExtentSide(float a, float b, float c, float d) {
  float side = std::fabs(d);
  if (a >= 10) {
    side = a;
  } else if (b >= 10) {
    side = b;
  } else if (c > 10) {
    side = c;
  }
  return std::clamp(side, 64.0f, 96.0f);
}

}  // namespace

Point HintExtent(const ObjectBox& box) {
  const Point* c = box.corners;
  // x tries the box's horizontal edge deltas before its vertical ones, and y does the reverse. For
  // example, c[1].x - c[0].x = 120 gives an x extent of 96 after clamping.
  return Point{ExtentSide(c[1].x - c[0].x, c[1].x - c[2].x, c[0].y - c[1].y, c[1].y - c[2].y),
               ExtentSide(c[1].y - c[2].y, c[0].y - c[1].y, c[1].x - c[0].x, c[1].x - c[2].x)};
}

Point HintCentre(const ObjectBox& box, const Point& extent, float popupW, float popupH, float z) {
  // With popupW 200, extent.x 80 and z 1, the centre lies 116 right of box.x.
  return Point{box.x + (popupW / 2 + extent.x / 2 - 24) * z, box.y + (popupH / 2 + extent.y / 2 - 12) * z};
}

int32_t NextLevelNum(int32_t level) {
  switch (level) {
    case 5:
      return 11;
    case 11:
      return 6;
    case 10:
      return kStageOver;
    default:
      return level + 1;
  }
}

LevelFollower FollowerAfterFade(int32_t stage, int32_t levelNum) {
  LevelFollower follower;
  // Level 0 leads to the map whatever the stage is.
  if (levelNum == 0) {
    follower.screen = AfterLevel::Map;
    return follower;
  }
  // Past the stage's last level its closing page; before a level, the page
  // that comes before it (if any), then the level.
  const bool stageOver = levelNum == kStageOver;
  const int comic = stageOver ? StageEndComic(stage) : ComicBeforeLevel(stage, levelNum);
  if (comic != kNoComic) {
    follower.screen = AfterLevel::Comic;
    follower.comic = comic;
    follower.comicThenGame = !stageOver;
  }
  // When there is no page, the default Level stands; this also holds past the stage's last level.
  return follower;
}
