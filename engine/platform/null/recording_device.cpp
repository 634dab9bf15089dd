/*
 * A GraphicsDevice that only records. Every override logs its name and integer arguments through
 * Log; transforms and the scissor are kept in fields, and each DrawIndexed copies its vertices,
 * indices and the current world transform into draws. CreateTexture hands out increasing ids from
 * 1 with no texture behind them. With keepAlpha set, it also remembers each texture's alpha plane
 * until ReleaseTexture. Tests read calls, draws, alphas and liveTextures, and empty the log
 * between steps with ClearLog.
 */
#include "engine/platform/null/recording_device.h"

#include <cstring>

RecordingDevice::RecordingDevice(int desktopW, int desktopH) {
  desktopWidth = desktopW;
  desktopHeight = desktopH;
}

// Each argument follows a space in decimal, so Log("SetViewport", {0, 0, 800, 600}) gives
// "SetViewport 0 0 800 600"; booleans come out as 0 or 1.
void RecordingDevice::Log(const char* name, std::initializer_list<long long> args) {
  if (!keepLog) return;
  std::string line = name;
  for (long long arg : args) line += " " + std::to_string(arg);
  calls.push_back(line);
}

// Only the log and the draw copies go; textures, kept alpha, transforms and counters stay.
void RecordingDevice::ClearLog() {
  calls.clear();
  draws.clear();
}

// A prefix match: "Enable" counts both EnableState and EnableTextureMode lines.
int RecordingDevice::CountCalls(const std::string& prefix) const {
  int count = 0;
  for (const std::string& call : calls) {
    if (call.compare(0, prefix.size(), prefix) == 0) ++count;
  }
  return count;
}

// A second call returns true without logging. A failing call logs but leaves created false, so the
// next call tries again. On success the back-buffer size is set before SetWindowMode 3 is logged.
bool RecordingDevice::CreateDevice(const DisplaySettings& newSettings) {
  if (created) return true;
  Log("CreateDevice");
  if (failCreateDevice) return false;
  SetupPresentParameters(newSettings);
  created = true;
  SetWindowMode(3);
  return true;
}

void RecordingDevice::SetWindowMode(int flags) { Log("SetWindowMode", {flags}); }

void RecordingDevice::Release() {
  Log("Release");
  created = false;
}

void RecordingDevice::SetDefaultStates() { Log("SetDefaultStates"); }
void RecordingDevice::BeginScene() { Log("BeginScene"); }
void RecordingDevice::EndScene() { Log("EndScene"); }

// Logs first, then runs the shared reset, so a requested reset shows as "Present" followed by
// "SetWindowMode 3".
bool RecordingDevice::Present() {
  Log("Present");
  return PerformRequestedReset();
}

void RecordingDevice::Clear(uint32_t argb) { Log("Clear", {argb}); }

void RecordingDevice::SetWorldTransform(const float* m) {
  Log("SetWorldTransform");
  std::memcpy(world, m, sizeof world);
}

void RecordingDevice::SetViewTransform(const float* m) {
  Log("SetViewTransform");
  std::memcpy(view, m, sizeof view);
}

void RecordingDevice::SetProjectionTransform(const float* m) {
  Log("SetProjectionTransform");
  std::memcpy(projection, m, sizeof projection);
}

void RecordingDevice::SetViewport(int x, int y, int w, int h) { Log("SetViewport", {x, y, w, h}); }

void RecordingDevice::SetScissorRect(int x, int yFromBottom, int w, int h) {
  Log("SetScissorRect", {x, yFromBottom, w, h});
  // Converted with the back-buffer height at the time of the call, so a later reset leaves the
  // stored rectangle as it was.
  scissor = ScissorFromBottom(x, yFromBottom, w, h, backBufferHeight);
}

void RecordingDevice::EnableState(int state) { Log("EnableState", {state}); }
void RecordingDevice::DisableState(int state) { Log("DisableState", {state}); }
void RecordingDevice::EnableTextureMode(uint32_t mode) { Log("EnableTextureMode", {mode}); }
void RecordingDevice::DisableTextureMode(uint32_t mode) { Log("DisableTextureMode", {mode}); }
void RecordingDevice::SetBlendMode(int mode) { Log("SetBlendMode", {mode}); }
void RecordingDevice::SetTexture(DeviceTexture texture) { Log("SetTexture", {texture}); }

DeviceTexture RecordingDevice::CreateTexture(const DeviceTextureInfo& info, const void* pixels) {
  Log("CreateTexture", {info.width, info.height, info.hasAlpha, info.mipmaps, pixels != nullptr});
  // Failures and empty sizes are logged but take no id; nextTexture advances only on success.
  if (failCreateTexture || info.width <= 0 || info.height <= 0) return 0;
  ++liveTextures;
  if (keepAlpha) KeepAlpha(nextTexture, info, static_cast<const uint8_t*>(pixels));
  return nextTexture++;
}

void RecordingDevice::KeepAlpha(DeviceTexture texture, const DeviceTextureInfo& info, const uint8_t* bgra) {
  TextureAlpha& kept = alphas[texture];
  kept.width = info.width;
  kept.height = info.height;
  kept.alpha.clear();
  // Without alpha or pixels the entry keeps only the size; empty alpha reads as opaque. Otherwise
  // pixel i's alpha is byte 4i + 3 of the BGRA data.
  if (!info.hasAlpha || !bgra) return;
  kept.alpha.resize(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
  for (size_t i = 0; i < kept.alpha.size(); ++i) kept.alpha[i] = bgra[4 * i + 3];
}

void RecordingDevice::ReleaseTexture(DeviceTexture texture) {
  Log("ReleaseTexture", {texture});
  // Id 0 means no texture and was never counted.
  if (texture != 0) --liveTextures;
  alphas.erase(texture);
}

void RecordingDevice::DrawIndexed(int mode, int vertexCount, const Vertex* vertices, int indexCount,
                                  const uint16_t* indices) {
  Log("DrawIndexed", {mode, vertexCount, indexCount});
  // With the log off nothing is copied, so a headless run holds no vertex data.
  if (!keepLog) return;
  Draw& draw = draws.emplace_back();
  draw.mode = mode;
  draw.vertices.assign(vertices, vertices + vertexCount);
  draw.indices.assign(indices, indices + indexCount);
  std::memcpy(draw.world, world, sizeof world);
}

// A fixed pair, whatever the back-buffer size.
void RecordingDevice::GetHalfPixelOffset(float& x, float& y) const {
  x = -0.5f;
  y = 0.5f;
}
