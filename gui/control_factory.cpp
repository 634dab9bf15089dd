/*
 * Turns one layout section into a control. CreateGUIControl reads the section once into a
 * LayoutSection and drops it for its skip flags, aspect mode or screen width. It then looks up the
 * section name in kMakers and calls that maker. Each maker works out the rect from the anchor,
 * using the sprite's measures for a missing W or H, builds the control and copies its keys onto
 * it. Picture-like classes share PlaceLikePicture and AddPictureChangers, texts and hints share
 * PlaceText and ReadTextKeys, and the two timers share PlaceTimer.
 */
#include "gui/control_factory.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/data/format.h"
#include "engine/data/text_utils.h"
#include "engine/data/value_table.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "gui/endless_changers.h"
#include "gui/gui_button.h"
#include "gui/gui_check_box.h"
#include "gui/gui_hint.h"
#include "gui/gui_input_line.h"
#include "gui/gui_listbox.h"
#include "gui/gui_particles.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/gui_slider.h"
#include "gui/gui_text.h"
#include "gui/gui_tile_pic.h"
#include "gui/layout_section.h"
#include "gui/overlay_alpha_inf_changer.h"

namespace {

// Font sizes without FS.
constexpr float kTextSize = 8, kControlSize = 12;

// The rect (x, y, w, h) of a control before it is made.
struct Placement {
  float x = 0, y = 0, w = 0, h = 0;
};

// The anchored corner, with the sprite's measures for a W or an H of 0
// (only when there is a sprite, whose picture then exists).
Placement PlaceSized(const LayoutSection& s, const Sprite* sprite, float spriteW, float spriteH) {
  const Point at = s.Anchor(true);
  Placement p{at.x, at.y, s.w, s.h};
  // Only a W or H of exactly 0 is replaced. A negative value from the layout is kept as given.
  if (sprite && p.w == 0) p.w = spriteW;
  if (sprite && p.h == 0) p.h = spriteH;
  return p;
}

// Pictures and the classes built on them: the sprite's size for a missing
// W or H, the height negated, so that y0 is the upper edge; r and b make X
// and Y measure to the near edge.
Placement PlaceLikePicture(const LayoutSection& s, const Sprite* sprite) {
  // Example: a 32 x 64 sprite with no W and H gives w 32 and h -64. Anchored right, x then drops
  // by 32; anchored bottom, y -= -64 raises y by 64.
  Placement p = PlaceSized(s, sprite, sprite ? sprite->width : 0, sprite ? -sprite->height : 0);
  if (s.AnchoredRight()) p.x -= p.w;
  if (s.AnchoredBottom()) p.y -= p.h;
  return p;
}

// The flicker of FLG c and the texture scroll of TCA, on pictures and the
// classes built on them.
void AddPictureChangers(const LayoutSection& s, GUIControl* c) {
  // TCA alone switches the scroll on. TCX and TCY default to 0, so without them the changer is
  // added but moves nothing.
  if (s.Has("TCA")) {
    auto* scroll = new TCInfChanger(ChangerTiming::BySpeed, s.Float("TCA", 0));
    scroll->speedX = s.Float("TCX", 0);
    scroll->speedY = s.Float("TCY", 0);
    c->AddChanger(scroll);
  }
  if (s.flags.Has(LayoutFlag::Animate)) {
    // OVT is the step period, 1.5 s by default. OVA is the depth: the default 0.3 makes each step
    // pick an alpha in 0.7..1.
    auto* flicker = new AlphaInfChanger(ChangerTiming::BySpeed, s.Float("OVT", 1.5f));
    flicker->amplitude = s.Float("OVA", 0.3f);
    flicker->from = 0;
    flicker->target = 1;
    c->AddChanger(flicker);
  }
}

GUIControl* MakePic(const LayoutSection& s) {
  Sprite* sprite = s.SpriteOf("SPR");
  const Placement p = PlaceLikePicture(s, sprite);
  auto* pic = new GUIPic(s.id, p.x, p.y, p.w, p.h, sprite);
  // Without a sprite the texture rect is reset to a default Rect.
  if (!sprite) pic->uv = Rect();
  AddPictureChangers(s, pic);
  return pic;
}

GUIControl* MakeTilePic(const LayoutSection& s) {
  Sprite* sprite = s.SpriteOf("SPR");
  const Placement p = PlaceLikePicture(s, sprite);
  auto* frame = new GUITilePic(s.id, p.x, p.y, p.w, p.h, s.Int("TIL", 0), sprite);
  AddPictureChangers(s, frame);
  return frame;
}

GUIControl* MakeListbox(const LayoutSection& s) {
  Sprite* sprite = s.SpriteOf("SPR");
  const Placement p = PlaceLikePicture(s, sprite);
  // SpriteOf can return null, and SHL is passed to the constructor as a second sprite beside SPR.
  auto* list = new GUIListbox(s.id, p.x, p.y, p.w, p.h, s.Int("TIL", 0), sprite, s.SpriteOf("SHL"));
  AddPictureChangers(s, list);
  list->inset = s.Int("OFS", 0);
  list->font = s.Int("F", 1);
  list->fontSize = s.FontSize(kControlSize);
  list->activeColor = s.Hex("FCA", 0xFF5F5F5F);
  list->inactiveColor = s.Hex("FCI", 0xFF282828);
  list->selected = 0;
  return list;
}

GUIControl* MakeInputLine(const LayoutSection& s) {
  Sprite* sprite = s.SpriteOf("SPR");
  const Placement p = PlaceLikePicture(s, sprite);
  auto* line = new GUIInputLine(s.id, p.x, p.y, p.w, p.h, s.Int("TIL", 0), sprite, s.Int("MAX", 20));
  AddPictureChangers(s, line);
  line->font = s.Int("F", 1);
  line->fontSize = s.FontSize(kControlSize);
  return line;
}

// Texts and hints with a parent are centred on (X, Y) along an axis that
// BND does not anchor.
Placement PlaceText(const LayoutSection& s) {
  const Point at = s.Anchor(true);
  Placement p{at.x, at.y, s.w, s.h};
  // Example: X 100 and W 40 under a parent, with neither left nor right set, give x 80, so (100,
  // y) becomes the horizontal centre. Without a parent the anchor is kept.
  if (s.parent && !s.left && !s.right) p.x = s.x - s.w / 2;
  if (s.parent && !s.top && !s.bottom) p.y = s.y - s.h / 2;
  return p;
}

// The keys a text and a hint share once the control exists: the rest of
// the look, the text, then the version, login name or number of FLG.
void ReadTextKeys(const LayoutSection& s, GUIText* text) {
  text->passive = false;
  text->align = s.Int("ALG", 1);
  text->wrap = s.Int("WRP", 0) != 0;
  // TXT goes through TextOf only when its raw string is non-empty, so an empty TXT leaves the
  // control's text untouched.
  if (!s.String("TXT").empty()) text->SetText(s.TextOf("TXT"));
  text->color = s.Hex("COL", 0xFF323232);
  // The three flags are checked in this order, and only the first one present takes effect.
  if (s.flags.Has(LayoutFlag::AppendVersion)) {
    const std::string version = GetFileVersionText();
    // The version goes after a space at the end of the TXT text. An empty version string clears
    // the text rather than showing it without a version.
    text->SetText(version.empty() ? WString() : text->text + u" " + Widen(version));
  } else if (s.flags.Has(LayoutFlag::UserName)) {
    WString name;
    GetSystemUserName(name);
    text->SetText(name);
  } else if (s.flags.Has(LayoutFlag::ValueNumber)) {
    // Under ValueNumber, TXT is a key into the value table, not text. Its int is shown, with 0 as
    // the default and 0 when there is no table.
    const int number = ValueTable::instance ? ValueTable::instance->GetInt(s.String("TXT"), 0) : 0;
    text->SetText(FormatW(u"%d", number));
  }
}

GUIControl* MakeText(const LayoutSection& s) {
  const Placement p = PlaceText(s);
  auto* text = new GUIText(s.id, p.x, p.y, p.w, p.h, s.Int("F", 1), s.FontSize(kTextSize));
  ReadTextKeys(s, text);
  return text;
}

// A layout hint starts hidden: code shows it with ShowAt or SetText.
GUIControl* MakeHint(const LayoutSection& s) {
  const Placement p = PlaceText(s);
  // The constructor's colour argument uses the same default as COL, which ReadTextKeys then sets.
  auto* hint = new GUIHint(s.id, p.x, p.y, p.w, p.h, s.Int("F", 1), s.FontSize(kTextSize), 0xFF323232, nullptr);
  ReadTextKeys(s, hint);
  const Rect& r = hint->rect;
  // The background starts at the hint's (x0, y0) and spans the absolute width and height. Whatever
  // the signs of the hint's extents, its x1 and y1 are never below x0 and y0.
  hint->background->SetRect(Rect(r.x0, r.y0, r.x0 + std::fabs(r.x0 - r.x1), r.y0 + std::fabs(r.y0 - r.y1)));
  // Any non-zero TIL selects tile mode 1.
  hint->background->tileMode = s.Int("TIL", 0) != 0 ? 1 : 0;
  hint->fadeTimer = 0;
  // SPR is optional for a hint and is set after the text, through SetSprite.
  if (Sprite* frame = s.SpriteOf("SPR")) hint->SetSprite(frame);
  return hint;
}

// FRM absent: four frames; present: its value, at least 1.
int FrameCount(const LayoutSection& s) {
  if (!s.Has("FRM")) return 4;
  const int frames = s.Int("FRM", 4);
  // Example: FRM=0 or FRM=-2 gives 1 frame, and FRM=6 gives 6.
  return frames < 2 ? 1 : frames;
}

GUIControl* MakeButton(const LayoutSection& s) {
  Sprite* sprite = s.SpriteOf("SPR");
  const int frames = FrameCount(s);
  // GridFrames halves both sprite measures for a missing W or H. Without it, H is the height
  // divided by the frame count: a 128 x 256 sprite with 4 frames gives 128 x 64.
  const bool grid = s.flags.Has(LayoutFlag::GridFrames);
  const float spriteW = sprite ? sprite->width : 0, spriteH = sprite ? sprite->height : 0;
  Placement p = PlaceSized(s, sprite, grid ? spriteW / 2 : spriteW,
                           grid ? spriteH / 2 : spriteH / static_cast<float>(frames));
  if (s.AnchoredRight()) p.x -= p.w;
  // Buttons shift y when `top` is set, not when anchored bottom. Here the sprite height is
  // positive, not negated as for pictures.
  if (s.top) p.y -= p.h;
  auto* button = new GUIButton(s.id, p.x, p.y, p.w, p.h, sprite);
  button->caption = s.TextOf("TXT");
  button->font = s.Int("F", 1);
  button->fontSize = s.FontSize(kControlSize);
  button->overlay = s.SpriteOf("OVR");
  button->frames = frames;
  button->verticalStrip = !grid;
  button->passive = s.flags.Has(LayoutFlag::Passive);
  button->activeColor = s.Hex("FCA", 0xFF5F5F5F);
  button->inactiveColor = s.Hex("FCI", 0xFF282828);
  button->overlayColor = s.Hex("OVC", 0xFFFFFFFF);
  button->overlayBlend = s.Int("OVB", 0);
  button->captionOffset = Point{s.Float("OFX", 0), s.Float("OFY", 0)};
  if (s.flags.Has(LayoutFlag::Animate)) {
    const float amplitude = s.Float("DLT", 8);
    // DLT sets both axes of the wobble's amplitude, 8 by default, and TIM sets its calm period, 2
    // seconds by default.
    button->AddChanger(new PosInfChanger2(Point{amplitude, amplitude}, s.Float("TIM", 2)));
    auto* pulse = new OverlayAlphaInfChanger(ChangerTiming::BySpeed, s.Float("OVT", 1.5f));
    pulse->amplitude = s.Float("OVA", 0.3f);
    pulse->base = 0;
    button->AddChanger(pulse);
  }
  button->actOnPress = s.flags.Has(LayoutFlag::ActOnPress);
  return button;
}

GUIControl* MakeCheckBox(const LayoutSection& s) {
  Sprite* sprite = s.SpriteOf("SPR");
  // A missing W is half the sprite's width and a missing H is its full height. Only right
  // anchoring shifts the box.
  Placement p = PlaceSized(s, sprite, sprite ? sprite->width * 0.5f : 0, sprite ? sprite->height : 0);
  if (s.AnchoredRight()) p.x -= p.w;
  auto* box = new GUICheckBox(s.id, p.x, p.y, p.w, p.h, sprite);
  box->passive = s.flags.Has(LayoutFlag::Passive);
  return box;
}

GUIControl* MakeSlider(const LayoutSection& s) {
  Sprite* sprite = s.SpriteOf("SPR");
  // A missing H is 30/64 of the sprite's height: a 128-high sprite gives 60.
  const Placement p = PlaceSized(s, sprite, sprite ? sprite->width : 0, sprite ? sprite->height * 30 * 0.015625f : 0);
  return new GUISlider(s.id, p.x, p.y, p.w, p.h, sprite, s.Int("VRT", 0) != 0);
}

// Timers anchor to the screen, also inside a dialog. A given H is negated,
// so that y0 is the upper edge; the sprite's height is taken as it is.
Placement PlaceTimer(const LayoutSection& s, const Sprite* sprite, float share) {
  const Point at = s.Anchor(false);
  Placement p{at.x, at.y, s.w, -s.h};
  // share scales both fallback measures. It is 1 for bars and one third for round progress, so a
  // 96 x 96 sprite gives 32 x 32.
  if (sprite && p.w == 0) p.w = sprite->width * share;
  if (sprite && s.h == 0) p.h = sprite->height * share;
  return p;
}

GUIControl* MakeProgressBar(const LayoutSection& s) {
  const uint32_t colour = s.Hex("COL", 0xFFFFFFFF);
  Sprite* sprite = s.SpriteOf("SPR");
  const Placement p = PlaceTimer(s, sprite, 1);
  // The Vertical flag picks the bar's orientation. The last argument is always true here.
  auto* bar = new GUIProgressBar(s.id, p.x, p.y, p.w, p.h, sprite, s.flags.Has(LayoutFlag::Vertical), true);
  bar->color = colour;
  return bar;
}

GUIControl* MakeRoundProgress(const LayoutSection& s) {
  const uint32_t colour = s.Hex("COL", 0xFFFFFFFF);
  Sprite* sprite = s.SpriteOf("SPR");
  const Placement p = PlaceTimer(s, sprite, 1.0f / 3);
  auto* round = new GUIRoundProgress(s.id, p.x, p.y, p.w, p.h, sprite, true);
  round->color = colour;
  return round;
}

GUIControl* MakeParticles(const LayoutSection& s) {
  const std::string& name = s.String("PAR");
  const Point at = s.Anchor(true);
  // name is bound to the section's string, so its c_str() stays valid for the whole constructor
  // call.
  return new GUIParticles(s.id, at.x, at.y, name.c_str());
}

struct ControlMaker {
  const char* section;
  GUIControl* (*make)(const LayoutSection&);
};
// FindMaker walks this table in order with an exact, case-sensitive compare, so [Button] matches
// nothing.
constexpr ControlMaker kMakers[] = {
    {"button", MakeButton},     {"pic", MakePic},           {"text", MakeText},
    {"progress", MakeProgressBar}, {"round", MakeRoundProgress}, {"tilepic", MakeTilePic},
    {"slider", MakeSlider},     {"checkbox", MakeCheckBox}, {"hint", MakeHint},
    {"particles", MakeParticles}, {"listbox", MakeListbox}, {"input", MakeInputLine},
};

const ControlMaker* FindMaker(const std::string& name) {
  for (const ControlMaker& m : kMakers) {
    if (name == m.section) return &m;
  }
  return nullptr;
}

}  // namespace

bool IsControlSection(const std::string& name) { return FindMaker(name) != nullptr; }

bool ReportMissingLayout(const IniFile& ini, const std::string& path) {
  // A file that failed to load and an empty file both have no sections, and both are reported the
  // same way.
  if (ini.GetSectionCount() > 0) return true;
  std::fprintf(stderr, "olvani: %s: layout not found; no controls\n", path.c_str());
  return false;
}

void ReportUnknownSection(const IniFile& ini, const std::string& path) {
  const std::string& name = ini.GetSectionName();
  // Unnamed and dialog sections are expected and stay silent.
  if (name.empty() || name == "dialog" || IsControlSection(name)) return;
  std::fprintf(stderr, "olvani: %s: [%s] is no control class; skipped\n", path.c_str(), name.c_str());
}

GUIControl* CreateGUIControl(IniFile& ini, GUIControl* parent) {
  const LayoutSection section(ini, parent);
  const LayoutFlags& flags = section.flags;
  // The SkipT and SkipZ flags drop the section before any aspect or width test.
  if (flags.Has(LayoutFlag::SkipT) || flags.Has(LayoutFlag::SkipZ)) return nullptr;
  // Without a renderer the aspect mode counts as 0, the narrow mode. NarrowOnly controls are then
  // made and WideOnly ones are not.
  const bool narrow = !Renderer::instance || Renderer::instance->GetAspectMode() == 0;
  if (!narrow && flags.Has(LayoutFlag::NarrowOnly)) return nullptr;
  if (narrow && flags.Has(LayoutFlag::WideOnly)) return nullptr;
  if (!MadeForScreenWidth(section.Float("MINW", 0), section.Float("MAXW", 0))) return nullptr;
  const ControlMaker* maker = FindMaker(ini.GetSectionName());
  // An unknown name yields null here, and only ReportUnknownSection makes it visible.
  return maker ? maker->make(section) : nullptr;
}
