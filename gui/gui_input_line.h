#pragma once
// A framed one-line text entry fed by typed characters, with a blinking
// caret (the player name). It reports its id on Enter; screens read and
// clear `text`. The text is drawn in the control's colour, white, centred
// with room for the caret, so that it does not shift as the caret blinks.
// It takes typed characters even while hidden (the list offers them to
// every control that wants them).
#include "engine/platform/wstring.h"
#include "gui/gui_tile_pic.h"

class GUIInputLine : public GUITilePic {
 public:
  // Not passive, visible, enabled, wants characters; font 1 at 12.
  GUIInputLine(int id, float x, float y, float w, float h, int tileMode, Sprite* frame, int maxLength);

  // The changers (a flicker from the layout), then the caret's blink every
  // 500 ms.
  void Update(float dtMs) override;
  // Enter: true. Backspace and Delete take the last character away. A
  // character is taken when the line has room, it is not a leading space
  // and the line's own font can draw it; a backslash, which would break
  // the name onto two lines wherever it is shown, is refused, and so is
  // what the texts that show names would read as markup and not show (an
  // icon character, a digit or "s" after a caret, "^c" opening the name): a
  // name shows as typed. Room is counted in characters and in drawn width:
  // the text and its caret stay clear of the frame's ends (each as wide as
  // the line is high), since a name of wide letters would otherwise leave
  // the frame, and the player list and the name board that show it too.
  bool HandleEvent(int event, int arg) override;
  // Each character of s typed in turn, as a player would type it (line ends
  // and other control characters left out): what a typed name may not
  // hold is refused the same way.
  void Type(const WString& s);
  void Draw() override;
  // The widest the text and its caret may be drawn.
  float TextRoom() const;

  int maxLength = 20;
  bool caretOn = false;
  float caretTimer = 0.0f;  // ms to the next toggle
  WString text;
};
