/*
 * Loads every .pyro particle file under the effects folder of the virtual file system into a
 * single manager, keyed by file name without extension, and builds effects from them on request.
 * LoadAll must run before CreateEffect, since it makes the graphics object and the library that
 * loading needs. Each effect holds emitters made from one loaded file.
 */
#include "engine/render/effect_manager.h"

#include <cstdio>

EffectManager* EffectManager::instance = nullptr;
EffectManager::NameObserver EffectManager::observer = nullptr;

namespace {

constexpr const char* kEffectFolder = "content/effects/";
constexpr const char* kEffectExtension = ".pyro";
constexpr size_t kExtensionLength = 5;

// Keeps x and z and negates y: the kit's y runs down, the screen's up.
constexpr float kFlipY[12] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0};

// The name must be longer than the extension, so a file named only ".pyro" is refused rather than
// loaded under an empty name.
bool EndsWithExtension(const std::string& name) {
  return name.size() > kExtensionLength && name.compare(name.size() - kExtensionLength, kExtensionLength,
                                                        kEffectExtension) == 0;
}

}  // namespace

void Effect::Update(float dtMs) {
  // Callers pass milliseconds; time accumulates in seconds, and each emitter gets the running time
  // and the step.
  float dt = dtMs / 1000.0f;
  time += dt;
  for (particlekit::Emitter* emitter : emitters) {
    emitter->Prepare(time, dt);
    emitter->Move(time, dt, -x, y, 0.0f, emitting);
  }
}

void Effect::Render() {
  for (particlekit::Emitter* emitter : emitters) emitter->Render();
}

bool Effect::IsAlive() const {
  // An effect counts as alive for its first second even with no emitters, so one just created is
  // not dropped before it starts.
  if (time < 1.0f) return true;
  for (const particlekit::Emitter* emitter : emitters) {
    if (emitter->IsEmitting() || emitter->HasParticles()) return true;
  }
  return false;
}

void Effect::SetEmitterFactor(float factor) {
  for (particlekit::Emitter* emitter : emitters) emitter->SetFactor(factor);
}

void Effect::StopEmitting() {
  emitting = false;
  for (particlekit::Emitter* emitter : emitters) emitter->SetEmitting(false);
}

void Effect::DestroyEmitters() {
  for (particlekit::Emitter* emitter : emitters) delete emitter;
  emitters.clear();
}

EffectManager* EffectManager::Create() {
  if (!instance) instance = new EffectManager();
  return instance;
}

EffectManager::EffectManager() { instance = this; }

EffectManager::~EffectManager() {
  for (auto& [name, file] : effects) {
    file->DestroyTextures();
    delete file;
  }
  effects.clear();
  // The library goes before the graphics object it was initialised with.
  if (library) library->Shutdown();
  delete library;
  delete graphics;
  if (instance == this) instance = nullptr;
}

void EffectManager::LoadAll() {
  if (!graphics) graphics = new PyroParticles::CGraphics();
  if (!library) {
    library = new particlekit::Library();
    library->Init(graphics);
  }
  if (!Vfs::instance) return;
  for (const VfsEntry* entry : Vfs::instance->ListFiles(kEffectFolder, kEffectExtension)) {
    if (EndsWithExtension(entry->baseName)) LoadFile(*entry);
  }
}

void EffectManager::LoadFile(const VfsEntry& entry) {
  // The cut relies on LoadAll having checked the extension.
  std::string name = entry.baseName.substr(0, entry.baseName.size() - kExtensionLength);
  // A name already loaded is kept, so a later file of that name is skipped and a repeated LoadAll
  // adds only new names.
  if (effects.count(name)) return;
  particlekit::File* file = nullptr;
  {
    PyroParticles::CFileIO io(entry.baseName);
    if (!io.IsOpen()) {
      std::fprintf(stderr, "olvani: %s: cannot be read; effect \"%s\" skipped\n", entry.path.c_str(), name.c_str());
      return;
    }
    file = library->Load(&io);
  }
  const std::string& message = library->LastMessage();
  if (!file) {
    std::fprintf(stderr, "olvani: %s: %s; effect \"%s\" skipped\n", entry.path.c_str(), message.c_str(), name.c_str());
    return;
  }
  if (!message.empty()) std::fprintf(stderr, "olvani: %s: %s\n", entry.path.c_str(), message.c_str());
  file->CreateTextures();
  effects[name] = file;
}

Effect* EffectManager::CreateEffect(const std::string& name) {
  // The observer hears every requested name, known or not.
  if (observer) observer(name);
  auto found = effects.find(name);
  if (found == effects.end()) return nullptr;
  particlekit::File* file = found->second;
  auto* effect = new Effect();
  effect->emitters.reserve(static_cast<size_t>(file->EmitterCount()));
  for (int i = 0; i < file->EmitterCount(); ++i) {
    particlekit::Emitter* emitter = file->CreateEmitter(file->EmitterName(i).c_str());
    // An emitter that cannot be made is left out, so an effect may hold fewer emitters than the
    // file names, or none.
    if (!emitter) continue;
    emitter->SetTransform(kFlipY);
    effect->emitters.push_back(emitter);
  }
  return effect;
}
