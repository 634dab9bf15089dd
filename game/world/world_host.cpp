#include "game/world/world_host.h"

#include "engine/app/app.h"
#include "engine/render/renderer.h"

namespace {

WorldHost neutralHost;
WorldHost* installedHost = nullptr;

}  // namespace

uint32_t WorldHost::AppTimeMs() const { return App::instance ? App::instance->lastTime : 0; }

float WorldHost::FrameMs() const { return App::instance ? App::instance->frameMs : 0.0f; }

bool WorldHost::IsWideScreen() const { return Renderer::instance && Renderer::instance->aspectMode != 0; }

WorldHost& GetWorldHost() { return installedHost ? *installedHost : neutralHost; }

void SetWorldHost(WorldHost* host) { installedHost = host; }
