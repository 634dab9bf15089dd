#pragma once
// What another client of an X server does to a program's window, for tests
// of the program itself. Each call opens a connection of its own to display
// (":<number>"), waits until the server has carried the request out, and
// closes it; false when the display cannot be opened. window is the number
// xdotool gives for it.
#include <sys/types.h>

#include <functional>
#include <string>

// The first window of process pid (by its _NET_WM_PID) that the server
// shows, as "xdotool search --onlyvisible --pid" finds it but without a
// process for each look, so that a test learns of it within a few
// milliseconds, on a busy machine too. Looks until seconds have passed or
// keepLooking says no; empty when none showed.
std::string WaitForVisibleWindowOf(const std::string& display, int pid, int seconds,
                                   const std::function<bool()>& keepLooking);
// The same window, once it is shown and then given its title again, as the
// game does on the splash screen's second frame just before it makes its
// fonts (the bulk of its load). The window is watched from before it shows,
// so that the title is not missed.
std::string WaitForRetitledWindowOf(const std::string& display, int pid, int seconds,
                                    const std::function<bool()>& keepLooking);

// The first window the server shows whose title (WM_NAME) is name, as
// "xdotool search --onlyvisible --name" finds it; for windows that carry no
// process id, such as a message box. Empty when none showed in time.
std::string WaitForWindowNamed(const std::string& display, const std::string& name, int seconds,
                               const std::function<bool()>& keepLooking);
// The window's size as the server has it.
bool WindowSize(const std::string& display, const std::string& window, int& width, int& height);
// Waits until the window covers its screen (a switch to full screen done).
bool WaitForWindowToCover(const std::string& display, const std::string& window, int seconds);
// Gives the window the keyboard's focus and types the keys there as a
// keyboard does (xdotool's names: "Return", "alt+Return").
bool PressKeyIn(const std::string& display, const std::string& window, const std::string& keys);
// What the server shows of the window, left as <name>.png in the test
// artefacts; false when it cannot be read.
bool SaveWindowPicture(const std::string& display, const std::string& window, const std::string& name);

// Whether an X server takes connections at display.
bool DisplayAnswers(const std::string& display);

// Destroys the window, as a task bar's forced close or "xdotool windowclose" does.
bool DestroyWindowAsAnotherClient(const std::string& display, const std::string& window);
// Asks the window to close (WM_DELETE_WINDOW), as a window manager's close
// button does.
bool AskWindowToClose(const std::string& display, const std::string& window);
// Drags over the window from a window that has already gone (its client
// ended in the middle of the drag): a program that answers the drag names
// a window the server no longer knows.
bool DragOverFromAGoneWindow(const std::string& display, const std::string& window);

// A window manager of the Debian archive (openbox) on the X server of
// DISPLAY, for as long as the object lives; Running() is false when it is
// not installed or did not take the screen in time.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

// A small window of another client on the X server of DISPLAY, at the
// screen's bottom left, for as long as the object lives: Activate() gives it
// the focus through the window manager, as a click on another program does,
// and the program's window loses it.
class AnotherClientsWindow {
 public:
  AnotherClientsWindow();
  ~AnotherClientsWindow();
  AnotherClientsWindow(const AnotherClientsWindow&) = delete;
  AnotherClientsWindow& operator=(const AnotherClientsWindow&) = delete;
  // False when the window could not be made or shown.
  bool Activate();

 private:
  void* connection_ = nullptr;  // the Display, whose name clashes with the game's
  unsigned long window_ = 0;
};
