/*
 * Drives the whole game inside a test. The constructor installs a hand-moved clock, a message-box
 * logger, and sound and effect observers, all reaching the driver through the static current
 * pointer, and it enters the content folder. Boot then creates the App, optionally on a
 * RecordingDevice, and sets the first screen. Tick advances the clock, runs App ticks and measures
 * each frame's thread CPU time. Input helpers either call the App's input handler directly or
 * build SDL events for the offscreen event window. Inspection helpers read the current screen's
 * GUI controls and capture drawn frames as pixels or quads.
 */
#include "support/app_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/utf.h"
#include "engine/render/effect_manager.h"
#include "engine/render/image_encode.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "game/level/mode_game.h"
#include "gui/gui_button.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "gui/gui_dialog.h"
#include "gui/gui_mode.h"
#include "gui/gui_text.h"
#include "screens/mode_splash.h"
#include "screens/screen_state.h"
#include "support/harness.h"

namespace {

// The device factory takes no arguments, so Boot copies keepTextureAlpha here before the App
// creates its device.
bool driverDeviceKeepsAlpha = false;

GraphicsDevice* MakeDriverDevice() {
  auto* device = new RecordingDevice(1920, 1080);
  device->keepAlpha = driverDeviceKeepsAlpha;
  return device;
}

// Any value not listed gives "?".
const char* TypeName(GUIControlType type) {
  switch (type) {
    case GUIControlType::Base: return "base";
    case GUIControlType::Pic: return "pic";
    case GUIControlType::TilePic: return "tilepic";
    case GUIControlType::Text: return "text";
    case GUIControlType::Hint: return "hint";
    case GUIControlType::Button: return "button";
    case GUIControlType::CheckBox: return "checkbox";
    case GUIControlType::ProgressBar: return "progress";
    case GUIControlType::RoundProgress: return "round";
    case GUIControlType::Slider: return "slider";
    case GUIControlType::Scissor: return "scissor";
    case GUIControlType::Particles: return "particles";
    case GUIControlType::Listbox: return "listbox";
    case GUIControlType::InputLine: return "input";
    case GUIControlType::Dialog: return "dialog";
  }
  return "?";
}

// "%g" drops needless digits, so 100 prints as "100" and 12.5 as "12.5".
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// What a control says: a text's text, a button's caption, a dialog's result.
std::string Words(const GUIControl& c) {
  switch (c.type) {
    case GUIControlType::Text:
    case GUIControlType::Hint: return " text \"" + Utf16ToUtf8(static_cast<const GUIText&>(c).text) + "\"";
    case GUIControlType::Button: {
      const WString& caption = static_cast<const GUIButton&>(c).caption;
      return caption.empty() ? "" : " caption \"" + Utf16ToUtf8(caption) + "\"";
    }
    case GUIControlType::Dialog: return " result " + std::to_string(static_cast<const GUIDialog&>(c).result);
    default: return "";
  }
}

// Writes one line per control: type, id, visibility, enabled flag, rect, alpha, sprite name if
// any, and its words, indented two spaces per level.
void DumpList(const GUIControlList& list, int depth, std::string& out) {
  for (const GUIControl* c : list.controls) {
    out += std::string(size_t(depth) * 2, ' ');
    out += TypeName(c->type);
    out += " " + std::to_string(c->id);
    out += c->visible ? " visible" : " hidden";
    if (c->enabled) out += " enabled";
    out += " rect (" + Number(c->rect.x0) + "," + Number(c->rect.y0) + ")-(" + Number(c->rect.x1) + "," +
           Number(c->rect.y1) + ")";
    out += " alpha " + std::to_string(c->GetAlpha());
    if (c->sprite) out += " sprite " + c->sprite->name;
    out += Words(*c);
    out += "\n";
    // A dialog's own controls follow it, one step in.
    if (c->type == GUIControlType::Dialog) DumpList(static_cast<const GUIDialog*>(c)->controls, depth + 1, out);
  }
}

}  // namespace

AppDriver::AppDriver(std::string contentRoot) : contentRoot_(std::move(contentRoot)) {
  // Static callbacks reach this driver through current, so only one driver can be active at a
  // time.
  current = this;
  now = 1000;
  savedWorkingFolder_ = std::filesystem::current_path().string();
  std::error_code error;
  std::filesystem::current_path(contentRoot_, error);
  // A folder that cannot be entered fails the test but does not stop it.
  EXPECT_FALSE(error) << "cannot enter " << contentRoot_;
  SetTimeSource(&AppDriver::Now);
  SetMessageBoxHandler(&AppDriver::LogMessageBox);
  SoundManager::observer = &AppDriver::NoteSound;
  EffectManager::observer = &AppDriver::NoteEffect;
}

// Undoes the constructor in reverse once the App and window are gone, then returns to the saved
// folder.
AppDriver::~AppDriver() {
  Shutdown();
  CloseWindow();
  SoundManager::observer = nullptr;
  EffectManager::observer = nullptr;
  SetMessageBoxHandler(nullptr);
  SetGraphicsDeviceFactory(nullptr);
  SetTimeSource(nullptr);
  std::error_code error;
  std::filesystem::current_path(savedWorkingFolder_, error);
  current = nullptr;
}

bool AppDriver::OpenWindow(int width, int height) {
  // Clearing recordingDevice makes Boot install no factory, so the App makes its device in this
  // window.
  recordingDevice = false;
  videoStarted_ = InitVideo();
  windowMade_ = videoStarted_ && CreateMainWindow(width, height, false, false);
  return windowMade_;
}

bool AppDriver::OpenEventWindow(AspectMode aspect) {
  // The offscreen driver is set only when no driver is chosen, and this is remembered so
  // CloseWindow removes only what was set here.
  if (!SDL_getenv("SDL_VIDEODRIVER")) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    offscreenVideo_ = true;
  }
  float width = 0, height = 0;
  GetAspectSize(aspect, width, height);
  videoStarted_ = InitVideo();
  windowMade_ = videoStarted_ && CreateMainWindow(int(width), int(height), false, false);
  eventWindow_ = windowMade_;
  return windowMade_;
}

void AppDriver::CloseWindow() {
  if (windowMade_) DestroyMainWindow();
  if (videoStarted_) QuitVideo();
  if (offscreenVideo_) unsetenv("SDL_VIDEODRIVER");
  windowMade_ = videoStarted_ = offscreenVideo_ = eventWindow_ = false;
}

bool AppDriver::Boot(Mode* first, AspectMode aspect) {
  // The factory and the alpha flag must be in place before InitGraphics creates the device.
  SetGraphicsDeviceFactory(recordingDevice ? &MakeDriverDevice : nullptr);
  driverDeviceKeepsAlpha = keepTextureAlpha;
  App* app = App::Create();
  // This is set before Init so that Shutdown destroys the App even when booting fails part way.
  booted_ = true;
  if (!app->Init()) return false;
  // Ticks run back to back without sleeping.
  app->tickSleepMs = 0;
  // The window stays out of full screen whatever the saved profile says.
  PlayerProfiles::instance->settings.flags &= ~SettingFullScreen;
  Renderer::instance->SetAspectMode(aspect);
  if (!app->InitGraphics()) return false;
  if (recordingDevice) device = static_cast<RecordingDevice*>(Renderer::instance->GetGraphicsDevice());
  if (gameDataLoader) app->gameDataLoader = gameDataLoader;
  if (loadResources) app->LoadResources();
  if (textureGroups_) TextureManager::instance->SetGroupMode();
  app->SetMode(first);
  // The first screen can refuse to start by setting quit or by leaving no current mode.
  if (app->quit || !app->current) return false;
  app->ResetTimer();
  return true;
}

bool AppDriver::BootOnMenu(AspectMode aspect) {
  if (windowMade_) ShowMainWindow();  // the splash screen shows it on its first frame
  loadResources = true;
  textureGroups_ = true;  // as leaving the splash screen turns it on
  return Boot(ModeMenuInstance, aspect);
}

void AppDriver::Shutdown() {
  if (booted_) {
    booted_ = false;
    // App::Shutdown needs the profiles, so it is skipped when they never loaded; Destroy runs
    // regardless.
    if (App::instance && PlayerProfiles::instance) App::instance->Shutdown();
    App::Destroy();
    device = nullptr;
  }
  // After the App: its device lives in the window. The event window holds
  // no device and stays for the App started again on it.
  if (!eventWindow_) CloseWindow();
}

void AppDriver::WaitForLoader() const {
  if (!waitForLoader) return;
  // Spins in 100 µs steps while a precache job is running and not yet done, so ticks never race
  // the loader.
  while (ModeSplash::PrecacheBusy.load() && !ModeSplash::PrecacheDone.load(std::memory_order_acquire)) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

namespace {

// Returns the calling thread's CPU time in ms; for example, 2 s and 500000 ns give 2000.5.
double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace

bool AppDriver::Tick(int count) {
  for (int i = 0; i < count; ++i) {
    if (!App::instance) return false;
    WaitForLoader();
    if (device) device->ClearLog();
    // The clock moves by tickMs before each App tick, so every frame sees a fresh time.
    now += tickMs;
    const double start = ThreadCpuMs();
    const bool going = App::instance->Tick();
    // Input sent since the previous tick is charged to this frame.
    lastFrameCpuMs = ThreadCpuMs() - start + inputCpuMs_;
    inputCpuMs_ = 0;
    worstFrameCpuMs = std::max(worstFrameCpuMs, lastFrameCpuMs);
    if (!going) return false;
    if (afterTick) {
      // The hook is taken out before it runs, so it may install a replacement or call Tick without
      // running itself again; if it installs none, it is put back.
      const std::function<void()> watch = std::move(afterTick);
      afterTick = nullptr;
      watch();
      if (!afterTick) afterTick = watch;
    }
  }
  return true;
}

bool AppDriver::TickUntil(const std::function<bool()>& done, int maxTicks) {
  // done is checked before each tick and once more at the end, so a condition met by the last
  // tick, or by the App stopping, still counts.
  for (int i = 0; i < maxTicks; ++i) {
    if (done()) return true;
    if (!Tick()) return done();
  }
  return done();
}

bool AppDriver::RunUntilIdle(int maxTicks) {
  // Idle means no fade is in progress and nothing is pending on the App.
  return TickUntil([] { return App::instance->fadeKind == FadeNone && !App::instance->pending; }, maxTicks);
}

void AppDriver::WaitForInput() { RunUntilIdle(); }

bool AppDriver::SwitchTo(Mode* screen) {
  App& app = *App::instance;
  // Fading out with next set is how the App changes screens; success means it settled on screen.
  app.current->next = screen;
  app.StartFade(FadeOut);
  return RunUntilIdle() && Current() == screen;
}

void AppDriver::Send(int event, int param) {
  const double start = ThreadCpuMs();
  App::instance->OnInput(event, param);
  // Input time is kept aside here and added to the next frame's CPU time by Tick.
  inputCpuMs_ += ThreadCpuMs() - start;
}

void AppDriver::SendBatch(const std::vector<SDL_Event>& batch) {
  const double start = ThreadCpuMs();
  std::vector<WindowEvent> messages;
  // All events are translated first, then handed over in order.
  for (const SDL_Event& e : batch) TranslateSdlEvent(e, MainWindowInput(), messages);
  for (const WindowEvent& m : messages) App::instance->OnWindowEvent(m);
  inputCpuMs_ += ThreadCpuMs() - start;
}

namespace {

// The event window's pixel of a screen point: the window is the logical
// screen, one pixel a unit, y down from its top edge.
void WindowPixel(float x, float y, int32_t& px, int32_t& py) {
  const Renderer* renderer = Renderer::instance;
  const float halfW = renderer ? renderer->GetHalfWidth() : 0, halfH = renderer ? renderer->GetHalfHeight() : 0;
  px = int32_t(std::lround(x + halfW));
  py = int32_t(std::lround(halfH - y));
}

// Returns 0 when no main window exists.
uint32_t EventWindowId() { return GetMainWindow() ? SDL_GetWindowID(GetMainWindow()) : 0; }

}  // namespace

SDL_Event AppDriver::SdlMotion(float x, float y) const {
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  // Each event carries the driver's clock as its timestamp.
  e.motion.timestamp = now;
  e.motion.windowID = EventWindowId();
  WindowPixel(x, y, e.motion.x, e.motion.y);
  return e;
}

SDL_Event AppDriver::SdlButton(bool down, float x, float y, int clicks) const {
  SDL_Event e{};
  e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.timestamp = now;
  e.button.windowID = EventWindowId();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // clicks lets a test send a double click as one event with a count of 2.
  e.button.clicks = uint8_t(clicks);
  WindowPixel(x, y, e.button.x, e.button.y);
  return e;
}

SDL_Event AppDriver::SdlKey(bool down, int scancode) {
  SDL_Event e{};
  e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = now;
  e.key.windowID = EventWindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = SDL_Scancode(scancode);
  return e;
}

SDL_Event AppDriver::SdlWindow(int windowEvent) {
  SDL_Event e{};
  e.window.type = SDL_WINDOWEVENT;
  e.window.timestamp = now;
  e.window.windowID = EventWindowId();
  e.window.event = uint8_t(windowEvent);
  return e;
}

void AppDriver::MoveTo(float x, float y) {
  App::instance->mouseX = x;
  App::instance->mouseY = y;
  Send(InputMouseMove);
}

void AppDriver::WaitForPresses() {
  WaitForInput();
  TickUntil([this] {
    const GUIControlList* list = ScreenControls();
    // Waits until the screen's controls accept presses, or until there is no GUI screen to wait
    // for.
    return !list || TakesPressesNow(*list);
  });
}

void AppDriver::ClickAt(float x, float y) {
  WaitForPresses();
  MoveTo(x, y);
  Send(InputLButtonDown);
  // A tick between down and up lets the screen see them in separate frames.
  Tick();
  Send(InputLButtonUp);
  Tick();
}

bool AppDriver::Click(int id) {
  WaitForInput();
  const GUIControl* c = Find(id);
  // An unknown id gives no click and returns false.
  if (!c) return false;
  const Point centre = c->GetCenter();
  ClickAt(centre.x, centre.y);
  return true;
}

void AppDriver::Key(int keyCode) {
  WaitForInput();
  // Down and up go in within one frame, followed by one tick.
  Send(InputKeyDown, keyCode);
  Send(InputKeyUp, keyCode);
  Tick();
}

void AppDriver::Type(const std::u16string& text) {
  WaitForInput();
  // Each UTF-16 unit is its own event, so a surrogate pair arrives as two.
  for (char16_t unit : text) Send(InputChar, unit);
  Tick();
}

void AppDriver::Wheel(int delta) {
  WaitForInput();
  Send(InputMouseWheel, delta);
  Tick();
}

void AppDriver::Drag(float fromX, float fromY, float toX, float toY, int steps) {
  WaitForPresses();
  MoveTo(fromX, fromY);
  Send(InputLButtonDown);
  Tick();
  for (int i = 1; i <= steps; ++i) {
    // t runs from 1/steps to 1, so the last move lands exactly on the target. With steps at 0
    // there is no move, and the button goes up where it went down.
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    MoveTo(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
    Tick();
  }
  Send(InputLButtonUp);
  Tick();
}

GUIControlList* AppDriver::ScreenControls() const {
  // Returns null when the current mode is not a GUI screen; the lookups below then return null or
  // nothing.
  auto* screen = dynamic_cast<GUIMode*>(Current());
  return screen ? &screen->controls : nullptr;
}

GUIDialog* AppDriver::TopDialog() const {
  const GUIControlList* list = ScreenControls();
  return list ? TopmostShownDialog(*list) : nullptr;
}

GUIControl* AppDriver::Find(int id) const {
  const GUIControlList* list = ScreenControls();
  return list ? FindOnScreen(*list, id) : nullptr;
}

std::string AppDriver::DumpControls() const {
  std::string out;
  if (const GUIControlList* list = ScreenControls()) DumpList(*list, 0, out);
  return out;
}

void AppDriver::DrawFrameInPlace() {
  Renderer* renderer = Renderer::instance;
  // Draws the current screen without ticking; clearing the log first leaves only this frame's
  // calls in it.
  if (device) device->ClearLog();
  renderer->BeginScene();
  if (Mode* screen = Current()) screen->Draw();
  App::instance->DrawCursor();
  renderer->Flush();
}

std::vector<uint8_t> AppDriver::ReadFrame(int width, int height) {
  DrawFrameInPlace();
  // Four bytes a pixel; the buffer is emptied if the device cannot read back.
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  const bool read = Renderer::instance->GetGraphicsDevice()->ReadPixels(0, 0, width, height, pixels.data());
  EXPECT_TRUE(read) << "the device reads no pixels";
  if (!read) pixels.clear();
  return pixels;
}

std::vector<uint8_t> AppDriver::SaveFrame(const std::string& name, int width, int height) {
  std::vector<uint8_t> pixels = ReadFrame(width, height);
  if (pixels.empty()) {
    ADD_FAILURE() << name << ": no frame to save";
    // A failed read still returns a full-size zero buffer, so callers indexing the frame stay in
    // range.
    return std::vector<uint8_t>(size_t(width) * size_t(height) * 4);
  }
  PngPicture picture;
  picture.samples = pixels.data();
  picture.width = width;
  picture.height = height;
  picture.pitch = size_t(width) * 4;
  picture.colorType = PngRgba;
  std::vector<uint8_t> png;
  EXPECT_TRUE(EncodePng(picture, png));
  EXPECT_TRUE(WriteImageFile(std::string(OLVANI_ARTIFACT_DIR) + "/" + name + ".png", png)) << name;
  return pixels;
}

std::vector<DrawnQuad> AppDriver::FrameQuads() const {
  return device ? DecodeQuads(*device) : std::vector<DrawnQuad>();
}

std::vector<DrawnQuad> AppDriver::QuadsOf(const std::function<void()>& draw) {
  if (!device) return {};
  Renderer* renderer = Renderer::instance;
  // The first flush sends earlier pending draws before the log is cleared, and the second sends
  // draw's own, so the result holds only quads from draw.
  renderer->Flush();
  device->ClearLog();
  renderer->ResetStates();
  draw();
  renderer->Flush();
  return DecodeQuads(*device);
}

void AppDriver::NoteName(const char* kind, const char* name) {
  // The name is silently dropped when no driver is current.
  if (current) current->names.push_back(std::string(kind) + " " + name);
}

void AppDriver::NoteSound(const char* name, bool music) { NoteName(music ? "music" : "sound", name); }

void AppDriver::NoteEffect(const std::string& name) { NoteName("effect", name.c_str()); }

bool AppDriver::LogMessageBox(const WString& text, bool question) {
  if (current) current->messageBoxes.push_back((question ? "question: " : "error: ") + Utf16ToUtf8(text));
  // Every box, question or not, gets false back.
  return false;
}
