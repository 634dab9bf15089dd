#include "gui/gui_mode.h"

#include "engine/app/app.h"
#include "engine/sound/sound_manager.h"
#include "gui/changers.h"
#include "gui/gui_text.h"
#include "gui/layout_section.h"

namespace {

// The info line: a band 1024 wide and 20 high, 250 units below the centre.
constexpr float kInfoX = -512, kInfoY = -270, kInfoW = 1024, kInfoH = 20;
constexpr float kInfoGrowth = 1.4f;
constexpr float kInfoSeconds = 1.2f;

// The info line clears the screen's pointer to it as it is deleted, however
// the list deletes it (a removal, a cleared list, a layout loaded over it).
class InfoText : public GUIText {
 public:
  InfoText(GUIText*& owner, float size) : GUIText(0, kInfoX, kInfoY, kInfoW, kInfoH, 0, size), owner_(owner) {}
  ~InfoText() override {
    if (owner_ == this) owner_ = nullptr;
  }

 private:
  GUIText*& owner_;
};

}  // namespace

void GUIMode::Update() { controls.UpdateAll(App::instance->frameMs); }

void GUIMode::Draw() { controls.DrawAll(); }

void GUIMode::Release() {
  controls.Clear();
  loaded = false;  // entered again in the same process, the screen loads afresh
}

void GUIMode::Enter() {
  Mode::Enter();
  if (App::instance->quit) return;  // the load failed and the program ends
  controls.ResetAll();
}

int GUIMode::OnInput(int event, int param) { return controls.HandleInput(event, param); }

void GUIMode::AddControl(GUIControl* c, int) { controls.Add(c, false); }

void GUIMode::RemoveControl(GUIControl* c) { controls.Remove(c); }

void GUIMode::ClearControls() { controls.DeleteAll(); }

void GUIMode::ShowInfo(const WString& text) {
  const float size = ReadLayoutValue("fs_common_info", 20);
  if (!info) {
    info = new InfoText(info, size);
    info->SetAlign(1);
    info->color = 0xFFFFFFFF;
    controls.Add(info);
  }
  info->ClearChangers();
  auto* grow = new FontSizeChanger(ChangerTiming::ByDuration, kInfoSeconds);
  grow->from = size;
  grow->to = size * kInfoGrowth;
  grow->blocking = true;
  info->AddChanger(grow);
  info->AddChanger(new VisibleChanger(ChangerTiming::BySpeed, 0));
  info->visible = true;
  info->SetText(text);
}

PressKind GUIMode::TakeOwnPress(int event) {
  if (!IsPress(event)) return PressKind::None;
  return ownPress_.Take(event, event == InputLButtonDblClk && ChangedUnderPointer());
}

bool GUIMode::ChangedUnderPointer() const {
  const App* app = App::instance;
  return SceneChangedSincePair() || (app && controls.ChangedAt(Point{app->mouseX, app->mouseY}));
}

App& TheApp() { return *App::instance; }

void PlayClick() { PlaySoundIfAny("button_click"); }
