#pragma once
// The one type code that each concrete control class stands for, so that
// GUIControlList::FindControlAs can check a control before it is used as
// that class. A class without an entry here cannot be looked up by class:
// the lookup does not compile. Every dialog class shares the code Dialog,
// so only GUIDialog itself has an entry.
#include "gui/gui_control.h"

template <class T>
struct ControlTypeOf;

class GUIPic;
class GUITilePic;
class GUIText;
class GUIHint;
class GUIButton;
class GUICheckBox;
class GUIProgressBar;
class GUIRoundProgress;
class GUIScissor;
class GUIParticles;
class GUISlider;
class GUIListbox;
class GUIInputLine;
class GUIDialog;
template <>
struct ControlTypeOf<GUIPic> {
  static constexpr GUIControlType value = GUIControlType::Pic;
};
template <>
struct ControlTypeOf<GUITilePic> {
  static constexpr GUIControlType value = GUIControlType::TilePic;
};
template <>
struct ControlTypeOf<GUIText> {
  static constexpr GUIControlType value = GUIControlType::Text;
};
template <>
struct ControlTypeOf<GUIHint> {
  static constexpr GUIControlType value = GUIControlType::Hint;
};
template <>
struct ControlTypeOf<GUIButton> {
  static constexpr GUIControlType value = GUIControlType::Button;
};
template <>
struct ControlTypeOf<GUICheckBox> {
  static constexpr GUIControlType value = GUIControlType::CheckBox;
};
template <>
struct ControlTypeOf<GUIProgressBar> {
  static constexpr GUIControlType value = GUIControlType::ProgressBar;
};
template <>
struct ControlTypeOf<GUIRoundProgress> {
  static constexpr GUIControlType value = GUIControlType::RoundProgress;
};
template <>
struct ControlTypeOf<GUIScissor> {
  static constexpr GUIControlType value = GUIControlType::Scissor;
};
template <>
struct ControlTypeOf<GUIParticles> {
  static constexpr GUIControlType value = GUIControlType::Particles;
};
template <>
struct ControlTypeOf<GUISlider> {
  static constexpr GUIControlType value = GUIControlType::Slider;
};
template <>
struct ControlTypeOf<GUIListbox> {
  static constexpr GUIControlType value = GUIControlType::Listbox;
};
template <>
struct ControlTypeOf<GUIInputLine> {
  static constexpr GUIControlType value = GUIControlType::InputLine;
};
template <>
struct ControlTypeOf<GUIDialog> {
  static constexpr GUIControlType value = GUIControlType::Dialog;
};
