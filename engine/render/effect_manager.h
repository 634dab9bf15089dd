#pragma once
// Particle effects by name. The manager loads every effect file under
// "content/effects/" once the device exists; an Effect is one running copy,
// owned by whoever asked for it (a control, a world object, the level).
#include <map>
#include <string>
#include <vector>

#include "engine/platform/particlekit/particle_kit.h"
#include "engine/render/particle_adapters.h"

class Effect {
 public:
  Effect() = default;
  ~Effect() { DestroyEmitters(); }
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  // Advances the effect; the kit sees the position (-x, y), y down.
  void Update(float dtMs);
  // Draws through the kit. Owners set BlendMode 0 again afterwards.
  void Render();
  // True for the first second; then while an emitter emits or has particles.
  bool IsAlive() const;
  void SetEmitterFactor(float factor);
  // Stops spawning; the particles live on until they die.
  void StopEmitting();
  void DestroyEmitters();

  // Owners store the negated centre of the effect's place.
  float x = 0.0f;
  float y = 0.0f;
  float time = 0.0f;  // seconds since creation
  bool emitting = true;
  std::vector<particlekit::Emitter*> emitters;  // owned, one per emitter of the file
};

class EffectManager {
 public:
  static EffectManager* instance;
  // Makes the one instance when there is none.
  static EffectManager* Create();
  EffectManager();
  ~EffectManager();
  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;

  // Loads every "*.pyro" the Vfs lists under "content/effects/" and makes
  // their textures. A file that does not load is skipped with a line on
  // stderr. The name is the base name without ".pyro"; the first one wins.
  void LoadAll();
  // A new running effect, or null for an unknown name.
  Effect* CreateEffect(const std::string& name);
  // Tests: sees every name asked for, known or not.
  using NameObserver = void (*)(const std::string& name);
  static NameObserver observer;
  bool HasEffect(const std::string& name) const { return effects.count(name) != 0; }

  PyroParticles::CGraphics* graphics = nullptr;  // owned
  particlekit::Library* library = nullptr;       // owned
  std::map<std::string, particlekit::File*> effects;  // owned files by effect name

 private:
  void LoadFile(const VfsEntry& entry);
};
