#include "support/continued_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/app/app.h"
#include "engine/data/format.h"
#include "engine/platform/particlekit/effect_desc.h"
#include "engine/render/effect_manager.h"
#include "engine/render/geometry.h"
#include "engine/render/texture_manager.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "game/world/particle_effect.h"
#include "gui/changers.h"
#include "gui/endless_changers.h"
#include "gui/gui_button.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"
#include "support/app_driver.h"

namespace {

// Tolerances of the comparison. A saved level keeps whole units of a place
// (Pos), so what moves (a worker on its way) comes back within a unit.
constexpr float kPlaceWithin = 1.0f;
constexpr float kUvWithin = 1e-4f;

// The effects drawn while a view is taken, and whether their sparks draw.
std::vector<const ParticleEffect*>* drawnEffects = nullptr;
bool drawSparks = true;
bool NoteEffect(const ParticleEffect& effect) {
  if (drawnEffects) drawnEffects->push_back(&effect);
  return drawSparks;
}

// Whether the named effect emits without end: one of its emitters has no
// emission time.
bool Loops(const std::string& name) {
  const EffectManager* effects = EffectManager::instance;
  if (!effects) return false;
  const auto file = effects->effects.find(name);
  if (file == effects->effects.end()) return false;
  for (int e = 0; e < file->second->EmitterCount(); ++e) {
    const particlekit::EmitterDesc* desc = file->second->GetEmitterDesc(e);
    if (desc && desc->duration <= 0.0f) return true;
  }
  return false;
}

// The names of the textures that the particle kit draws sparks with: the
// ones it made for the effect files, and the pictures their emitters name.
std::set<std::string> SparkTextures() {
  std::set<std::string> names;
  for (const auto& [name, texture] : TextureManager::instance->Records()) {
    if (name.rfind("_pyroTex", 0) == 0) names.insert(name);
  }
  for (const auto& [name, file] : EffectManager::instance->effects) {
    for (int e = 0; e < file->EmitterCount(); ++e) {
      const particlekit::EmitterDesc* desc = file->GetEmitterDesc(e);
      if (desc && desc->texture.rfind("file:", 0) == 0) names.insert(desc->texture.substr(5));
    }
  }
  return names;
}

std::map<uintptr_t, std::string> TextureNames() {
  std::map<uintptr_t, std::string> names;
  for (const auto& [name, texture] : TextureManager::instance->Records()) {
    if (texture && texture->handle) names[texture->handle] = name;
  }
  return names;
}

// What the view leaves out, hidden while it is drawn.
std::vector<GUIControl*> LeftOut(ModeGame& screen) {
  std::vector<GUIControl*> out = {screen.startOverlay, screen.messageDim,       screen.hintPopup,
                                  screen.messageFrame, screen.messageHeadFrame, screen.messagePortrait,
                                  screen.dialogFigure, screen.dialogBubble,     screen.dialogTail,
                                  screen.messageArrow, screen.dialogButton};
  for (GUIControl* c : screen.controls.controls) {
    if (c->type == GUIControlType::Dialog) out.push_back(c);
  }
  for (auto* c : screen.floatingTexts) out.push_back(c);
  for (auto* c : screen.scorePopups) out.push_back(c);
  for (auto* c : screen.commandIcons) out.push_back(c);
  out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
  return out;
}

std::string QuadText(const ViewQuad& q) {
  std::string text = Format("quad %s blend %d", q.texture.empty() ? "-" : q.texture, q.blend);
  for (const Vertex& v : q.corners) text += Format(" (%.1f,%.1f %.3f,%.3f %08X)", v.x, v.y, v.u, v.v, v.colour);
  return text;
}

std::string EffectText(const ViewEffect& e) { return Format("effect %s at (%.1f,%.1f)", e.name, e.at.x, e.at.y); }

bool Near(float a, float b, float within) { return std::fabs(a - b) <= within; }

// The same picture: texture, modes, texture coordinates and colours alike,
// every corner within the place tolerance.
bool SameQuad(const ViewQuad& a, const ViewQuad& b) {
  if (a.texture != b.texture || a.blend != b.blend || a.textureMode != b.textureMode) return false;
  for (int k = 0; k < 4; ++k) {
    const Vertex &p = a.corners[k], &q = b.corners[k];
    if (p.colour != q.colour || !Near(p.u, q.u, kUvWithin) || !Near(p.v, q.v, kUvWithin)) return false;
    if (!Near(p.x, q.x, kPlaceWithin) || !Near(p.y, q.y, kPlaceWithin)) return false;
  }
  return true;
}

bool SameEffect(const ViewEffect& a, const ViewEffect& b) {
  return a.name == b.name && Near(a.at.x, b.at.x, kPlaceWithin) && Near(a.at.y, b.at.y, kPlaceWithin);
}

// Pairs each item of a with an alike one of b; lines for what stays unpaired
// on either side.
template <class Item, class Same, class Text>
void Unshared(const std::vector<Item>& a, const std::vector<Item>& b, Same same, Text text,
              std::vector<std::string>& lines) {
  std::vector<bool> taken(b.size(), false);
  std::vector<const Item*> onlyA;
  for (const Item& i : a) {
    size_t j = 0;
    while (j < b.size() && (taken[j] || !same(i, b[j]))) ++j;
    if (j < b.size()) {
      taken[j] = true;
    } else {
      onlyA.push_back(&i);
    }
  }
  for (const Item* i : onlyA) lines.push_back("straight only: " + text(*i));
  for (size_t j = 0; j < b.size(); ++j) {
    if (!taken[j]) lines.push_back("continued only: " + text(b[j]));
  }
}

// What sways on a clock of its own (an upgrade arrow's bob, the hint arrow)
// is drawn where it rests; sign 1 takes the sway out, -1 puts it back.
void Unsway(const std::vector<GUIControlList*>& lists, float sign) {
  for (const GUIControlList* list : lists) {
    for (GUIControl* c : list->controls) {
      for (const GUIChanger* changer : c->changers) {
        if (const auto* sway = dynamic_cast<const PosInfChanger*>(changer)) {
          c->Move(Point{-sign * sway->lastOffset.x, -sign * sway->lastOffset.y});
        }
      }
    }
  }
}

// The HUD's answers to a click or a gain (a counter's flash, a resource
// icon's flash, a button's glow under the pointer, the score counting up to
// what the score pop-ups bring) run on the HUD's own clock, which no saved
// level holds and which a continue in the same program keeps: the view
// draws them as they end. Restore puts everything back as it was.
class HudAtRest {
 public:
  explicit HudAtRest(ModeGame& screen) {
    for (GUIControlList* list : {&screen.HudControls, &screen.controls}) {
      for (GUIControl* c : list->controls) EndAnswers(c);
    }
    for (GUIControlList* list : {&screen.WorldControls, &screen.HudControls, &screen.controls}) {
      for (GUIControl* c : list->controls) {
        if (auto* button = dynamic_cast<GUIButton*>(c)) {
          glows_.emplace_back(button, button->glow);
          button->glow = 0;
        }
      }
    }
    if (GUIText* score = screen.scoreText) {
      // "Score: 120" at the score it counts to.
      score_ = score;
      scoreText_ = score->text;
      size_t digits = scoreText_.size();
      while (digits > 0 && scoreText_[digits - 1] >= u'0' && scoreText_[digits - 1] <= u'9') --digits;
      if (digits < scoreText_.size()) {
        const std::string to = std::to_string(GameLogicInstance.Score);
        score->SetText(scoreText_.substr(0, digits) + WString(to.begin(), to.end()));
      }
    }
  }
  void Restore() {
    for (auto& [c, look] : looks_) {
      c->color = look.color;
      c->fontSize = look.fontSize;
      c->scale = look.scale;
      c->visible = look.visible;
    }
    for (auto& [changer, elapsed] : elapsed_) changer->elapsed = elapsed;
    for (auto& [button, glow] : glows_) button->glow = glow;
    if (score_) score_->SetText(scoreText_);
  }

 private:
  struct Look {
    uint32_t color;
    float fontSize, scale;
    bool visible;
  };
  static bool IsAnswer(const GUIChanger* changer) {
    return dynamic_cast<const ColorChanger*>(changer) || dynamic_cast<const FontSizeChanger*>(changer) ||
           dynamic_cast<const AlphaChanger*>(changer) || dynamic_cast<const VisibleChanger*>(changer);
  }
  void EndAnswers(GUIControl* c) {
    if (c->changers.empty() || dynamic_cast<GUITimerControl*>(c)) return;
    if (!std::all_of(c->changers.begin(), c->changers.end(), IsAnswer)) return;
    looks_.emplace_back(c, Look{c->color, c->fontSize, c->scale, c->visible});
    bool fades = false;
    for (GUIChanger* changer : c->changers) {
      elapsed_.emplace_back(changer, changer->elapsed);
      changer->Update(1e9f, c);
      fades = fades || dynamic_cast<const AlphaChanger*>(changer);
    }
    // A flash of colour leaves the alpha the HUD gives the control (an
    // income counter shows only with an income).
    if (!fades) c->color = WithAlpha(c->color, static_cast<uint8_t>(looks_.back().second.color >> 24));
  }
  std::vector<std::pair<GUIControl*, Look>> looks_;
  std::vector<std::pair<GUIChanger*, float>> elapsed_;
  std::vector<std::pair<GUIButton*, float>> glows_;
  GUIText* score_ = nullptr;
  WString scoreText_;
};

}  // namespace

void DrawAtRest(AppDriver& driver, const std::function<void()>& draw, std::vector<ViewEffect>* effects, bool sparks) {
  ModeGame& screen = ModeGameScreen;
  App& app = driver.app();
  std::vector<GUIControl*> hidden;
  for (GUIControl* c : LeftOut(screen)) {
    if (!c->visible) continue;
    c->visible = false;
    hidden.push_back(c);
  }
  std::vector<std::pair<LevelObject*, float>> birds;
  for (LevelObject* bird : GameLogicInstance.state.Birds) {
    birds.emplace_back(bird, bird->Box.x);
    bird->Box.x = 100000;
  }
  // The markers turn and flicker on a clock of their own, which no saved
  // level holds: they are drawn unturned, at their first frame.
  const ObjectBox ring = SelectionMarker ? SelectionMarker->Box : ObjectBox();
  if (SelectionMarker) SelectionMarker->Box.SetRotation(0);
  SpriteAnim badge = QueueMarker && QueueMarker->Anim ? *QueueMarker->Anim : SpriteAnim();
  if (QueueMarker && QueueMarker->Anim) {
    QueueMarker->Anim->Frame = 0;
    QueueMarker->Anim->Elapsed = 0;
  }
  const std::vector<GUIControlList*> lists = {&screen.WorldControls, &screen.HudControls, &screen.controls};
  Unsway(lists, 1);
  HudAtRest rest(screen);
  const float frameMs = app.frameMs;
  app.frameMs = 0;
  std::vector<const ParticleEffect*> drawn;
  drawnEffects = &drawn;
  drawSparks = sparks;
  ParticleEffect::observer = &NoteEffect;
  draw();
  ParticleEffect::observer = nullptr;
  drawSparks = true;
  drawnEffects = nullptr;
  app.frameMs = frameMs;
  rest.Restore();
  Unsway(lists, -1);
  if (SelectionMarker) SelectionMarker->Box = ring;
  if (QueueMarker && QueueMarker->Anim) *QueueMarker->Anim = badge;
  for (auto& [bird, x] : birds) bird->Box.x = x;
  for (GUIControl* c : hidden) c->visible = true;
  if (!effects) return;
  for (const ParticleEffect* e : drawn) {
    if (!e->Instance || !e->Instance->emitting || !Loops(e->Name)) continue;
    effects->push_back({e->Name, {e->Position.x + e->Offset.x, e->Position.y + e->Offset.y}});
  }
}

DrawnView DrawView(AppDriver& driver) {
  DrawnView view;
  std::vector<DrawnQuad> quads;
  DrawAtRest(driver, [&] { quads = driver.QuadsOf([] { ModeGameScreen.Draw(); }); }, &view.effects, true);
  const std::map<uintptr_t, std::string> names = TextureNames();
  const std::set<std::string> sparks = SparkTextures();
  for (const DrawnQuad& q : quads) {
    const auto name = names.find(static_cast<uintptr_t>(q.texture));
    ViewQuad v;
    v.texture = name == names.end() ? std::string() : name->second;
    if (q.texture != 0 && sparks.count(v.texture)) continue;
    v.blend = q.blend;
    v.textureMode = q.textureMode;
    std::copy(std::begin(q.corners), std::end(q.corners), v.corners);
    view.quads.push_back(v);
  }
  return view;
}

std::vector<std::string> ViewDifferences(const DrawnView& straight, const DrawnView& continued) {
  std::vector<std::string> lines;
  Unshared(straight.quads, continued.quads, SameQuad, QuadText, lines);
  Unshared(straight.effects, continued.effects, SameEffect, EffectText, lines);
  if (!lines.empty()) return lines;
  for (size_t i = 0; i < straight.quads.size(); ++i) {
    if (SameQuad(straight.quads[i], continued.quads[i])) continue;
    lines.push_back(Format("the same quads in another order, from quad %d: straight ", static_cast<int>(i)) +
                    QuadText(straight.quads[i]) + ", continued " + QuadText(continued.quads[i]));
    break;
  }
  return lines;
}

// ---- The moment and the continue ----

bool CanContinueNow(AppDriver& driver) {
  const ModeGame& screen = ModeGameScreen;
  const GameLogic& logic = GameLogicInstance;
  if (driver.app().pending || logic.ResultComputed || logic.EndTimer >= 0) return false;
  if (LevelInstance.GameState != GameStatePlaying || screen.IsMessageDimVisible()) return false;
  for (const GUIControl* c : screen.controls.controls) {
    if (c->type == GUIControlType::Dialog && c->visible) return false;
  }
  return true;
}

bool NoFreshReveal() {
  for (const LevelObject* o : LevelInstance.Objects) {
    if (!o->Has(FlagHidden) && o->Has(FlagPulsing) && o->GetAlpha() == 0) return false;
  }
  return true;
}

void KeepSavedPlaces() {
  for (auto* list : {&LevelInstance.Objects, &LevelInstance.Workers}) {
    for (LevelObject* o : *list) {
      o->Box.x = static_cast<float>(TruncateToInt(o->Box.x));
      o->Box.y = static_cast<float>(TruncateToInt(o->Box.y));
    }
  }
}

void ContinueAsTheMenuDoes(AppDriver& driver) {
  ModeGame& screen = ModeGameScreen;
  screen.Leave();
  GameLogicInstance.ResumeSavedGame = true;
  screen.Enter();
  EXPECT_EQ(LevelInstance.GameState, GameStateRestored) << "not continued";
  driver.app().frameMs = 0;
  screen.Update();
}
