/*
 * Default host answers: clocks from the App, the view from the renderer and worker speed from the
 * level. GetWorldHost gives the installed host, or a file-local neutral one while none is set.
 */
#include "game/world/world_host.h"

#include "engine/app/app.h"
#include "engine/render/renderer.h"
#include "game/world/level.h"

namespace {

WorldHost neutralHost;
WorldHost* installedHost = nullptr;

}  // namespace

uint32_t WorldHost::AppTimeMs() const { return App::instance ? App::instance->lastTime : 0; }

float WorldHost::FrameMs() const { return App::instance ? App::instance->frameMs : 0.0f; }

bool WorldHost::IsWideScreen() const { return ::IsWideScreen(); }

float WorldHost::GetWorkerSpeed() const { return LevelInstance.WorkerSpeed; }

Rect WorldHost::ViewRect() const {
  float w = 1024, h = 768;
  if (Renderer::instance) {
    w = Renderer::instance->GetWidth();
    h = Renderer::instance->GetHeight();
  }
  // Without a renderer this is the 1024 x 768 logical screen, centred at 0 with y up: (-512, 384)
  // to (512, -384).
  return Rect(-w / 2, h / 2, w / 2, -h / 2);
}

WorldHost& GetWorldHost() { return installedHost ? *installedHost : neutralHost; }

void SetWorldHost(WorldHost* host) { installedHost = host; }
