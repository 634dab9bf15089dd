// What the controller draws over the world: the birds, the fog band, the
// weather, the end-phase dimming and fireworks; and its lists of effects.
#include <algorithm>
#include <cmath>

#include "engine/data/constants.h"
#include "engine/render/effect_manager.h"
#include "engine/render/renderer.h"
#include "game/level/ambience.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/game_random.h"
#include "game/world/level.h"

namespace {

// Mathematical pi, used by HeadingDegrees to turn the radians of acos into degrees.
constexpr float kPi = 3.14159265358979f;
// LaunchFireworks fires only when more than this has passed since the last launch, so the gap
// between fireworks is always over one second.
constexpr uint32_t kFireworkEveryMs = 1000;
// StartWeather runs the effect ten times at 1000 ms each, which simulates ten seconds of flow
// before the first frame is drawn.
constexpr int kWeatherPreRuns = 10;

// One weather type, looked up as kWeather[Effect - 1]: the particle effect's name, the world point
// it is spawned at, and the emitter factor.
struct WeatherKind {
  const char* effect;
  Point at;
  float emitterFactor;  // 0: the effect's own
};

// By the level's Effect number 1 to 4.
constexpr WeatherKind kWeather[] = {
    {"rain", {100, 400}, 1.4f},
    {"snow", {0, 400}, 1.3f},
    {"sand", {-680, 0}, 0.0f},
    {"leaves", {500, 0}, 0.0f},
};

// Without a renderer the screen is taken as 1024 by 768, so bird spawning and the off-screen test
// still have a size to work with.
void LogicalScreen(float& width, float& height) {
  width = Renderer::instance ? Renderer::instance->GetWidth() : 1024.0f;
  height = Renderer::instance ? Renderer::instance->GetHeight() : 768.0f;
}

// Falls back to 25 when no constants are loaded; SpawnBird divides it by 1000 to get a speed per
// millisecond.
float FlySpeed() { return Constants::instance ? Constants::instance->flySpeed : 25.0f; }

}  // namespace

// acos of the unit x gives 0 to 180; a negative y mirrors it to the lower half. For example (0,
// -1) gives acos(0) = 90, so the result is 270. The clamp keeps rounding just past ±1 from
// producing NaN.
float HeadingDegrees(Point v) {
  const Point unit = NormalizeVector(v);
  const float degrees = std::acos(std::clamp(unit.x, -1.0f, 1.0f)) * (180.0f / kPi);
  return unit.y < 0 ? 360.0f - degrees : degrees;
}

float RandomSigned(float range) { return GameRandom::Signed(range); }

// The x draw happens before the slot test, so the game's random sequence advances even for a slot
// that leaves start and direction untouched. For slot 1 on a 768-high screen the bird starts at y
// = 414, 30 above the top edge, heading (sideways, -1).
void GetBirdSpawn(int slot, Point& start, Point& direction) {
  float width = 0, height = 0;
  LogicalScreen(width, height);
  const float x = static_cast<float>(GameRandom::Below(static_cast<int32_t>(width))) - width * 0.5f;
  if (slot != 0 && slot != 1) return;
  const float sideways = static_cast<float>(GameRandom::Below(100) - 50) / 100.0f;
  const bool rising = slot == 0;
  start = {x, rising ? -height * 0.5f - 30 : height * 0.5f + 30};
  direction = {sideways, rising ? 1.0f : -1.0f};
}

// The list owns the effect through a unique_ptr, so the returned pointer stays valid while that
// entry remains in the list.
ParticleEffect* AddParticleEffect(ParticleEffectList& list, const std::string& name, Point at) {
  list.push_back(std::make_unique<ParticleEffect>(name, at));
  return list.back().get();
}

void ClearParticleEffects(ParticleEffectList& list) { list.clear(); }

// An Effect outside 1 to 4 means no weather. Effect 2, for example, spawns "snow" at (0, 400) with
// emitter factor 1.3. If the effect has no instance, it stays in the list but is neither scaled
// nor pre-run.
void GameLogic::StartWeather() {
  const int32_t effect = LevelInstance.Effect;
  if (effect < 1 || effect > static_cast<int32_t>(std::size(kWeather))) return;
  const WeatherKind& kind = kWeather[effect - 1];
  ParticleEffect* weather = AddParticleEffect(WeatherEffects, kind.effect, kind.at);
  if (!weather->Instance) return;
  if (kind.emitterFactor > 0) weather->Instance->SetEmitterFactor(kind.emitterFactor);
  // Already in full flow when the level shows.
  for (int i = 0; i < kWeatherPreRuns; ++i) weather->Instance->Update(1000.0f);
}

// Reuses the object already in the slot, which MoveBirds relies on when it respawns a bird at the
// same index. A slot past the end creates a new object instead. The speed is FlySpeed / 1000, so
// 25 gives 0.025 per millisecond along the direction.
void GameLogic::SpawnBird(int slot) {
  LevelObjectList& birds = state.Birds;
  if (BirdAnims.empty() || slot < 0) return;
  LevelObject* bird = static_cast<size_t>(slot) < birds.size() ? birds[static_cast<size_t>(slot)]
                                                                 : birds.Create(0, std::string(), Point());
  Point start, direction;
  GetBirdSpawn(slot, start, direction);
  const float speed = FlySpeed() / 1000.0f;
  const Point velocity{direction.x * speed, direction.y * speed};
  const AnimRecord& record = *GetBirdAnim(GameRandom::Below(static_cast<int32_t>(BirdAnims.size())));
  // A reused bird still carries its old attachments and sprite, so they are released before it is
  // rebuilt.
  bird->ReleaseAttachments();
  bird->InitFromTexture(record.sprite);
  bird->Flags = FlagShadow | FlagAnimated;
  bird->Class = ClassBird;
  BirdVelocity& carried = bird->Payload.MakeBird();
  carried.x = velocity.x;
  carried.y = velocity.y;
  auto anim = std::make_unique<SpriteAnim>();
  anim->Columns = record.columns;
  anim->Rows = record.rows;
  anim->EndFrame = record.frames;
  // The floor of 1 keeps the argument to Below positive. The frame time then falls between frameMs
  // and just under twice that, so each bird flaps at its own pace.
  const int32_t frameMs = std::max(record.frameMs, 1);
  anim->FrameMs = frameMs + GameRandom::Below(frameMs);
  anim->Frame = GameRandom::Below(std::max(record.frames, 1));
  bird->Anim = std::move(anim);
  bird->ApplySprite();
  // The box is rotated to the heading turned half around.
  bird->Box.Set(start, Point{bird->Box.hw, bird->Box.hh}, HeadingDegrees(velocity) + 180.0f);
}

// Birds stand still while the game is paused, unless the start overlay is up. They also stand
// still behind the start overlay of a restored level.
void GameLogic::MoveBirds() {
  const GameHud& hud = Hud();
  if (hud.IsPaused() && !hud.IsStartOverlayVisible()) return;
  if (LevelInstance.GameState == GameStateRestored && hud.IsStartOverlayVisible()) return;
  float width = 0, height = 0;
  LogicalScreen(width, height);
  const float frameMs = FrameMs();
  for (size_t slot = 0; slot < state.Birds.size(); ++slot) {
    LevelObject* bird = state.Birds[slot];
    const BirdVelocity* velocity = bird->Payload.Bird();
    if (!velocity || !bird->Anim) continue;
    // A bird with a faster animation flies faster.
    const float k = 100.0f / static_cast<float>(std::max(bird->Anim->FrameMs, 1));
    bird->Box.x += velocity->x * frameMs * k;
    bird->Box.y += velocity->y * frameMs * k;
    // The margins of 20 and 40 lie beyond the spawn offset of 30, so a freshly spawned bird is not
    // respawned at once.
    if (std::fabs(bird->Box.x) > width * 0.5f + 20 || std::fabs(bird->Box.y) > height * 0.5f + 40) {
      SpawnBird(static_cast<int>(slot));
    }
  }
}

// Draws in this order: birds, fog, weather, then the end-phase dimming and fireworks, then the end
// effects. Blend mode 0 is set after each effect pass so the next drawing starts from it.
void GameLogic::DrawOverlay() {
  Level& level = LevelInstance;
  Renderer* renderer = Renderer::instance;
  state.Birds.DrawAll(ViewRect);
  level.DrawFog();
  DrawParticleEffects(WeatherEffects, true, true);
  if (renderer) renderer->SetBlendMode(0);
  if (EndTimer > 0 && renderer) {
    DrawEndDimming(*renderer);
    // Fireworks are launched only while the end timer runs and the level was not lost.
    if (!Lost) LaunchFireworks(*renderer);
  }
  DrawParticleEffects(EndEffects, true, true);
  if (renderer) renderer->SetBlendMode(0);
}

// Half the milliseconds, capped at 192. For example 200 ms gives 100, and anything from 384 ms on
// gives 192.
uint8_t EndDimmingAlpha(float endTimerMs) {
  return static_cast<uint8_t>(std::min(TruncateToInt(endTimerMs * 0.5f), 192));
}

// Negating the camera offset gives the screen centre in world coordinates, so the quad covers
// exactly the visible screen. The colour carries only alpha, so it draws black at the dimming
// strength with no texture.
void GameLogic::DrawEndDimming(Renderer& renderer) {
  const float hw = renderer.GetHalfWidth();
  const float hh = renderer.GetHalfHeight();
  const Point c{-CameraOffset.x, -CameraOffset.y};
  static const float kNoUV[4] = {0, 0, 1, 1};
  renderer.SetTexture(nullptr);
  renderer.DrawQuad(Rect(c.x - hw, c.y + hh, c.x + hw, c.y - hh), kNoUV,
                    static_cast<uint32_t>(EndDimmingAlpha(EndTimer)) << 24);
}

// The unsigned subtraction stays correct when the millisecond clock wraps around. Each firework
// lands within hw - 100 of the centre horizontally and 0 to 100 above the bottom edge, then is
// moved into world coordinates.
void GameLogic::LaunchFireworks(Renderer& renderer) {
  const uint32_t now = AppTimeMs();
  if (now - LastFireworkTime <= kFireworkEveryMs) return;
  LastFireworkTime = now;
  const float hw = renderer.GetHalfWidth();
  const float hh = renderer.GetHalfHeight();
  const float x = RandomSigned(hw - 100);
  const float y = -hh + (RandomSigned(50) + 50);
  AddParticleEffect(EndEffects, "firework", Point{x - CameraOffset.x, y - CameraOffset.y});
}

// Screen coordinates are turned into world coordinates the same way as the fireworks, by
// subtracting the camera offset.
void GameLogic::AddTopEffect(const std::string& name, Point screen) {
  AddParticleEffect(TopEffects, name, Point{screen.x - CameraOffset.x, screen.y - CameraOffset.y});
}
