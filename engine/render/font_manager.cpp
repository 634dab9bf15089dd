/*
 * Loads bitmap fonts into a list, keeps one of them current, and draws and measures text through
 * it, and it alone. Plain text takes one draw call per call. Rich text runs in a pass:
 * BeginRichText binds the current font's texture and takes the renderer's vertex array, each
 * DrawRichText appends glyph quads at richPending and queues inline icons, and FlushRichText or
 * EndRichText draws the glyphs and then the icons over them. Registered icon codes map "%NAME%"
 * markups to single characters, and string texts are passed through that replacement. RichLine
 * keepings are checked against a global count of font deletions, so a line kept with deleted fonts
 * is laid out again.
 */
#include "engine/render/font_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/data/string_table.h"
#include "engine/data/text_utils.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture_manager.h"

namespace {

// Counts every deletion of the fonts, of any instance, for the lines kept.
uint32_t fontsDeleted = 0;

}  // namespace

// Set by the constructor and cleared by the destructor, not by Create.
FontManager* FontManager::instance = nullptr;

namespace {

// The same ranges as IsInlineIcon: 1-31 draw atlas sprites, 156-159 the quarters of the resource
// sheet.
bool IsIconCode(int code) { return (code >= 1 && code <= 31) || (code >= 156 && code <= 159); }

// String files load their texts through this, so that markups registered
// before them are already icon characters.
void ReplaceMarkupsWithIcons(WString& text) {
  // Without a manager the text is left as it is.
  if (FontManager::instance) FontManager::instance->ReplaceIconMarkups(text);
}

}  // namespace

// On failure, name is always set and texture may be left set; glyphs stays null unless the table
// was built.
bool Font::Load(const std::string& fontName) {
  name = fontName;
  const std::string fileName = name + ".bmf";
  uint32_t size = 0;
  // A null Vfs gives null data, so the Release below is only reached when the Vfs exists.
  const uint8_t* data = Vfs::instance ? Vfs::instance->GetFile(fileName.c_str(), &size) : nullptr;
  if (!data) {
    fprintf(stderr, "olvani: %s: font file missing\n", fileName.c_str());
    return false;
  }
  BmfFile file;
  std::string error;
  const bool read = ReadBmfFile(data, size, &file, &error);
  Vfs::instance->Release(data);
  if (!read) {
    fprintf(stderr, "olvani: %s: %s\n", fileName.c_str(), error.c_str());
    return false;
  }
  texture = TextureManager::instance ? TextureManager::instance->GetTexture(file.textureName.c_str(), true) : nullptr;
  if (!texture) {
    fprintf(stderr, "olvani: %s: glyph texture \"%s\" missing\n", fileName.c_str(), file.textureName.c_str());
    return false;
  }
  // The image size scales the drawn glyphs and the texture size places them in the texture.
  glyphs = BuildGlyphTable(file, {texture->imageWidth, texture->imageHeight, texture->textureWidth,
                                  texture->textureHeight});
  if (!glyphs) {
    fprintf(stderr, "olvani: %s: glyph texture \"%s\" has no size\n", fileName.c_str(), file.textureName.c_str());
    return false;
  }
  // The key is built from the font name, e.g. "font1" reads "sc_font1_scale", with 1 as the
  // default; both axes take the same scale.
  const float scale = ValueTable::instance ? ValueTable::instance->GetFloat("sc_" + name + "_scale", 1) : 1;
  glyphs->scaleX = glyphs->scaleY = scale;
  return true;
}

// Each quad is 4 vertices and 6 indices, so a text laid out as 10 quads draws 40 vertices with 60
// indices; at most kMaxTextQuads quads are written.
void Font::DrawText(float x, float y, float size, const char16_t* text, uint32_t colour, int align) {
  Renderer* renderer = Renderer::instance;
  if (!texture || !glyphs || !text || !renderer) return;
  Vertex* vertices = renderer->GetVertexBuffer();
  if (!vertices) return;
  renderer->SetTexture(texture);
  const int quads = LayoutPlainText(*glyphs, x, y, size, text, colour, align, vertices, kMaxTextQuads);
  if (quads > 0) renderer->DrawVertices(4 * quads, 6 * quads, 0);
}

float Font::GetTextWidth(const char16_t* text, float size, bool multiline) const {
  return glyphs ? MeasureTextWidth(*glyphs, text, size, multiline) : 0;
}

// The constructor stores itself in instance, so the result of new needs no keeping here.
FontManager* FontManager::Create() {
  if (!instance) new FontManager();
  return instance;
}

FontManager::FontManager() {
  instance = this;
  pendingIcons.reserve(64);
  // Registered here so that string files loaded after the manager already get icon characters for
  // known markups.
  SetIconMarkupReplacer(ReplaceMarkupsWithIcons);
}

FontManager::~FontManager() {
  // DeleteFonts also bumps the deletion count, so any RichLine kept with these fonts lays out
  // again.
  DeleteFonts();
  iconSprites.clear();
  iconMarkups.clear();
  SetIconMarkupReplacer(nullptr);
  instance = nullptr;
}

// A failed load appends nothing, so later fonts take lower indices.
bool FontManager::LoadFont(const std::string& name) {
  auto font = std::make_unique<Font>();
  if (!font->Load(name)) return false;
  fonts.push_back(std::move(font));
  // The resource sheet is looked up once, on the first successful load while a sprite atlas
  // exists; a null result is tried again on the next load.
  if (!resourceIcons && SpriteAtlas::instance) resourceIcons = SpriteAtlas::instance->GetSprite("resicons");
  return true;
}

void FontManager::SelectFont(uint32_t index) {
  if (fonts.empty()) return;
  // With 3 fonts, index 5 selects font 0.
  current = fonts[index < fonts.size() ? index : 0].get();
}

void FontManager::DeleteFonts() {
  // The count grows even when there were no fonts; the freed glyph tables may be reused at the
  // same addresses, which RichLine compares by pointer.
  fonts.clear();
  current = nullptr;
  ++fontsDeleted;
}

void FontManager::DrawText(float x, float y, float size, const char16_t* text, uint32_t colour, int align) {
  if (current) current->DrawText(x, y, size, text, colour, align);
}

void FontManager::DrawText(float x, float y, float size, const WString& text, uint32_t colour, int align) {
  DrawText(x, y, size, text.c_str(), colour, align);
}

float FontManager::GetTextWidth(const char16_t* text, float size, bool multiline) {
  return current ? current->GetTextWidth(text, size, multiline) : 0;
}

float FontManager::GetTextWidth(const WString& text, float size, bool multiline) {
  return GetTextWidth(text.c_str(), size, multiline);
}

float FontManager::GetTextHeight(const char16_t* text, float size) {
  // The height counts backslash lines only and does not read the font; the current font just gates
  // it.
  return current ? TextBlockHeight(text, size) : 0;
}

float FontManager::GetTextHeight(const WString& text, float size) { return GetTextHeight(text.c_str(), size); }

void FontManager::RegisterIcon(int code, const std::string& iconName) {
  if (!IsIconCode(code)) {
    fprintf(stderr, "olvani: icon \"%s\": code %d is not an icon character (1-31, 156-159)\n", iconName.c_str(),
            code);
    return;
  }
  // Codes 156-159 keep no sprite: they are drawn from quarters of the resource sheet. Registering
  // a code again replaces its sprite and markup; a missing atlas leaves a null sprite that
  // DrawAtlasIcons skips.
  if (code < 156) iconSprites[code] = SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite("icon_" + iconName) : nullptr;
  // The name is upper-cased, so "gold" becomes the markup "%GOLD%".
  iconMarkups[code] = u"%" + Widen(ToUpper(iconName)) + u"%";
}

void FontManager::ReplaceIconMarkups(WString& text) const {
  // A text without '%' holds no markup, so the map is not walked.
  if (text.find(u'%') == WString::npos) return;
  // The map is ordered by code, so lower codes are replaced first.
  for (const auto& [code, markup] : iconMarkups) ReplaceWithChar(text, markup, static_cast<char16_t>(code));
}

int FontManager::GetIconChar(const WString& markup) const {
  for (const auto& [code, text] : iconMarkups)
    if (text == markup) return code;
  // A linear search over the markups in code order.
  return 32;
}

// Starts a pass; without a current font or renderer nothing is bound or reset.
void FontManager::BeginRichText() {
  Renderer* renderer = Renderer::instance;
  if (!current || !renderer) return;
  renderer->SetTexture(current->texture);
  richVertices = renderer->GetVertexBuffer();
  richPending = 0;
}

void FontManager::DrawRichText(float x, float y, float size, const char16_t* text, uint32_t colour) {
  // LayoutRichText writes from richPending and advances it, and appends the pass's icons to
  // pendingIcons.
  if (current && current->glyphs && richVertices)
    LayoutRichText(*current->glyphs, x, y, size, text, colour, richVertices, &richPending, &pendingIcons);
}

void FontManager::DrawRichText(float x, float y, float size, const WString& text, uint32_t colour) {
  DrawRichText(x, y, size, text.c_str(), colour);
}

namespace {

// The kept text equals the terminated text: one pass that stops at the
// first difference (the kept text, taken from terminated text, holds no
// terminator of its own).
bool SameText(const WString& kept, const char16_t* text) {
  // E.g. kept "ab" against "abc" runs out of kept text with 'c' left, so the final test is false.
  for (const char16_t c : kept) {
    if (*text++ != c) return false;
  }
  return *text == 0;
}

// What a line keeps belongs to its text and to the fonts it was kept with:
// another text, or fonts deleted since, forget it.
void KeepFor(RichLine& line, const char16_t* text) {
  // Same text and same fonts generation: the keeping stands. Otherwise both the laid-out glyphs
  // and the width are dropped, so drawing and measuring redo them.
  if (line.fonts == fontsDeleted && SameText(line.text, text)) return;
  line.text = text;
  line.fonts = fontsDeleted;
  line.laidOut = false;
  line.widthTable = nullptr;
}

}  // namespace

// Draws line.text, the text GetLineWidth last kept; it does not compare the text itself.
void FontManager::DrawRichText(RichLine& line, float x, float y, float size, uint32_t colour) {
  if (!current || !current->glyphs || !richVertices) return;
  const GlyphTable* table = current->glyphs.get();
  const int kept = static_cast<int>(line.vertices.size());
  // A line kept whole that fits whole: the layout would write the same.
  if (line.laidOut && line.table == table && line.x == x && line.y == y && line.size == size &&
      line.colour == colour && richPending + kept < kMaxRichVertices) {
    std::copy(line.vertices.begin(), line.vertices.end(), richVertices + richPending);
    richPending += kept;
    if (!line.icons.empty()) pendingIcons.insert(pendingIcons.end(), line.icons.begin(), line.icons.end());
    return;
  }
  const int first = richPending;
  const size_t firstIcon = pendingIcons.size();
  LayoutRichText(*table, x, y, size, line.text.c_str(), colour, richVertices, &richPending, &pendingIcons);
  // A layout that reached the end of the pass may have been cut short.
  line.laidOut = richPending < kMaxRichVertices;
  line.table = table;
  line.x = x, line.y = y, line.size = size, line.colour = colour;
  line.vertices.assign(richVertices + first, richVertices + richPending);
  line.icons.assign(pendingIcons.begin() + static_cast<std::ptrdiff_t>(firstIcon), pendingIcons.end());
}

// Without a glyph table the font measures 0 and nothing is kept.
float FontManager::GetLineWidth(RichLine& line, const char16_t* text, float size) {
  if (!current) return 0;
  const GlyphTable* table = current->glyphs.get();
  if (!table) return current->GetTextWidth(text, size, false);
  KeepFor(line, text);
  // The width is kept per glyph table and size, so a size change or another font measures again.
  if (line.widthTable != table || line.widthSize != size) {
    line.width = current->GetTextWidth(text, size, false);
    line.widthTable = table;
    line.widthSize = size;
  }
  return line.width;
}

// Dropping the array pointer makes rich draws until the next BeginRichText do nothing.
void FontManager::EndRichText() {
  if (!current) return;
  FlushRichText();
  richVertices = nullptr;
}

void FontManager::FlushRichText() {
  Renderer* renderer = Renderer::instance;
  if (!renderer) return;
  // Glyphs are quads of 4 vertices and 6 indices, so 40 pending vertices draw 60 indices.
  if (richPending > 0) renderer->DrawVertices(richPending, richPending / 2 * 3, 0);
  // The array pointer stays, so the pass goes on writing from the start of the array.
  richPending = 0;
  if (pendingIcons.empty()) return;
  // Icons are drawn after the glyphs, and so over them, resource quarters first.
  DrawResourceIcons();
  DrawAtlasIcons();
  pendingIcons.clear();
}

// Food, wood, stone and gold are the quarters of one sheet, left to right,
// top to bottom.
void FontManager::DrawResourceIcons() {
  // Code k = code - 156 picks column k % 2 and row k / 2: 156 top-left, 157 top-right, 158
  // bottom-left, 159 bottom-right.
  if (!resourceIcons || !resourceIcons->texture) return;
  Renderer* renderer = Renderer::instance;
  renderer->SetTexture(resourceIcons->texture);
  const Sprite& s = *resourceIcons;
  const float halfU = std::abs(s.u1 - s.u0) / 2, halfV = std::abs(s.v1 - s.v0) / 2;
  for (const PendingIcon& icon : pendingIcons) {
    if (icon.code < 156 || icon.code > 159) continue;
    const int k = icon.code - 156;
    const float u0 = s.u0 + (k % 2) * halfU, v0 = s.v0 + (k / 2) * halfV;
    const float uv[4] = {u0, v0, u0 + halfU, v0 + halfV};
    // The quad runs from the icon's point down by its size, y0 above y1.
    renderer->DrawQuad(Rect(icon.x, icon.y, icon.x + icon.size, icon.y - icon.size), uv, icon.colour);
  }
}

// Binds each icon's own texture; codes without a sprite or texture are skipped.
void FontManager::DrawAtlasIcons() {
  Renderer* renderer = Renderer::instance;
  for (const PendingIcon& icon : pendingIcons) {
    if (icon.code < 1 || icon.code > 31) continue;
    const auto found = iconSprites.find(icon.code);
    if (found == iconSprites.end() || !found->second || !found->second->texture) continue;
    const Sprite& s = *found->second;
    renderer->SetTexture(s.texture);
    const float uv[4] = {s.u0, s.v0, s.u1, s.v1};
    renderer->DrawQuad(Rect(icon.x, icon.y, icon.x + icon.size, icon.y - icon.size), uv, icon.colour);
  }
}
