#pragma once
// The stage select: the four stages and a to-be-continued panel side by
// side as windows in a wall, with a plain stretch of wall at each end. The
// panel in the middle is the chosen one: only it shows its name, price and
// crystals and its glowing arc, at full size. A drag or the two arrows
// scroll the strip one panel at a time, and it snaps into place. A click on
// the middle panel enters its stage (the level map, after the stage's
// opening story page on the first visit); an open stage that is not bought
// asks first whether to buy it with crystals. After a stage's closing story
// page the strip moves on by itself; after the last stage's, a completion
// message shows once per player.
//
// Panel i (0..6) has the controls of id -i, except its price (-110 - i) and
// its status text (-100 - i); it stands (i - the stage in the middle when
// the screen was built) x panelWidth from the centre.
#include <cstdint>
#include <vector>

#include "gui/gui_mode.h"

class GUIOkDialog;
class GUIYesNoDialog;
struct Sprite;

class ModeStage : public GUIMode {
 public:
  static constexpr float kSnapSeconds = 0.5f;
  static constexpr float kArcSeconds = 1.0f;
  static constexpr float kPictureSeconds = 1.0f;
  static constexpr float kDetailSeconds = 0.4f;
  static constexpr float kSideScale = 0.75f;       // the stage pictures beside the middle one
  static constexpr uint32_t kLockedColour = 0xFF7F7F7F;
  static constexpr float kUnlockEffectSeconds = 5.0f;

  // Builds the strip on the first entry, centred on StageNum.
  bool Load() override;
  // Polls the message boxes.
  void Update() override;
  void Draw() override;
  // Forgets the strip with the controls, so that a later entry builds it afresh.
  void Release() override;
  void OnFadeDone(FadeKind kind) override;
  // Repairs the bought flags, puts the strip in place, refreshes the
  // crystals, labels and locks.
  void Enter() override;
  void OnCommand(int id) override;
  int OnInput(int event, int param) override;

  // One panel towards stage 1 (true) or towards panel 5, then the snap.
  void ScrollStages(bool towardsFirst);
  // Enters StageNum: the map, or its opening story page first.
  void EnterStage();
  // After a purchase: the entry fade again and the unlock effect.
  void PlayUnlockAnimation();

  bool dragging = false;
  bool pressed = false;
  uint32_t lastScrollTime = 0;
  uint32_t pressTime = 0;
  float pressX = 0, pressY = 0;
  int32_t centredStage = 1;  // kept between visits
  int32_t anchorStage = 1;   // centredStage when the gesture began
  float panelWidth = 0;
  bool dialogBusy = false;
  std::vector<GUIControl*> movingControls;      // move with the strip
  // Of panels 1..5, each found by its id: a panel whose sprite is missing
  // has no control here.
  std::vector<GUIControl*> arcControls;
  std::vector<GUIControl*> pictureControls;
  std::vector<GUIControl*> backgroundControls;  // they move at half speed
  std::vector<GUIControl*> detailControls;      // shown on the middle panel only
  GUIOkDialog* completeDialog = nullptr;
  GUIOkDialog* marketLockedDialog = nullptr;
  GUIOkDialog* notEnoughDialog = nullptr;
  GUIYesNoDialog* buyDialog = nullptr;  // made for each question

 private:
  void BuildPanel(int panel);
  void BuildPanelTexts(int panel, float off, bool centred, bool locked, bool bought);
  void LoadOverlay();
  GUIControl* AddMoving(GUIControl* c);
  // Every control of the strip where centredStage puts it, at rest: a drag
  // left by leaving the screen (its release never came) or a snap cut short
  // leaves nothing displaced.
  void PlaceStrip();
  void RefreshCrystals();
  void RefreshLocks();
  // A box is open: true while it waits, with click and close on its answer.
  bool PollBox(GUIOkDialog* box);
  void PollPurchase();
  void AskPurchase(int stage);
  void OpenBeside(Mode* target);
  void OnPress();
  void OnDrag();
  void Snap();
  // Moves the strip's places at rest so that stage stands in the middle.
  void CentreStripOn(int32_t stage);
  // The endless flicker of the middle panel's arc, between 0.6 and full,
  // starting from alpha `from`.
  void Flicker(GUIControl* arc, float from = 0);
  bool BelongsToCentre(const GUIControl* c) const;

  float nameSize = 20;
  float detailSize = 16;
};
