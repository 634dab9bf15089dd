#pragma once
// Bitmap fonts by index and the text drawn with them. The application loads
// "font1" to "font9" at start-up (a font that fails to load is left out, so
// the later ones move down); controls select a font, then draw or measure.
// Plain text goes straight into the renderer's vertex array, one draw call
// per text. Rich text (colour escapes, size steps, inline icons) is drawn
// between BeginRichText and EndRichText, which share one pass of that array
// for all glyphs and then draw the queued icons over them; in between the
// caller draws no batched quad and binds no texture.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/wstring.h"
#include "engine/render/glyph_table.h"
#include "engine/render/rich_text.h"

struct Texture;
struct Sprite;

// One line of a control's text as it was last laid out and measured, kept by
// the control: most texts stand still from frame to frame, and while the
// line, its place, size, colour and font stay the same, drawing it again is
// a copy of its glyphs and icons, and measuring it again a look-up.
struct RichLine {
  WString text;
  uint32_t fonts = 0;  // which fonts: glyph tables of deleted fonts may come back at the same address
  const GlyphTable* table = nullptr;
  float x = 0, y = 0, size = 0;
  uint32_t colour = 0;
  bool laidOut = false;  // vertices and icons hold the whole line
  std::vector<Vertex> vertices;
  std::vector<PendingIcon> icons;
  const GlyphTable* widthTable = nullptr;  // null: not measured
  float widthSize = 0;
  float width = 0;
};

class Font {
 public:
  // Reads name + ".bmf" and its glyph texture (with mipmaps); false with one
  // line on stderr when either is missing or damaged.
  bool Load(const std::string& fontName);
  void DrawText(float x, float y, float size, const char16_t* text, uint32_t colour, int align);
  float GetTextWidth(const char16_t* text, float size, bool multiline) const;

  std::string name;
  std::unique_ptr<GlyphTable> glyphs;
  Texture* texture = nullptr;  // owned by the texture manager
};

class FontManager {
 public:
  static FontManager* instance;
  // Makes the one instance (no fonts) when there is none.
  static FontManager* Create();
  FontManager();
  ~FontManager();
  FontManager(const FontManager&) = delete;
  FontManager& operator=(const FontManager&) = delete;

  // Appends the font on success; on failure nothing is appended.
  bool LoadFont(const std::string& name);
  // Nothing without fonts; an index past the last selects font 0.
  void SelectFont(uint32_t index);
  void DeleteFonts();
  size_t GetFontCount() const { return fonts.size(); }
  Font* GetCurrentFont() const { return current; }

  // align 0 left of x, 1 centred on x, 2 right of x; nothing without a font.
  void DrawText(float x, float y, float size, const char16_t* text, uint32_t colour, int align);
  void DrawText(float x, float y, float size, const WString& text, uint32_t colour, int align);
  // 0 without a current font.
  float GetTextWidth(const char16_t* text, float size, bool multiline);
  float GetTextWidth(const WString& text, float size, bool multiline);
  float GetTextHeight(const char16_t* text, float size);
  float GetTextHeight(const WString& text, float size);

  // Inline icons: codes 1-31 draw the sprite "icon_" + name, 156-159 the
  // quarters of "resicons"; the markup is "%NAME%". Other codes are refused.
  void RegisterIcon(int code, const std::string& iconName);
  // Replaces every registered markup by its icon character, lowest code first.
  void ReplaceIconMarkups(WString& text) const;
  // The lowest code whose markup is exactly this text; 32 (a space) for none.
  int GetIconChar(const WString& markup) const;

  void BeginRichText();
  void DrawRichText(float x, float y, float size, const char16_t* text, uint32_t colour);
  void DrawRichText(float x, float y, float size, const WString& text, uint32_t colour);
  // GetTextWidth of one line through its keeping, which it renews for
  // another text or fonts deleted since; 0 without a current font.
  float GetLineWidth(RichLine& line, const char16_t* text, float size);
  // The text GetLineWidth kept for the line, drawn through its keeping, which
  // it renews when the place, size, colour or font differ: a line is
  // measured to be placed, and so compared with its text once.
  void DrawRichText(RichLine& line, float x, float y, float size, uint32_t colour);
  void EndRichText();
  void FlushRichText();

 private:
  void DrawResourceIcons();
  void DrawAtlasIcons();

  std::vector<std::unique_ptr<Font>> fonts;
  Font* current = nullptr;
  std::map<int, Sprite*> iconSprites;
  std::map<int, WString> iconMarkups;
  Sprite* resourceIcons = nullptr;  // "resicons", a 2 x 2 sheet
  Vertex* richVertices = nullptr;   // the renderer's array during a rich pass
  int richPending = 0;
  std::vector<PendingIcon> pendingIcons;
};
