// The renderer's texture binding and creation, and the screen frame drawn
// from a sprite.
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"

namespace {
DeviceTexture HandleOf(const Texture* t) { return t ? static_cast<DeviceTexture>(t->handle) : 0; }
}  // namespace

void Renderer::BindTexture(Texture* t) {
  Flush();
  // Reloading creates a device texture, which forgets the binding; bind after.
  if (t && t->Has(TextureFlag::Unloaded)) ReloadTexture(t);
  boundTexture = t;
  textureUnknown = false;
  device->SetTexture(HandleOf(t));
}

void Renderer::CreateTexture(Texture* t, const void* pixels) {
  Flush();
  // The device may have rebound while creating; the next bind always goes
  // through, so an untextured quad never draws with a stale texture.
  boundTexture = nullptr;
  textureUnknown = true;
  if (!t) return;
  const DeviceTextureInfo info{t->textureWidth, t->textureHeight, t->Has(TextureFlag::HasAlpha),
                               t->Has(TextureFlag::Mipmaps)};
  t->handle = device->CreateTexture(info, pixels);
}

void Renderer::ReleaseTexture(Texture* t) {
  Flush();
  boundTexture = nullptr;
  textureUnknown = true;
  if (!t) return;
  device->ReleaseTexture(HandleOf(t));
  t->handle = 0;
}

void Renderer::DrawFrameTiles(Texture* texture, const float uv[4], float sw, float sh) {
  if (aspectMode != 4 || sw <= 0) return;  // a zero-wide sprite would never end the row
  SetTexture(texture);
  const int n = static_cast<int>(std::ceil(width / sw)) + 1;
  const float top = GetHalfHeight();
  for (int i = 0; i < n; ++i) {
    const float cx = static_cast<float>(i) * sw - GetHalfWidth();
    DrawQuad(Rect(cx - sw / 2, top, cx + sw / 2, top - sh), uv, 0xFFFFFFFF);
  }
  for (int i = 0; i < n; ++i) {
    const float cx = static_cast<float>(i) * sw - GetHalfWidth();
    DrawQuad(Rect(cx - sw / 2, -top + sh, cx + sw / 2, -top), uv, 0xFFFFFFFF);
  }
}

void Renderer::ReloadTexture(Texture* t) {
  if (TextureManager::instance) TextureManager::instance->Reload(t);
}

void Renderer::DrawScreenFrame() {
  if (aspectMode != 4) return;
  // Fetched once; while it is missing every call tries again, except while a
  // loader thread reads the sprite and texture maps that the look-up changes.
  const TextureManager* textures = TextureManager::instance;
  const bool preloading = textures && textures->preloadInFlight;
  if (!frameSprite && !preloading && SpriteAtlas::instance) {
    frameSprite = SpriteAtlas::instance->GetSprite("scrframe");
  }
  if (!frameSprite) return;
  const float uv[4] = {frameSprite->u0, frameSprite->v0, frameSprite->u1, frameSprite->v1};
  DrawFrameTiles(frameSprite->texture, uv, frameSprite->width, frameSprite->height);
}
