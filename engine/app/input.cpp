/*
 * Maps the window layer's virtual keys to the game's key codes and back through one table, answers
 * whether a key is down, and turns pointer positions into screen coordinates with the origin at
 * the centre and y up. IsKeyDown reads the held state of the message set by SetHandledMessage
 * while one is being handled, and the live keyboard otherwise, so the handler has to clear that
 * pointer once the message is done. Both MouseToVirtual and EventPointToVirtual pass through
 * WindowPointToVirtual, which takes the logical size from the renderer and the full-screen flag
 * from the player settings, then leaves the arithmetic to PointerToVirtual.
 */
#include "engine/app/input.h"

#include "engine/data/player_profiles.h"
#include "engine/platform/window_event.h"
#include "engine/render/renderer.h"

// Stored in virtual-key order; letters run in keyboard-row order from KeyQ.
const KeyTableEntry kKeyTable[kKeyTableSize] = {
    {0x08, 4}, {0x09, 14}, {0x0D, 10}, {0x10, 16}, {0x11, 17}, {0x12, 18},
    {0x14, 20}, {0x1B, 19}, {0x20, 15}, {0x21, 9}, {0x22, 8}, {0x23, 7},
    {0x24, 6}, {0x25, 2}, {0x26, 0}, {0x27, 3}, {0x28, 1}, {0x2E, 12},
    {0x2D, 11}, {0x0C, 13}, {0x2F, 21}, {0x30, 60}, {0x31, 61}, {0x32, 62},
    {0x33, 63}, {0x34, 64}, {0x35, 65}, {0x36, 66}, {0x37, 67}, {0x38, 68},
    {0x39, 69}, {0x41, 44}, {0x42, 57}, {0x43, 55}, {0x44, 46}, {0x45, 36},
    {0x46, 47}, {0x47, 48}, {0x48, 49}, {0x49, 41}, {0x4A, 50}, {0x4B, 51},
    {0x4C, 52}, {0x4D, 59}, {0x4E, 58}, {0x4F, 42}, {0x50, 43}, {0x51, 34},
    {0x52, 37}, {0x53, 45}, {0x54, 38}, {0x55, 40}, {0x56, 56}, {0x57, 35},
    {0x58, 54}, {0x59, 39}, {0x5A, 53}, {0x60, 74}, {0x61, 75}, {0x62, 76},
    {0x63, 77}, {0x64, 78}, {0x65, 79}, {0x66, 80}, {0x67, 81}, {0x68, 82},
    {0x69, 83}, {0x6A, 84}, {0x6B, 85}, {0x6D, 86}, {0x6E, 88}, {0x6F, 87},
    {0x70, 22}, {0x71, 23}, {0x72, 24}, {0x73, 25}, {0x74, 26}, {0x75, 27},
    {0x76, 28}, {0x77, 29}, {0x78, 30}, {0x79, 31}, {0x7A, 32}, {0x7B, 33},
    {0xBC, 71}, {0xBE, 70}, {0xBF, 72}, {0xC0, 73}, {0xBD, 89}, {0xBB, 90},
    {0xDB, 91}, {0xDD, 92}, {0xBA, 93}, {0xDE, 94}, {0xDC, 95},
};

// A linear scan over all 95 entries; the first match wins.
int KeyCodeOfVk(int virtualKey) {
  for (const KeyTableEntry& entry : kKeyTable)
    if (entry.virtualKey == virtualKey) return entry.code;
  return -1;
}

// No entry has virtual key 0, so 0 safely means that no key produces the code.
int VkOfKeyCode(int code) {
  for (const KeyTableEntry& entry : kKeyTable)
    if (entry.code == code) return entry.virtualKey;
  return 0;
}

namespace {

// Not owned; it points at the caller's message only while that message is being handled.
const WindowEvent* handledMessage = nullptr;

}  // namespace

void SetHandledMessage(const WindowEvent* event) { handledMessage = event; }

bool IsKeyDown(int code) {
  const int virtualKey = VkOfKeyCode(code);
  if (virtualKey == 0) return false;
  // The message's held array is indexed by virtual key, so a chord is read as it stood when this
  // message came.
  return handledMessage ? handledMessage->held[size_t(virtualKey)] : MainWindowInput().keys[virtualKey] != 0;
}

// Windowed example: with a 1000x500 window and a 1024x768 screen, the point (1000, 0) gives x =
// (1000-500)*1024/1000 = 512 and y = 250*1024/1000 = 256. Full screen with an 800x600 window and
// the point (800, 0) gives (512, 384).
void PointerToVirtual(int cx, int cy, int ww, int wh, float w, float h, bool fullScreen,
                      float out[2]) {
  // A window of zero size leaves out untouched rather than dividing by zero.
  if (ww <= 0 || wh <= 0) return;
  const float x = static_cast<float>(cx), y = static_cast<float>(cy);
  const float width = static_cast<float>(ww), height = static_cast<float>(wh);
  if (fullScreen) {
    out[0] = x * w / width - w * 0.5f;
    out[1] = h * 0.5f - y * h / height;
  } else {
    out[0] = (x - width * 0.5f) * w / width;
    out[1] = (height * 0.5f - y) * w / width;
  }
}

namespace {

void WindowPointToVirtual(int x, int y, int windowWidth, int windowHeight, float out[2]) {
  const Renderer* renderer = Renderer::instance;
  // Before the renderer exists there is no logical size, so out keeps its old value.
  if (!renderer) return;
  // Without a profile store the windowed mapping is used.
  const bool fullScreen =
      PlayerProfiles::instance && (PlayerProfiles::instance->settings.flags & SettingFullScreen) != 0;
  PointerToVirtual(x, y, windowWidth, windowHeight, renderer->GetWidth(), renderer->GetHeight(), fullScreen,
                   out);
}

}  // namespace

void MouseToVirtual(float out[2]) {
  int x = 0, y = 0, windowWidth = 0, windowHeight = 0;
  if (ReadPointerInWindow(x, y, windowWidth, windowHeight)) WindowPointToVirtual(x, y, windowWidth, windowHeight, out);
}

void EventPointToVirtual(const WindowEvent& event, float out[2]) {
  // The message carries no point, so the live pointer position is used instead.
  if (!event.hasPoint) {
    MouseToVirtual(out);
    return;
  }
  int windowWidth = 0, windowHeight = 0;
  // If the window size cannot be read, out keeps its old value.
  if (ReadPointerWindowSize(windowWidth, windowHeight)) {
    WindowPointToVirtual(event.x, event.y, windowWidth, windowHeight, out);
  }
}
