#pragma once
// A text with its own framed background and a fade timer: screens place it
// next to the pointer or a world object with ShowAt and let it fade in and
// out. The timer is 0 while hidden, negative while shown without a fade,
// and otherwise the milliseconds left: the hint fades in over about 255 ms
// and out over the last 255 ms.
#include "gui/gui_text.h"

class GUITilePic;

class GUIHint : public GUIText {
 public:
  // Hidden until shown; the frame is a stretched tiled picture of frameSprite.
  GUIHint(int id, float x, float y, float w, float h, int font, float size, uint32_t colour, Sprite* frameSprite);
  ~GUIHint() override;

  // The text, shown until further notice (timer -1).
  void SetText(const WString& s) override;
  // The hint and its frame move together.
  void SetRect(const Rect& r) override;
  void SetPosSize(float x, float y, float w, float h) override;
  // The frame's sprite; the hint itself draws none.
  void SetSprite(Sprite* s) override;

  // Places the hint at (x, y) with size (w, h) and shows text for fadeMs
  // (0 or less: until StartFadeOut or the next ShowAt). A positive pad keeps
  // the text pad units inside the width; a negative one makes w and h margins
  // around the measured text. With any pad the hint is kept 10 units inside
  // the screen's right and top edges.
  void ShowAt(float x, float y, float w, float h, const WString& s, float fadeMs, int pad);
  // Fades out over at most 255 ms; nothing while hidden.
  void StartFadeOut();
  // The changers and the frame's, then the fade.
  void Update(float dtMs) override;
  // The frame, then the text; nothing while hidden.
  void Draw() override;
  void LoadPictures() override;

  GUITilePic* background = nullptr;  // owned
  float fadeTimer = 0.0f;            // ms
};
