#pragma once
// The base of every widget: a rectangle in screen coordinates with an
// optional sprite, a texture rectangle, a colour, a draw scale, font
// settings, a few flags and an owned, ordered list of changers that animate
// it. A control belongs to at most one GUIControlList, which updates, draws
// and deletes it; it never owns its sprite.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/render/geometry.h"

struct Sprite;
class GUIChanger;

// The class of a control; screens test it (is this a button?).
enum class GUIControlType : int {
  Base = -1,  // GUIControl itself, never made
  Pic = 0,
  TilePic = 1,
  Text = 2,
  Hint = 3,
  Button = 4,
  CheckBox = 5,
  ProgressBar = 6,
  RoundProgress = 7,
  Slider = 8,
  Scissor = 9,
  Particles = 10,
  Listbox = 11,
  InputLine = 12,
  Dialog = 13,
};

class GUIControl {
 public:
  GUIControl() = default;
  // Deletes every changer.
  virtual ~GUIControl();
  GUIControl(const GUIControl&) = delete;
  GUIControl& operator=(const GUIControl&) = delete;

  virtual void Draw() {}
  // The changer pass; classes that override it call it first. Inline, as
  // most controls have no changers most of the time.
  virtual void Update(float dtMs) {
    hasChangers = !changers.empty();
    if (hasChangers) RunChangers(dtMs);
  }
  // What the list's update pass runs: Update, unless the control has
  // nothing to run (no changers and no work of its own). False when it had
  // nothing: the control then stays as it is, frame after frame, until it
  // is given work (HasWork), so the list leaves it out of its pass.
  bool UpdateIfBusy(float dtMs) {
    if (ticks || !changers.empty()) {
      Update(dtMs);
      return true;
    }
    hasChangers = false;
    return false;
  }
  // UpdateIfBusy would change something: work to run, or the report of a
  // changer that finished in the last Update (hasChangers) to clear.
  bool HasWork() const { return ticks || !changers.empty() || hasChangers; }
  // Forget pressed and hovered states.
  virtual void ResetInput() {}
  // Faded to nothing: drawn with alpha 0, so not there for the pointer.
  virtual bool FadedOut() const { return GetAlpha() == 0; }
  virtual void SetFocus(bool) {}
  virtual void Move(const Point& d) { rect.Offset(d); }
  // One input event from the list; true when the control acted.
  virtual bool HandleEvent(int event, int arg);
  virtual void SetHover(bool) {}
  virtual void SetRect(const Rect& r) { rect = r; }
  // rect = (x, y, x + w, y + h).
  virtual void SetPosSize(float x, float y, float w, float h);
  // With a sprite, uv becomes the sprite's texture rectangle; null keeps uv.
  virtual void SetSprite(Sprite* s);
  // The textures of every picture it draws from loaded now, so that the
  // frame that first draws it need not stop to decode one a screen before
  // unloaded.
  virtual void LoadPictures();

  // Takes ownership and applies the changer once with a time step of 0, so
  // that a fade from alpha 0 hides the control at once. A changer that
  // finishes in that call goes at the next Update. Changers are given
  // through it, never pushed onto the list: it counts the work given.
  void AddChanger(GUIChanger* c);
  void ClearChangers();
  // x1 = x0 + sprite width, y1 = y0 - sprite height (y0 becomes the upper
  // edge); nothing without a sprite.
  void SizeToSprite();
  Point GetCenter() const { return rect.GetCenter(); }
  uint8_t GetAlpha() const { return AlphaOf(color); }
  void SetAlpha(uint8_t a) { color = WithAlpha(color, a); }
  // What the pointer can hit and what may act: shown, enabled and not faded out.
  bool TakesPointer() const { return visible && enabled && !FadedOut(); }

  int id = 0;  // what the list reports to the screen; 0 for most code-made controls
  // This control and no other, ever: one made later at its address is another.
  const uint32_t serial = ++serials;
  GUIControlType type = GUIControlType::Base;
  bool passive = false;  // never focused; not an interactive hover
  bool visible = true;   // drawn, and hit-tested together with enabled and the alpha
  bool enabled = false;  // takes pointer input
  bool wrapUV = false;   // draw with texture wrapping
  Sprite* sprite = nullptr;
  Rect rect;
  Rect origRect;  // rect when the control was added to a list or loaded
  uint32_t color = 0xFFFFFFFF;  // ARGB
  float scale = 1.0f;           // draw scale about the centre of rect
  Rect uv;                      // texture rectangle u0, v0, u1, v1
  int font = 0;
  float fontSize = 0.0f;
  bool wantsChars = false;   // the list offers typed characters to it
  // Takes a double click as one; to every other control it is a press, so
  // that two fast clicks are two clicks.
  bool wantsDoubleClicks = false;
  bool hasChangers = false;  // the changer list was not empty when the last Update began

 private:
  bool ticks = true;  // SetTicks; beside hasChangers, which the update pass reads with it

 public:
  std::vector<GUIChanger*> changers;  // owned, run in order

  // Counts the times a control was given work (a changer, or work of its
  // own): a list's update pass looks for the controls with work again once
  // it moved.
  static inline uint32_t workGiven = 0;

 private:
  static inline uint32_t serials = 0;  // controls made so far

 protected:
  // The texture of one picture loaded; nothing for null.
  static void LoadPicture(Sprite* s);
  // For the constructor of a class whose Update is GUIControl's, which the
  // compiler checks: the list calls it only while the control has changers.
  template <class Self>
  void UpdatesOnlyChangers() {
    static_assert(std::is_same_v<decltype(&Self::Update), void (GUIControl::*)(float)>,
                  "a class with an Update of its own ticks");
    ticks = false;
  }
  // Whether Update has work of its own now, besides the changer pass: a
  // class derived from one that updates only its changers sets it again,
  // and a finished timer, which is inert, clears it.
  void SetTicks(bool on) {
    if (on && !ticks) ++workGiven;
    ticks = on;
  }

 private:
  void RunChangers(float dtMs);
};
