#pragma once
// The ordered, owning list of the controls of one screen or one dialog. The
// first control is the bottom (drawn first), the last the top (drawn last,
// hit first). The list turns raw input events into the id of the control
// that acted, keeping track of the control under the pointer (hovered), the
// one that took the last press (captured) and the focused one.
//
// No walk of the list (UpdateAll, DrawAll, HandleInput) may change it: the
// controls' own code never adds or removes controls, and debug builds
// assert it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/geometry.h"
#include "gui/control_type_of.h"
#include "gui/gui_control.h"
#include "gui/press_lock.h"

class GUIControlList {
 public:
  GUIControlList() = default;
  ~GUIControlList() { DeleteAll(); }
  GUIControlList(const GUIControlList&) = delete;
  GUIControlList& operator=(const GUIControlList&) = delete;

  // Takes ownership and records c's origRect; null does nothing.
  void Add(GUIControl* c, bool atBottom = false);
  // Unlinks and deletes c; a control that is not in the list is left alone.
  void Remove(GUIControl* c);
  void BringToTop(GUIControl* c);
  // The held control lets go without acting: a dialog or a dim opened over
  // it takes the release (and every pointer event) from now on.
  void EndCapture();
  // The lowest control with this id, or null.
  GUIControl* FindControl(int id) const;
  // The lowest control with this id when it is of class T, else null: a
  // layout is outside input, so what it made is checked before it is used
  // as a T. A T is exactly its class (a list box is no GUITilePic here).
  template <class T>
  T* FindControlAs(int id) const {
    GUIControl* c = FindControl(id);
    return c && c->type == ControlTypeOf<T>::value ? static_cast<T*>(c) : nullptr;
  }
  // Focuses the lowest control with this id when it is visible, enabled and
  // not passive; an unknown id clears the focus.
  void SetFocus(int id);
  int GetFocusedId() const;
  GUIControl* GetHovered() const { return hovered; }
  // A control is hovered and it is not passive (the pointer shape).
  bool HasInteractiveHover() const;
  void DeleteAll();
  void Clear() { DeleteAll(); }
  // Every control forgets its pressed and hovered state, and so does the list.
  void ResetAll();
  // The alpha byte of every control's colour.
  void SetAlpha(uint8_t a);
  // Bottom to top: the visible controls.
  void DrawAll();
  // The pictures of every control, shown or not (GUIControl::LoadPictures).
  void LoadPictures();
  // Bottom to top: every control, visible or not, that has work to update
  // (GUIControl::UpdateIfBusy); the others stay as they are.
  void UpdateAll(float dtMs);
  // One input event; the id of the control that acted, or 0. The pointer
  // position is the one App read for this event (or at the start of the tick).
  int HandleInput(int event, int arg);
  // Whether the control that takes the pointer at p is another than took it
  // there as the pair's first press came (gui/press_lock.h); false when the
  // list did not hear that press.
  bool ChangedAt(Point p) const;
  // Appends the controls of a layout file on top, in file order (after
  // deleting every control when clearFirst). A file that cannot be read
  // gives no controls and one line on stderr.
  void LoadLayout(const std::string& path, bool clearFirst);

  // Owned, bottom first; changed through the methods above alone, as the
  // update pass keeps positions in it.
  std::vector<GUIControl*> controls;
  GUIControl* captured = nullptr;     // takes every pointer event until the release
  GUIControl* focused = nullptr;
  GUIControl* hovered = nullptr;
  Point cursor;  // the pointer, copied at the start of every HandleInput

 private:
  // Counts the walks in progress while it lives.
  class Walk {
   public:
    explicit Walk(GUIControlList& list) : list_(list) { ++list_.walking; }
    ~Walk() { --list_.walking; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

   private:
    GUIControlList& list_;
  };

  void AssertNotWalking() const;
  // The list changed: the update pass looks for the controls with work again.
  void Changed() { busyGathered = false; }
  void GatherBusy();
  // The focus rules of SetFocus, on a control of the list (or null).
  void Focus(GUIControl* c);
  void Forget(GUIControl* c);
  int OfferCharacter(int arg);
  int HandleCaptured(int event, int arg);
  int HandleUncaptured(int event, int arg);
  // The second press of a double click as the control under the pointer
  // gets it (PressFor): a press, or a double click to one that asks for
  // them and took the first press; a move of the pointer when it is no
  // press for it.
  int EventFor(const GUIControl& c, int event) const;
  // c took a press (or the second press of a double click).
  void TookPress(GUIControl* c);
  // The topmost control that takes the pointer whose rect holds the cursor.
  GUIControl* ControlUnderCursor() const;
  // The same at p.
  GUIControl* TopAt(Point p) const;

  int walking = 0;
  // The update pass's controls, by position, bottom first: those that had
  // work when they were gathered and have had some at every pass since.
  // Gathered again when the list changed or a control was given work.
  std::vector<size_t> busy;
  bool busyGathered = false;
  uint32_t busyWorkGiven = 0;  // GUIControl::workGiven when they were gathered
  GUIControl* pressed_ = nullptr;  // took the last press this list had
  PressTaker pressTaker_;
  PressScene pressScene_;  // what stood where as the pair's first press came
};
