#include "gui/gui_tile_pic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"

namespace {

constexpr float kThird = 0.33333334f;
// The most quads one draw of a frame may cost, far above any real frame. A
// frame of more repeated pieces is drawn stretched instead, so that a damaged
// layout cannot ask for millions of quads a frame.
constexpr int kMaxQuads = 4096;

// The grid of one frame: outer edges, piece size, texture thirds, and how
// many whole pieces cover each side.
struct TileGrid {
  float x0, y0, x1, y1;  // y1 the top edge, y0 the bottom
  float pw, ph;
  float u0, v0, u1, v1, uA, uB, vA, vB;
  int nx, ny;
};

// Past kMaxQuads the count no longer matters: the frame is then stretched.
int PiecesAcross(float length, float piece) {
  return TruncateToInt(std::min(std::ceil(std::fabs(length) / piece), static_cast<float>(kMaxQuads + 1)));
}

// The quads of a frame of repeated edges: the corners, the edge pieces and
// the centre, one stretched piece or whole pieces across the inner area.
int64_t RepeatedQuads(const TileGrid& g, bool repeatedCentre) {
  const int64_t across = std::max(g.nx - 2, 0), down = std::max(g.ny - 2, 0);
  return 4 + 2 * across + 2 * down + (repeatedCentre ? across * down : 1);
}

// The quads of a frame, laid out once and drawn again while nothing they
// depend on changes.
using Quads = std::vector<Vertex>;

void Piece(Quads& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t c) {
  const float uv[4] = {u0, v0, u1, v1};
  out.resize(out.size() + 4);
  Renderer::QuadVertices(&out[out.size() - 4], Rect(x0, y0, x1, y1), uv, c);
}

void LayCentre(Quads& out, const TileGrid& g, bool repeated, uint32_t c) {
  if (!repeated) {
    Piece(out, g.x0 + g.pw, g.y1 - g.ph, g.x1 - g.pw, g.y0 + g.ph, g.uA, g.vA, g.uB, g.vB, c);
    return;
  }
  // Whole pieces from the top-left inner corner; the last row and column
  // may reach under the edges, which are drawn over them.
  for (int row = 2; row <= g.ny - 1; ++row) {
    for (int col = 2; col <= g.nx - 1; ++col) {
      Piece(out, g.x0 + (col - 1) * g.pw, g.y1 - (row - 1) * g.ph, g.x0 + col * g.pw, g.y1 - row * g.ph, g.uA, g.vA,
            g.uB, g.vB, c);
    }
  }
}

void LayStretchedEdges(Quads& out, const TileGrid& g, uint32_t c) {
  Piece(out, g.x0 + g.pw, g.y1, g.x1 - g.pw, g.y1 - g.ph, g.uA, g.v0, g.uB, g.vA, c);  // top
  Piece(out, g.x0, g.y1 - g.ph, g.x0 + g.pw, g.y0 + g.ph, g.u0, g.vA, g.uA, g.vB, c);  // left
  Piece(out, g.x1 - g.pw, g.y1 - g.ph, g.x1, g.y0 + g.ph, g.uB, g.vA, g.u1, g.vB, c);  // right
  Piece(out, g.x0 + g.pw, g.y0 + g.ph, g.x1 - g.pw, g.y0, g.uA, g.vB, g.uB, g.v1, c);  // bottom
}

void LayRepeatedEdges(Quads& out, const TileGrid& g, uint32_t c) {
  for (int col = 2; col <= g.nx - 1; ++col) {
    Piece(out, g.x0 + (col - 1) * g.pw, g.y1, g.x0 + col * g.pw, g.y1 - g.ph, g.uA, g.v0, g.uB, g.vA, c);
  }
  for (int row = 2; row <= g.ny - 1; ++row) {
    Piece(out, g.x0, g.y1 - (row - 1) * g.ph, g.x0 + g.pw, g.y1 - row * g.ph, g.u0, g.vA, g.uA, g.vB, c);
  }
  for (int row = 2; row <= g.ny - 1; ++row) {
    Piece(out, g.x1 - g.pw, g.y1 - (row - 1) * g.ph, g.x1, g.y1 - row * g.ph, g.uB, g.vA, g.u1, g.vB, c);
  }
  for (int col = 2; col <= g.nx - 1; ++col) {
    Piece(out, g.x0 + (col - 1) * g.pw, g.y0 + g.ph, g.x0 + col * g.pw, g.y0, g.uA, g.vB, g.uB, g.v1, c);
  }
}

void LayCorners(Quads& out, const TileGrid& g, uint32_t c) {
  Piece(out, g.x0, g.y1, g.x0 + g.pw, g.y1 - g.ph, g.u0, g.v0, g.uA, g.vA, c);
  Piece(out, g.x1 - g.pw, g.y1, g.x1, g.y1 - g.ph, g.uB, g.v0, g.u1, g.vA, c);
  Piece(out, g.x0, g.y0 + g.ph, g.x0 + g.pw, g.y0, g.u0, g.vB, g.uA, g.v1, c);
  Piece(out, g.x1 - g.pw, g.y0 + g.ph, g.x1, g.y0, g.uB, g.vB, g.u1, g.v1, c);
}

}  // namespace

GUITilePic::GUITilePic(int id, float x, float y, float w, float h, int mode, Sprite* s)
    : GUIPic(id, x, y, w, h, s), tileMode(mode) {
  UpdatesOnlyChangers<GUITilePic>();
  type = GUIControlType::TilePic;
}

bool GUITilePic::FrameKey::operator==(const FrameKey& o) const {
  return sprite == o.sprite && tileMode == o.tileMode && SameBits(rect.x0, o.rect.x0) &&
         SameBits(rect.y0, o.rect.y0) && SameBits(rect.x1, o.rect.x1) && SameBits(rect.y1, o.rect.y1) &&
         SameBits(scale, o.scale) && SameBits(u0, o.u0) && SameBits(v0, o.v0) && SameBits(u1, o.u1) &&
         SameBits(v1, o.v1) && SameBits(width, o.width) && SameBits(height, o.height);
}

GUITilePic::FrameKey GUITilePic::KeyNow() const {
  return FrameKey{rect, scale, tileMode, sprite, sprite->u0, sprite->v0, sprite->u1, sprite->v1, sprite->width,
                  sprite->height};
}

void GUITilePic::Draw() {
  if (!sprite || GetAlpha() == 0) return;
  const FrameKey key = KeyNow();
  if (!laidOut || !(key == laidKey)) {
    LayOut(key);
  } else if (laidColour != color) {
    Recolour();
  }
  if (quads.empty()) return;
  Renderer* r = Renderer::instance;
  r->SetTexture(sprite->texture);
  r->DrawQuads(quads.data(), static_cast<int>(quads.size() / 4));
}

void GUITilePic::Recolour() {
  laidColour = color;
  for (Vertex& v : quads) v.colour = color;
}

void GUITilePic::LayOut(const FrameKey& key) {
  laidKey = key;
  laidColour = color;
  laidOut = true;
  quads.clear();
  TileGrid g;
  g.pw = sprite->width * kThird;
  g.ph = sprite->height * kThird;
  // A sprite without size (an atlas entry cut short) would divide by zero.
  if (!(g.pw >= 1.0f) || !(g.ph >= 1.0f)) return;
  g.u0 = sprite->u0, g.v0 = sprite->v0, g.u1 = sprite->u1, g.v1 = sprite->v1;
  const float du = std::fabs(g.u0 - g.u1) * kThird;
  const float dv = std::fabs(g.v0 - g.v1) * kThird;
  g.uA = g.u0 + du, g.uB = g.u1 - du, g.vA = g.v0 + dv, g.vB = g.v1 - dv;
  Rect frame = rect;
  if (scale != 1.0f) {
    frame = Rect(rect.GetCenter(), std::fabs(rect.x0 - rect.x1) * scale, -std::fabs(rect.y0 - rect.y1) * scale);
  }
  g.x0 = frame.x0, g.y0 = frame.y0, g.x1 = frame.x1, g.y1 = frame.y1;
  // Only repeated pieces need counting.
  bool repeated = tileMode != 0;
  g.nx = repeated ? PiecesAcross(g.x0 - g.x1, g.pw) : 0;
  g.ny = repeated ? PiecesAcross(g.y0 - g.y1, g.ph) : 0;
  if (repeated && RepeatedQuads(g, tileMode == 3) > kMaxQuads) repeated = false;

  LayCentre(quads, g, repeated && tileMode == 3, color);
  if (!repeated) {
    LayStretchedEdges(quads, g, color);
  } else {
    LayRepeatedEdges(quads, g, color);
  }
  LayCorners(quads, g, color);
}
