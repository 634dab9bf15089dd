/*
 * Measures each shown control of the current screen by drawing it alone through the driver and
 * bounding the quads it records. OpaquePart narrows a quad to the texels whose alpha, times the
 * colour's alpha, reaches half. Measure unions those parts into a piece's drawn and letters rects,
 * and LayerOf clips each piece by the last scissor met in list order. AddListLayers recurses so
 * that each shown dialog gets its own layer after its list's, and DrawnLayers orders a level's
 * lists by whether the world runs. Texel bounds are cached across calls, keyed by device, texture,
 * region and threshold.
 */
#include "support/drawn_pieces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "engine/platform/null/recording_device.h"
#include "engine/platform/utf.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/level/mode_game.h"
#include "gui/gui_button.h"
#include "gui/gui_dialog.h"
#include "gui/gui_pic.h"
#include "gui/gui_scissor.h"
#include "gui/gui_text.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/hud_cover.h"
#include "support/quad_decoder.h"

namespace {

// Half opaque: what a player no longer sees through.
constexpr int kOpaque = 128;

// Swaps corners so that x0 <= x1 and y0 <= y1, since a quad can be drawn mirrored or with its
// corners in either order.
Rect Ordered(const Rect& r) {
  return Rect(std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1));
}
// Both rects must already be ordered; the result covers both.
Rect Union(const Rect& a, const Rect& b) {
  return Rect(std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1));
}
// Disjoint rects give x1 < x0 or y1 < y0 here, which Empty then reports as empty.
Rect Intersection(const Rect& a, const Rect& b) {
  return Rect(std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1));
}
bool Empty(const Rect& r) { return r.x1 <= r.x0 || r.y1 <= r.y0; }

// The texels of a texture from column c0 and row r0 to c1 and r1 (not
// included) whose alpha reaches the threshold: their bounds, or false.
using TexelBox = std::tuple<int, int, int, int>;
// Starts from an inverted box (left at c1, right at c0), so that any texel found pulls it right
// way round. With no hit, left stays >= right and the result is false. Example: hits at columns 3
// and 5 of row 2 give (3,2,6,3), with right and bottom exclusive.
bool OpaqueTexels(const RecordingDevice::TextureAlpha& t, const TexelBox& within, int threshold, TexelBox& box) {
  const auto [c0, r0, c1, r1] = within;
  int left = c1, top = r1, right = c0, bottom = r0;
  for (int r = r0; r < r1; ++r) {
    // Alpha is read row-major, width bytes per row.
    const uint8_t* row = t.alpha.data() + static_cast<size_t>(r) * static_cast<size_t>(t.width);
    for (int c = c0; c < c1; ++c) {
      if (row[c] < threshold) continue;
      left = std::min(left, c);
      right = std::max(right, c + 1);
      top = std::min(top, r);
      bottom = std::max(bottom, r + 1);
    }
  }
  box = TexelBox{left, top, right, bottom};
  return left < right;
}

// The same texels are asked about at every stop: each answer is kept.
bool CachedOpaqueTexels(const RecordingDevice& device, DeviceTexture texture, const TexelBox& within, int threshold,
                        TexelBox& box) {
  using Key = std::tuple<const RecordingDevice*, DeviceTexture, TexelBox, int>;
  // Misses are stored as nullopt too, so an empty region is not scanned again.
  static std::map<Key, std::optional<TexelBox>> known;
  const Key key{&device, texture, within, threshold};
  auto found = known.find(key);
  if (found == known.end()) {
    // OpaquePart only calls here after finding the texture in alphas, so at() finds it.
    const RecordingDevice::TextureAlpha& t = device.alphas.at(texture);
    TexelBox b;
    found = known.emplace(key, OpaqueTexels(t, within, threshold, b) ? std::optional<TexelBox>(b) : std::nullopt).first;
  }
  if (found->second) box = *found->second;
  return found->second.has_value();
}

// The scissor's rect, in top-left units, as a screen rect.
Rect ClipOf(const GUIScissor& s) {
  // The scissor is in top-left pixels with y down, while the screen is centred with y up. Example
  // on an 800x600 screen: scissor (0,0)-(100,50) becomes (-400,250)-(-300,300).
  const Renderer& r = *Renderer::instance;
  const float w2 = r.GetHalfWidth(), h2 = r.GetHalfHeight();
  return Rect(s.rect.x0 - w2, h2 - s.rect.y1, s.rect.x1 - w2, h2 - s.rect.y0);
}

// A control whose sprite's texture carries the Packed flag counts as a background and is left out
// of the layers.
bool IsBackground(const GUIControl& c) {
  return c.sprite && c.sprite->texture && c.sprite->texture->Has(TextureFlag::Packed);
}

DrawnPiece Measure(AppDriver& driver, const GUIControl& c) {
  DrawnPiece piece;
  piece.control = &c;
  // QuadsOf keeps only the quads this one Draw issues. Quads with no half-opaque part add nothing,
  // and glyph quads also grow the letters box.
  for (const DrawnQuad& q : driver.QuadsOf([&] { const_cast<GUIControl&>(c).Draw(); })) {
    Rect part;
    if (!OpaquePart(*driver.device, q, part)) continue;
    piece.drawn = piece.shows ? Union(piece.drawn, part) : part;
    piece.shows = true;
    if (!q.IsGlyph()) continue;
    piece.letters = piece.writes ? Union(piece.letters, part) : part;
    piece.writes = true;
  }
  // Clickable is set apart from shows, so an enabled button that draws nothing opaque still keeps
  // its hit rect.
  piece.clickable = c.type == GUIControlType::Button && c.TakesPointer();
  // The hit rect comes from the control's own rect, not from what it draws.
  piece.hit = Ordered(c.rect);
  return piece;
}

// Each flag drops once its clipped rect is empty, so a piece wholly outside its scissor neither
// shows nor clicks.
void Clip(DrawnPiece& piece, const Rect& clip) {
  piece.drawn = Intersection(piece.drawn, clip);
  piece.letters = Intersection(piece.letters, clip);
  piece.hit = Intersection(piece.hit, clip);
  piece.shows = piece.shows && !Empty(piece.drawn);
  piece.writes = piece.writes && !Empty(piece.letters);
  piece.clickable = piece.clickable && !Empty(piece.hit);
}

DrawnLayer LayerOf(AppDriver& driver, std::string name, const GUIControlList& list,
                   const std::vector<const GUIControl*>& dims) {
  DrawnLayer layer{std::move(name), {}};
  // A scissor applies to every control after it until the next scissor, and one with clipOn off
  // clears it.
  std::optional<Rect> clip;
  for (const GUIControl* c : list.controls) {
    if (c->type == GUIControlType::Scissor) {
      const auto* scissor = static_cast<const GUIScissor*>(c);
      clip = scissor->clipOn ? std::optional<Rect>(ClipOf(*scissor)) : std::nullopt;
      continue;
    }
    // Dialogs are measured as layers of their own by AddListLayers; particle controls are never
    // measured.
    if (!c->visible || c->type == GUIControlType::Dialog || c->type == GUIControlType::Particles) continue;
    if (IsBackground(*c) || std::find(dims.begin(), dims.end(), c) != dims.end()) continue;
    DrawnPiece piece = Measure(driver, *c);
    if (clip) Clip(piece, *clip);
    // A piece that neither shows nor clicks is dropped from the layer.
    if (piece.shows || piece.clickable) layer.pieces.push_back(piece);
  }
  return layer;
}

// The list's layer, then a layer for each shown dialog in it, bottom first.
void AddListLayers(AppDriver& driver, std::vector<DrawnLayer>& layers, const std::string& name,
                   const GUIControlList& list, const std::vector<const GUIControl*>& dims) {
  layers.push_back(LayerOf(driver, name, list, dims));
  for (const GUIControl* c : list.controls) {
    if (c->type != GUIControlType::Dialog || !c->visible) continue;
    const auto* dialog = static_cast<const GUIDialog*>(c);
    // Inside a dialog only its own dimPic is left out. Nested dialogs recurse, each layer named by
    // its dialog's id.
    AddListLayers(driver, layers, "dialog " + std::to_string(dialog->id), dialog->controls, {dialog->dimPic});
  }
}

}  // namespace

// A colour alpha below 128 can never reach half, whatever the texels hold.
bool OpaquePart(const RecordingDevice& device, const DrawnQuad& q, Rect& part) {
  const int colourAlpha = AlphaOf(q.colour);
  if (colourAlpha < kOpaque) return false;
  part = Ordered(q.pos);
  const auto kept = device.alphas.find(q.texture);
  // Transposed quads, and textures whose alpha was not kept, count as their whole rect.
  if (q.transposed || kept == device.alphas.end() || kept->second.alpha.empty()) return true;
  const RecordingDevice::TextureAlpha& t = kept->second;
  const float u0 = std::min(q.uv.x0, q.uv.x1), u1 = std::max(q.uv.x0, q.uv.x1);
  const float v0 = std::min(q.uv.y0, q.uv.y1), v1 = std::max(q.uv.y0, q.uv.y1);
  // Out-of-range or degenerate uvs also fall back to the whole rect.
  if (u0 < 0 || v0 < 0 || u1 > 1 || v1 > 1 || u1 <= u0 || v1 <= v0) return true;  // a wrapped texture
  // Floor and ceil widen the region to whole texels, at least one. Example: width 64 and u from
  // 0.25 to 0.5 give columns 16 to 32.
  const TexelBox within{int(std::floor(u0 * float(t.width))), int(std::floor(v0 * float(t.height))),
                        std::max(int(std::ceil(u1 * float(t.width))), 1), std::max(int(std::ceil(v1 * float(t.height))), 1)};
  // Texel alpha times the colour's: at least half.
  const int threshold = (kOpaque * 255 + colourAlpha - 1) / colourAlpha;
  TexelBox box;
  if (!CachedOpaqueTexels(device, q.texture, within, threshold, box)) return false;
  // Back from texels to the quad: x runs from u of vertex 0 to u of vertex 2.
  const auto across = [&](int texel) {
    const float u = float(texel) / float(t.width);
    return q.pos.x0 + (u - q.uv.x0) / (q.uv.x1 - q.uv.x0) * (q.pos.x1 - q.pos.x0);
  };
  const auto down = [&](int texel) {
    const float v = float(texel) / float(t.height);
    return q.pos.y0 + (v - q.uv.y0) / (q.uv.y1 - q.uv.y0) * (q.pos.y1 - q.pos.y0);
  };
  const auto [left, top, right, bottom] = box;
  part = Ordered(Rect(across(left), down(top), across(right), down(bottom)));
  return true;
}

// Outside a level there are only the screen's list and its dialogs. In a level the world's
// controls come first, and the messages go under the screen while the world stands and over it
// while it runs; messageDim is left out either way.
std::vector<DrawnLayer> DrawnLayers(AppDriver& driver) {
  std::vector<DrawnLayer> layers;
  const GUIControlList* list = driver.ScreenControls();
  if (driver.Current() != ModeGameInstance) {
    if (list) AddListLayers(driver, layers, "the screen", *list, {});
    return layers;
  }
  const ModeGame& game = ModeGameScreen;
  layers.push_back(LayerOf(driver, "the world's controls", game.WorldControls, {}));
  if (!game.worldRunning) layers.push_back(LayerOf(driver, "the messages", game.HudControls, {game.messageDim}));
  if (list) AddListLayers(driver, layers, "the screen", *list, {game.messageDim});
  if (game.worldRunning) layers.push_back(LayerOf(driver, "the messages", game.HudControls, {game.messageDim}));
  return layers;
}

// A button's caption overrides any text, since it is checked second. Words longer than 24 UTF-16
// units are cut and end in "...".
std::string PieceName(const GUIControl& c) {
  std::string name = ControlName(c);
  WString words;
  if (const auto* text = dynamic_cast<const GUIText*>(&c)) words = text->text;
  if (const auto* button = dynamic_cast<const GUIButton*>(&c)) words = button->caption;
  if (!words.empty()) name += " \"" + Utf16ToUtf8(words.substr(0, 24)) + (words.size() > 24 ? "...\"" : "\"");
  return name;
}
