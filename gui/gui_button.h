#pragma once
// The push button of every screen and dialog. Its sprite holds up to four
// frames (0 normal, 1 glow, 2 pressed, 3 disabled), stacked vertically or in
// a 2 x 2 grid; a hover glow fades the glow frame in over the normal one.
// It shows either a caption (rich text) or, without one, an overlay icon.
// It acts when the left button is released over it after a press on it, or
// already on the press when actOnPress is set (and then not again on the
// release: one click, one report). The toolkit plays no sound: screens play
// "button_click" (PlayClick).
// A button without a sprite is still hit; it draws only its caption.
#include "engine/platform/wstring.h"
#include "gui/gui_control.h"

class GUIButton : public GUIControl {
 public:
  // Not passive, visible, enabled; rect = (x, y, x + w, y + h), so y0 is
  // the lower edge; font 1 at size 12.
  GUIButton(int id, float x, float y, float w, float h, Sprite* sprite);

  bool HandleEvent(int event, int arg) override;
  void SetHover(bool h) override { hovered = h; }
  void ResetInput() override;
  // The changer pass, then the glow, which takes about 382 ms to rise or fall.
  void Update(float dtMs) override;
  void Draw() override;
  // The frames' and the overlay's.
  void LoadPictures() override;

  // Frame i of the sprite's own texture rectangle. A grid sprite with other
  // than four frames is a data error: its cells fall outside the sprite.
  Rect GetFrameUV(int i) const;
  // The frame drawn now, by enabled, pressed and hovered.
  int GetFrame() const;
  void SetCaption(const WString& text) { caption = text; }
  void SetOverlaySprite(Sprite* s) { overlay = s; }
  void SetOverlayAlpha(uint8_t a) { overlayColor = WithAlpha(overlayColor, a); }

  bool actOnPress = false;
  bool pressed = false;
  bool hovered = false;
  bool verticalStrip = true;  // false: a 2 x 2 grid
  float glow = 0.0f;          // 0..255
  Sprite* overlay = nullptr;  // not owned
  WString caption;
  uint32_t inactiveColor = 0xFF323232;  // caption
  uint32_t activeColor = 0xFF5A5A5A;    // caption laid over it, the glow as its alpha
  uint32_t overlayColor = 0xFFFFFFFF;
  int overlayBlend = 0;  // BlendMode
  int frames = 4;
  Point captionOffset;  // of the caption and the overlay from the centre

 private:
  void DrawCaption(int glowLevel);
  void DrawOverlay();
};
