#pragma once
// The changers that end: the finite ones go from `from` to `to` over a
// duration shaped by their easing curve and write `to` itself at the end;
// the visibility switch acts once. TextChanger, which needs the text
// controls, lives with them.
#include "engine/render/geometry.h"
#include "gui/gui_changer.h"

// The shared run of the finite changers. With ChangerTiming::ByDuration
// `time` is the duration in seconds; otherwise it is a speed and each class
// derives the duration. A duration that is not a finite number above 0 (a
// speed of 0, a start equal to the end) finishes at once with the end
// value, as does finishNow.
class FiniteChanger : public GUIChanger {
 public:
  using GUIChanger::GUIChanger;
  bool Update(float dtSeconds, GUIControl* control) final;

 protected:
  // The duration, in seconds, that the speed in `time` gives.
  virtual float SpeedDuration() const = 0;
  // Writes the value at factor k of the way; atEnd writes the end value.
  virtual void Apply(GUIControl* control, float k, bool atEnd) = 0;
};

// `scale`; by speed, 0.1 / time seconds per unit of change.
class ScaleChanger : public FiniteChanger {
 public:
  using FiniteChanger::FiniteChanger;
  float from = 1.0f, to = 1.0f;

 protected:
  float SpeedDuration() const override;
  void Apply(GUIControl* control, float k, bool atEnd) override;
};

// `fontSize`; by speed as ScaleChanger.
class FontSizeChanger : public FiniteChanger {
 public:
  using FiniteChanger::FiniteChanger;
  float from = 0.0f, to = 0.0f;

 protected:
  float SpeedDuration() const override;
  void Apply(GUIControl* control, float k, bool atEnd) override;
};

// The alpha byte of `color`, from and to in 0..1 (clamped when written).
class AlphaChanger : public FiniteChanger {
 public:
  using FiniteChanger::FiniteChanger;
  float from = 1.0f, to = 1.0f;

 protected:
  float SpeedDuration() const override;
  void Apply(GUIControl* control, float k, bool atEnd) override;
};

// `color`, each component clamped; by speed, 0.1 / time seconds whatever
// the colours.
class ColorChanger : public FiniteChanger {
 public:
  using FiniteChanger::FiniteChanger;
  void SetColors(uint32_t fromARGB, uint32_t toARGB);
  ColorRGBA from, to;

 protected:
  float SpeedDuration() const override;
  void Apply(GUIControl* control, float k, bool atEnd) override;
};

// `rect` through the control's SetRect; by speed, the (x0, y0) corner moves
// 200 x time units a second, however far the other corner goes.
class RectChanger : public FiniteChanger {
 public:
  using FiniteChanger::FiniteChanger;
  void SetRects(const Rect& fromRect, const Rect& toRect);
  Rect from, to;

 protected:
  float SpeedDuration() const override;
  void Apply(GUIControl* control, float k, bool atEnd) override;
};

// Inverts `visible` once, at its first run with a real time step: the frame
// after it was added, or after the blocking changer before it has gone.
class VisibleChanger : public GUIChanger {
 public:
  using GUIChanger::GUIChanger;
  bool Update(float dtSeconds, GUIControl* control) override;
};
