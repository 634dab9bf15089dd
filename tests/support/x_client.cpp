/*
 * Provides test helpers that act on an X display as a separate client: finding a program's window
 * by its _NET_WM_PID or by its title, reading its size or its picture, and sending it close
 * requests, key presses or a drag message. Windows are passed around as decimal strings of their X
 * ids. Apart from key presses, which go through an external command, each helper opens and closes
 * a connection of its own per call. The waits poll until a deadline of whole seconds passes or
 * keepLooking returns false. WindowManager runs a window manager process for the fixture's
 * lifetime, and AnotherClientsWindow owns a small window that can take the focus away from the
 * program.
 */
#include "support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/render/image_encode.h"

namespace {

// Runs act on a connection of its own to display, for the window given.
template <typename Act>
bool AsAnotherClient(const std::string& display, const std::string& window, Act act) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  // The window string is read as a decimal number, and a non-number gives 0. The result is false
  // only when the display cannot be opened; act reports no success of its own.
  act(connection, static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10)));
  // The requests are processed by the server before the connection closes.
  XSync(connection, False);
  XCloseDisplay(connection);
  return true;
}

// Only the header is filled here; data.l starts zeroed by the value initialisation and callers set
// the slots they need.
XEvent ClientMessageTo(Display* connection, Window window, const char* type) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, type, False);
  event.xclient.format = 32;
  return event;
}

// A window may go between the look at the tree and the look at it: its
// error means only that it is not the one looked for.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// With shown, only a window the server shows (mapped, with its parents).
bool IsWindowOf(Display* connection, Window window, Atom pidAtom, long pid, bool shown) {
  XWindowAttributes attributes;
  // A window that is gone fails here, and its error goes to IgnoreError. IsViewable holds only
  // when the window and all its ancestors are mapped.
  if (!XGetWindowAttributes(connection, window, &attributes) || (shown && attributes.map_state != IsViewable)) {
    return false;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // Reads a single 32-bit CARDINAL. Xlib hands format-32 data back as longs, hence the cast. A
  // match needs exactly one value, equal to pid.
  const bool found = XGetWindowProperty(connection, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                        &count, &left, &data) == Success &&
                     data && format == 32 && count == 1 && *reinterpret_cast<long*>(data) == pid;
  if (data) XFree(data);
  return found;
}

// Below the root too: a window manager puts the program's window in a frame of its own.
Window WindowOf(Display* connection, Window parent, Atom pidAtom, long pid, bool shown) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(connection, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  // Depth-first search: a child's subtree is searched only when the child itself does not match,
  // and the search stops at the first match.
  for (unsigned int i = 0; i < count && !found; ++i) {
    if (IsWindowOf(connection, children[i], pidAtom, pid, shown)) found = children[i];
    else found = WindowOf(connection, children[i], pidAtom, pid, shown);
  }
  if (children) XFree(children);
  return found;
}

using Clock = std::chrono::steady_clock;

// Looks for the window of pid every few milliseconds until found, the
// deadline or keepLooking says no; 0 when none was found.
Window LookForWindowOf(Display* connection, long pid, bool shown, Clock::time_point deadline,
                       const std::function<bool()>& keepLooking) {
  const Atom pidAtom = XInternAtom(connection, "_NET_WM_PID", False);
  Window found = 0;
  // The first pass always runs, even if the deadline has already passed.
  for (bool first = true; !found && keepLooking() && (first || Clock::now() < deadline); first = false) {
    auto* before = XSetErrorHandler(IgnoreError);
    found = WindowOf(connection, DefaultRootWindow(connection), pidAtom, pid, shown);
    // XSync runs before the old handler is restored, so errors from this scan's requests reach
    // IgnoreError and not the default handler, which ends the process.
    XSync(connection, False);
    XSetErrorHandler(before);
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return found;
}

// Opens display until it answers, the deadline or keepLooking says no.
Display* OpenWhenThere(const std::string& display, Clock::time_point deadline,
                       const std::function<bool()>& keepLooking) {
  Display* connection = XOpenDisplay(display.c_str());
  // The display may not be up yet, so opening is retried every 20 ms.
  while (!connection && keepLooking() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    connection = XOpenDisplay(display.c_str());
  }
  return connection;
}

}  // namespace

std::string WaitForVisibleWindowOf(const std::string& display, int pid, int seconds,
                                   const std::function<bool()>& keepLooking) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  Display* connection = OpenWhenThere(display, deadline, keepLooking);
  if (!connection) return "";
  // Only a viewable window counts. The result is its decimal id, or empty on timeout.
  const Window found = LookForWindowOf(connection, pid, true, deadline, keepLooking);
  XCloseDisplay(connection);
  return found ? std::to_string(found) : "";
}

std::string WaitForRetitledWindowOf(const std::string& display, int pid, int seconds,
                                    const std::function<bool()>& keepLooking) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  Display* connection = OpenWhenThere(display, deadline, keepLooking);
  if (!connection) return "";
  // Unmapped windows count here, so a title change made before the window first shows can still be
  // watched.
  const Window window = LookForWindowOf(connection, pid, false, deadline, keepLooking);
  if (!window) {
    XCloseDisplay(connection);
    return "";
  }
  const Atom title = XInternAtom(connection, "_NET_WM_NAME", False);
  auto* before = XSetErrorHandler(IgnoreError);  // the window may go before its title
  // Events are selected before the map state is read, so a map that happens after the check still
  // arrives as MapNotify.
  XSelectInput(connection, window, StructureNotifyMask | PropertyChangeMask);
  XWindowAttributes attributes;
  // Any state but IsUnmapped counts as shown, IsUnviewable included.
  bool shown = XGetWindowAttributes(connection, window, &attributes) && attributes.map_state != IsUnmapped;
  bool retitled = false;
  while (!retitled && keepLooking() && Clock::now() < deadline) {
    // XPending does not block, unlike XNextEvent, so the deadline and keepLooking are checked
    // every 2 ms.
    if (!XPending(connection)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    XEvent event;
    XNextEvent(connection, &event);
    if (event.type == MapNotify) shown = true;
    // A _NET_WM_NAME change counts only once the window has been shown; earlier changes are
    // consumed and ignored.
    retitled = shown && event.type == PropertyNotify && event.xproperty.atom == title;
  }
  XSetErrorHandler(before);
  XCloseDisplay(connection);
  return retitled ? std::to_string(window) : "";
}

namespace {

// The title as a window manager reads it: _NET_WM_NAME, else WM_NAME, in
// whatever encoding it was set (SDL sets both as UTF-8, which XFetchName
// does not read).
std::string TitleOf(Display* connection, Window window) {
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(connection, property, False);
    // The length is in 32-bit units, so at most 1024 bytes are read. A missing property, or one
    // that is not 8-bit, moves on to the next name.
    if (XGetWindowProperty(connection, window, atom, 0, 256, False, AnyPropertyType, &type, &format, &count, &left,
                           &data) == Success &&
        data && format == 8) {
      // count is the number of 8-bit items, so it is the byte length and no terminator is needed.
      const std::string title(reinterpret_cast<char*>(data), count);
      XFree(data);
      return title;
    }
    if (data) XFree(data);
  }
  return "";
}

bool IsShownWindowNamed(Display* connection, Window window, const std::string& name) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(connection, window, &attributes) && attributes.map_state == IsViewable &&
         TitleOf(connection, window) == name;
}

// Uses the same depth-first search as WindowOf, but matches a viewable window by its title.
Window WindowNamed(Display* connection, Window parent, const std::string& name) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(connection, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    found = IsShownWindowNamed(connection, children[i], name) ? children[i] : WindowNamed(connection, children[i], name);
  }
  if (children) XFree(children);
  return found;
}

Window WindowNumber(const std::string& window) { return static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10)); }

}  // namespace

std::string WaitForWindowNamed(const std::string& display, const std::string& name, int seconds,
                               const std::function<bool()>& keepLooking) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  Display* connection = OpenWhenThere(display, deadline, keepLooking);
  if (!connection) return "";
  Window found = 0;
  // Uses the same polling and error-handler swap as LookForWindowOf.
  for (bool first = true; !found && keepLooking() && (first || Clock::now() < deadline); first = false) {
    auto* before = XSetErrorHandler(IgnoreError);
    found = WindowNamed(connection, DefaultRootWindow(connection), name);
    XSync(connection, False);
    XSetErrorHandler(before);
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(connection);
  return found ? std::to_string(found) : "";
}

bool WindowSize(const std::string& display, const std::string& window, int& width, int& height) {
  bool known = false;
  // The result is false both when the display cannot be opened and when the window is unknown.
  AsAnotherClient(display, window, [&](Display* connection, Window w) {
    XWindowAttributes attributes;
    known = XGetWindowAttributes(connection, w, &attributes);
    width = attributes.width;
    height = attributes.height;
  });
  return known;
}

bool WaitForWindowToCover(const std::string& display, const std::string& window, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  // Unlike the WaitFor helpers, this tries the display only once and has no keepLooking.
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  const Screen* screen = DefaultScreenOfDisplay(connection);
  bool covers = false;
  while (!covers && Clock::now() < deadline) {
    XWindowAttributes attributes;
    // The window covers the screen only when its size equals the default screen's size exactly.
    covers = XGetWindowAttributes(connection, WindowNumber(window), &attributes) &&
             attributes.width == WidthOfScreen(screen) && attributes.height == HeightOfScreen(screen);
    if (!covers) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(connection);
  return covers;
}

bool PressKeyIn(const std::string& display, const std::string& window, const std::string& keys) {
  // The result is true only when the command exits with 0; its output is discarded.
  return std::system(("DISPLAY=" + display + " xdotool windowfocus " + window + " key " + keys + " >/dev/null 2>&1")
                         .c_str()) == 0;
}

bool SaveWindowPicture(const std::string& display, const std::string& window, const std::string& name) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  AsAnotherClient(display, window, [&](Display* connection, Window w) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection, w, &attributes)) return;
    // Each channel is the pixel masked and shifted down by its mask's lowest set bit. With
    // red_mask 0xFF0000 and pixel 0x336699, red is 0x336699 & 0xFF0000 shifted right by 16, which
    // is 0x33. Alpha is always 255.
    XImage* image = XGetImage(connection, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return;
    width = attributes.width;
    height = attributes.height;
    rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
        out[1] = static_cast<uint8_t>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
        out[2] = static_cast<uint8_t>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        out[3] = 255;
      }
    }
    XDestroyImage(image);
  });
  // rgba is empty when the display, the window or the image could not be had.
  if (rgba.empty()) return false;
  PngPicture picture;
  picture.samples = rgba.data();
  picture.width = static_cast<uint32_t>(width);
  picture.height = static_cast<uint32_t>(height);
  picture.pitch = size_t(width) * 4;
  picture.colorType = PngRgba;
  std::vector<uint8_t> png;
  // The picture goes to OLVANI_ARTIFACT_DIR/name.png; the result is false if encoding or writing
  // fails.
  return EncodePng(picture, png) && WriteImageFile(std::string(OLVANI_ARTIFACT_DIR) + "/" + name + ".png", png);
}

bool DisplayAnswers(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection) XCloseDisplay(connection);
  return connection != nullptr;
}

bool DestroyWindowAsAnotherClient(const std::string& display, const std::string& window) {
  // The program sees its window destroyed by a client that did not create it.
  return AsAnotherClient(display, window, [](Display* connection, Window w) { XDestroyWindow(connection, w); });
}

bool AskWindowToClose(const std::string& display, const std::string& window) {
  return AsAnotherClient(display, window, [](Display* connection, Window w) {
    // Sends WM_PROTOCOLS with WM_DELETE_WINDOW in l[0], as a window manager does for a close
    // request. With NoEventMask the event goes to the window's creating client.
    XEvent event = ClientMessageTo(connection, w, "WM_PROTOCOLS");
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, w, False, NoEventMask, &event);
  });
}

bool DragOverFromAGoneWindow(const std::string& display, const std::string& window) {
  return AsAnotherClient(display, window, [](Display* connection, Window w) {
    // A window of this connection's own, gone before the drag reaches the
    // program: its number is one the server certainly does not know.
    const Window source = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
    // The XSync makes the server process the destroy before the message names the window.
    XDestroyWindow(connection, source);
    XSync(connection, False);
    XEvent event = ClientMessageTo(connection, w, "XdndPosition");
    event.xclient.data.l[0] = static_cast<long>(source);
    // x goes in the high 16 bits and y in the low 16, so 100, 100 packs to 6553700.
    event.xclient.data.l[2] = (100 << 16) | 100;  // the pointer's root position
    event.xclient.data.l[3] = CurrentTime;
    event.xclient.data.l[4] = static_cast<long>(XInternAtom(connection, "XdndActionCopy", False));
    XSendEvent(connection, w, False, NoEventMask, &event);
  });
}

WindowManager::WindowManager() {
  // The child runs the window manager. If exec fails, the child leaves at once with 127 through
  // _exit, which skips the parent's exit handlers.
  pid_ = fork();
  if (pid_ == 0) {
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  // Polls every 50 ms, up to 20 s, for the root's _NET_SUPPORTING_WM_CHECK, which a running EWMH
  // window manager sets to one window. The loop stops early once the child has ended.
  for (const auto end = Clock::now() + std::chrono::seconds(20); pid_ > 0 && Clock::now() < end && !running_;) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                       &left, &data);
    running_ = count == 1;
    if (data) XFree(data);
    int status = 0;
    // WNOHANG reaps a child that already ended without waiting. Setting pid_ to -1 ends the loop
    // and keeps the destructor from signalling it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // ended: not installed
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(display);
}

WindowManager::~WindowManager() {
  // pid_ is -1 when fork failed or the child was already reaped, so no process is left to stop.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Waiting reaps the child, so no zombie process outlives the fixture.
  waitpid(pid_, nullptr, 0);
}

AnotherClientsWindow::AnotherClientsWindow() {
  Display* display = XOpenDisplay(nullptr);
  connection_ = display;
  if (!display) return;
  const int height = DisplayHeight(display, DefaultScreen(display));
  // The window is created but not mapped until Activate. It is a 24 x 24 square at the bottom-left
  // corner of the screen.
  window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, height - 24, 24, 24, 0, 0, 0);
  XSizeHints hints{};
  // USPosition and USSize ask the window manager to keep this place and size rather than choosing
  // its own.
  hints.flags = USPosition | USSize;
  hints.x = 0;
  hints.y = height - 24;
  hints.width = hints.height = 24;
  XSetWMNormalHints(display, window_, &hints);
  XSync(display, False);
}

AnotherClientsWindow::~AnotherClientsWindow() {
  auto* display = static_cast<Display*>(connection_);
  if (!display) return;
  if (window_) XDestroyWindow(display, window_);
  XCloseDisplay(display);
}

bool AnotherClientsWindow::Activate() {
  auto* display = static_cast<Display*>(connection_);
  if (!display || !window_) return false;
  XMapRaised(display, window_);
  XSync(display, False);
  XWindowAttributes attributes{};
  // Waits up to 20 s for the window to become viewable. A failed attributes query stops the loop,
  // and the zeroed attributes then read as unmapped.
  for (const auto end = Clock::now() + std::chrono::seconds(20);
       XGetWindowAttributes(display, window_, &attributes) && attributes.map_state != IsViewable && Clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (attributes.map_state != IsViewable) return false;
  // As a task bar asks it: the window manager gives it the focus.
  XEvent event = ClientMessageTo(display, window_, "_NET_ACTIVE_WINDOW");
  event.xclient.data.l[0] = 2;  // from a pager: it is the player's wish
  event.xclient.data.l[1] = CurrentTime;
  // Sent to the root with the substructure masks, the way EWMH requests reach the window manager.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  return true;
}
