#pragma once
// The changers that never finish: they run until their control drops them
// (ClearChangers, or the control's deletion). While not active they change
// nothing. `time` is an angular frequency in radians per second for the
// swaying ones, a step period in seconds for the stepping ones, and a scale
// of the per-frame scroll for TCInfChanger. OverlayAlphaInfChanger, which
// needs the button class, lives with it.
#include "engine/render/geometry.h"
#include "gui/gui_changer.h"

// The shared run: inactive does nothing; otherwise elapsed grows by the
// step and the class applies itself.
class EndlessChanger : public GUIChanger {
 public:
  using GUIChanger::GUIChanger;
  bool Update(float dtSeconds, GUIControl* control) override;

 protected:
  virtual void Step(GUIControl* control) = 0;
};

// scale = 1 + amplitude x sin(elapsed x time).
class ScaleInfChanger : public EndlessChanger {
 public:
  using EndlessChanger::EndlessChanger;
  float amplitude = 0.0f;

 protected:
  void Step(GUIControl* control) override;
};

// fontSize = base + amplitude x sin(elapsed x time).
class FontSizeInfChanger : public EndlessChanger {
 public:
  using EndlessChanger::EndlessChanger;
  float base = 0.0f, amplitude = 0.0f;

 protected:
  void Step(GUIControl* control) override;
};

// Sways the control by amplitude x sin(elapsed x time) around where it
// stood when the changer started, through its Move.
class PosInfChanger : public EndlessChanger {
 public:
  PosInfChanger(const Point& amplitude, float time);
  Point amplitude;
  Point lastOffset;

 protected:
  void Step(GUIControl* control) override;
};

// A flicker in steps of `time` seconds: each step picks a random alpha in
// [1 - amplitude, 1] and the next step fades linearly to it. Built with
// from 0 and target 1 it first fades the control in.
class AlphaInfChanger : public EndlessChanger {
 public:
  using EndlessChanger::EndlessChanger;
  float amplitude = 0.0f, from = 0.0f, target = 1.0f;

 protected:
  void Step(GUIControl* control) override;
};

// Scrolls the texture rectangle by time x speed per frame (not per second)
// and draws it wrapped; u and v are brought back by 1 once they pass +-1.
class TCInfChanger : public EndlessChanger {
 public:
  using EndlessChanger::EndlessChanger;
  float speedX = 0.0f, speedY = 0.0f;

 protected:
  void Step(GUIControl* control) override;
};

// A random wobble around the control's place: every period it picks a new
// target within amplitude of home and glides there. A push moves the target
// across the push and makes the next steps shorter and wider; they calm
// down one step at a time.
class PosInfChanger2 : public GUIChanger {
 public:
  PosInfChanger2(const Point& amplitude, float time);
  bool Update(float dtSeconds, GUIControl* control) override;
  // v is the pointer's movement; a push below 0.1 units does nothing.
  void Push(const Point& v, GUIControl* control);

  bool started = false;
  int count = 0;  // 1 calm, up to 4 after pushes
  Point amplitude;
  Point home, from, target;

 private:
  void PickTarget(GUIControl* control);
  void Glide(GUIControl* control, float period);
};
