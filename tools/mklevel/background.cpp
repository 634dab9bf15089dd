/*
 * Builds a level's background SVG by reading the land template and splicing three generated layers
 * (water, scattered ground detail, roads) in just before its closing tag. World points centre on
 * the origin with y up, and ToSvg moves them into picture coordinates. Road curves come from Bend,
 * which depends only on an edge's two ends, and Clear calls the same Bend, so scattered detail
 * keeps off the roads as they are drawn. The scatter generator is seeded from the recipe, so the
 * same recipe gives the same picture.
 */
#include "background.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Half the picture's size: world x -640..640 and y 384..-384 become picture x 0..1280 and y
// 0..768.
constexpr float kHalfW = 640, kHalfH = 384;

struct P {
  float x, y;
};

// World to picture: the origin moves to the top-left corner and y turns down.
P ToSvg(float x, float y) { return {x + kHalfW, kHalfH - y}; }

// One decimal keeps the SVG short: 12.345 is written as "12.3".
std::string F(float v) {
  char buffer[32];
  snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// A small generator of our own, so that a layout depends only on the seed.
class Scatter {
 public:
  // The seed is scrambled by an odd multiplier before use; seed 0 starts the state at 1.
  explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  float Next() {
    // A step that wraps modulo 2^32; the top 24 bits over 2^24 give [0, 1), and 24 bits fit a
    // float exactly, so the result never rounds up to 1.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }

 private:
  uint32_t state_;
};

// The projection t is clamped to 0..1 so the nearest point stays on the segment: a=(0,0),
// b=(10,0), p=(15,3) gives t=1.5, clamped to 1, distance to (10,0) is 5.83. A zero-length segment
// measures to a.
float SegmentDistance(P p, P a, P b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::fmax(0.0f, std::fmin(1.0f, t));
  const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// The low 32 bits of a float's whole part. The products the bends hash
// reach 1e12, past what converts to uint32_t defined; through 64 bits they
// wrap as x86-64 wrapped them, so the drawn backgrounds stay as they were.
uint32_t Low32(float v) { return static_cast<uint32_t>(static_cast<int64_t>(v)); }

// The bend of a road: a control point off the middle of the segment, on a
// side and by an amount that the pair of ends decides.
P Bend(P a, P b) {
  const float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Ends closer than one pixel stay straight, which also keeps len out of the divisions below.
  if (len < 1) return {mx, my};
  uint32_t h = Low32(a.x * 73856093.0f) ^ Low32(a.y * 19349663.0f) ^ Low32(b.x * 83492791.0f) ^
               Low32(b.y * 2654435761.0f);
  h = h * 1103515245u + 12345u;
  // The hash picks -0.5..0.499, scaled by 0.16 and the length capped at 300: a 100-pixel segment
  // with pick 0.25 bends 4 px, and no bend exceeds 24 px.
  const float amount = (static_cast<float>((h >> 8) % 1000) / 1000.0f - 0.5f) * 0.16f * std::fmin(len, 300.0f);
  // (-dy, dx) / len is the unit normal, so the sign of amount chooses the side.
  return {mx - dy / len * amount, my + dx / len * amount};
}

// Points are x,y pairs; each inner point becomes a quadratic control whose curve ends midway to
// the next point, so pieces join smoothly. Three points give M p0 Q p1 mid(p1,p2) L p2.
std::string RiverPath(const Water& w) {
  std::string d;
  const size_t n = w.points.size() / 2;
  auto at = [&](size_t i) { return ToSvg(w.points[2 * i], w.points[2 * i + 1]); };
  const P first = at(0);
  d = "M" + F(first.x) + " " + F(first.y);
  for (size_t i = 1; i + 1 < n; ++i) {
    const P c = at(i), next = at(i + 1);
    d += " Q" + F(c.x) + " " + F(c.y) + " " + F((c.x + next.x) / 2) + " " + F((c.y + next.y) / 2);
  }
  const P last = at(n - 1);
  d += " L" + F(last.x) + " " + F(last.y);
  return d;
}

std::string WaterLayer(const Land& land, const std::vector<Water>& water) {
  std::string out = "  <!-- water -->\n";
  for (const Water& w : water) {
    // A river is stroked three times on one path: the edge colour 10 wider, so 5 px shows on each
    // side, then the fill, then a dashed shine shifted up-left by a share of the width.
    if (w.river) {
      const std::string d = RiverPath(w);
      out += "  <path d=\"" + d + "\" fill=\"none\" stroke=\"" + land.waterEdge + "\" stroke-width=\"" + F(w.width + 10) +
             "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
      out += "  <path d=\"" + d + "\" fill=\"none\" stroke=\"" + land.waterFill + "\" stroke-width=\"" + F(w.width) +
             "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
      out += "  <path d=\"" + d + "\" fill=\"none\" stroke=\"" + land.waterShine + "\" stroke-width=\"4\" stroke-dasharray=\"40 70\"" +
             " stroke-linecap=\"round\" transform=\"translate(" + F(-w.width * 0.2f) + " " + F(-w.width * 0.15f) + ")\"/>\n";
    } else {
      // A lake's points hold its centre followed by its radii rx and ry.
      const P c = ToSvg(w.points[0], w.points[1]);
      const float rx = w.points[2], ry = w.points[3];
      out += "  <ellipse cx=\"" + F(c.x) + "\" cy=\"" + F(c.y) + "\" rx=\"" + F(rx) + "\" ry=\"" + F(ry) + "\" fill=\"" +
             land.waterFill + "\" stroke=\"" + land.waterEdge + "\" stroke-width=\"5\"/>\n";
      out += "  <path d=\"M" + F(c.x - rx * 0.5f) + " " + F(c.y - ry * 0.15f) + " Q" + F(c.x - rx * 0.15f) + " " +
             F(c.y - ry * 0.35f) + " " + F(c.x + rx * 0.2f) + " " + F(c.y - ry * 0.15f) + " M" + F(c.x - rx * 0.1f) + " " +
             F(c.y + ry * 0.3f) + " Q" + F(c.x + rx * 0.2f) + " " + F(c.y + ry * 0.15f) + " " + F(c.x + rx * 0.5f) + " " +
             F(c.y + ry * 0.3f) + "\" fill=\"none\" stroke=\"" + land.waterShine + "\" stroke-width=\"4\" stroke-linecap=\"round\"/>\n";
    }
  }
  return out;
}

std::string RoadLayer(const Land& land, const std::vector<RoadEdge>& edges) {
  std::string d;
  for (const RoadEdge& e : edges) {
    // Every edge joins one path, so the fill stroke covers the edge stroke at crossings and
    // junctions show no seams.
    const P a = ToSvg(e.a->x, e.a->y), b = ToSvg(e.b->x, e.b->y), c = Bend(a, b);
    d += "M" + F(a.x) + " " + F(a.y) + " Q" + F(c.x) + " " + F(c.y) + " " + F(b.x) + " " + F(b.y) + " ";
  }
  // Without edges the road layer, its heading comment included, is left out.
  if (d.empty()) return "";
  std::string out = "  <!-- roads along every link -->\n";
  out += "  <path d=\"" + d + "\" fill=\"none\" stroke=\"" + land.roadEdge + "\" stroke-width=\"" + F(land.roadWidth + 7) +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
  out += "  <path d=\"" + d + "\" fill=\"none\" stroke=\"" + land.roadFill + "\" stroke-width=\"" + F(land.roadWidth) +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
  out += "  <path d=\"" + d + "\" fill=\"none\" stroke=\"" + land.roadEdge + "\" stroke-width=\"3\" stroke-dasharray=\"8 38\"" +
         " stroke-linecap=\"round\" opacity=\"0.45\"/>\n";
  return out;
}

bool Clear(P p, const Land& land, const LevelRecipe& recipe, const std::vector<RoadEdge>& edges,
           const std::vector<const Placed*>& objects, const std::vector<P>& placed) {
  // Rejects spots off the picture's border margins or above land.top plus 12.
  if (p.y < land.top + 12 || p.y > 2 * kHalfH - 10 || p.x < 10 || p.x > 2 * kHalfW - 10) return false;
  for (const RoadEdge& e : edges) {
    const P a = ToSvg(e.a->x, e.a->y), b = ToSvg(e.b->x, e.b->y), c = Bend(a, b);
    // The curve is checked as the two legs from each end to its control point, with 16 px beyond
    // the road's half width.
    if (SegmentDistance(p, a, c) < land.roadWidth / 2 + 16 || SegmentDistance(p, c, b) < land.roadWidth / 2 + 16) return false;
  }
  for (const Water& w : recipe.water) {
    if (w.river) {
      // Each straight leg between consecutive river points is checked, with 20 px beyond half the
      // river's width.
      for (size_t i = 0; i + 3 < w.points.size(); i += 2) {
        if (SegmentDistance(p, ToSvg(w.points[i], w.points[i + 1]), ToSvg(w.points[i + 2], w.points[i + 3])) < w.width / 2 + 20) return false;
      }
    } else {
      const P c = ToSvg(w.points[0], w.points[1]);
      // Radii grow by 14 px; with rx = ry = 50 a spot 60 px right gives (60/64)^2 = 0.88 < 1 and
      // is rejected.
      const float ex = (p.x - c.x) / (w.points[2] + 14), ey = (p.y - c.y) / (w.points[3] + 14);
      if (ex * ex + ey * ey < 1) return false;
    }
  }
  for (const Placed* o : objects) {
    // These roles never block; others block a box of their half sizes plus 6, the half width taken
    // as an absolute value.
    if (o->role == Placed::Background || o->role == Placed::Road || o->role == Placed::Helper || o->role == Placed::Fog) continue;
    const P c = ToSvg(o->x, o->y);
    if (std::fabs(p.x - c.x) < std::fabs(o->hw) + 6 && std::fabs(p.y - c.y) < o->hh + 6) return false;
  }
  for (const P& q : placed) {
    // Earlier detail blocks a 22 by 16 box around itself, so pieces do not overlap.
    if (std::fabs(p.x - q.x) < 22 && std::fabs(p.y - q.y) < 16) return false;
  }
  return true;
}

std::string ScatterLayer(const Land& land, const LevelRecipe& recipe, const std::vector<RoadEdge>& edges,
                         const std::vector<const Placed*>& objects) {
  std::string out = "  <!-- ground detail -->\n";
  // Seed 0 falls back to stage * 100 + level: stage 2, level 3 seeds 203.
  Scatter random(static_cast<uint32_t>(recipe.seed ? recipe.seed : recipe.stage * 100 + recipe.level));
  std::vector<P> placed;
  // All kinds share one generator and one placed list, so changing a count moves every later
  // piece.
  for (const auto& [id, count] : land.scatter) {
    int made = 0;
    // At most 40 tries per wanted piece; crowded land just gets fewer pieces, with no error.
    for (int tries = 0; made < count && tries < count * 40; ++tries) {
      const P p{random.Next() * 2 * kHalfW, random.Next() * 2 * kHalfH};
      if (!Clear(p, land, recipe, edges, objects, placed)) continue;
      placed.push_back(p);
      // Only an accepted spot draws this third number, so rejections and placements both shift the
      // sequence.
      const bool flip = random.Next() < 0.5f;
      // href="#id" refers to an element of the same document, so the template has to define each
      // scatter id.
      out += "  <use href=\"#" + id + "\" transform=\"translate(" + F(p.x) + " " + F(p.y) + ")" + (flip ? " scale(-1 1)" : "") + "\"/>\n";
      ++made;
    }
  }
  return out;
}

}  // namespace

// Returns an empty string, with a message on stderr, when the template cannot be read or has no
// closing tag.
std::string BackgroundSvg(const Land& land, const LevelRecipe& recipe, const std::vector<RoadEdge>& edges,
                          const std::vector<const Placed*>& objects) {
  std::ifstream in(land.templatePath);
  if (!in) {
    fprintf(stderr, "mklevel: cannot read the land template %s\n", land.templatePath.c_str());
    return "";
  }
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last closing tag is used, so the layers land after all the template's content and draw
  // over it.
  const size_t end = svg.rfind("</svg>");
  if (end == std::string::npos) {
    fprintf(stderr, "mklevel: %s is no SVG picture\n", land.templatePath.c_str());
    return "";
  }
  // Roads come last and draw over water and detail; detail is placed clear of both anyway.
  const std::string layers = WaterLayer(land, recipe.water) + ScatterLayer(land, recipe, edges, objects) + RoadLayer(land, edges);
  return svg.substr(0, end) + layers + svg.substr(end);
}
