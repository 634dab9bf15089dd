// The X server the window tests start for themselves keeps a client that
// connected while another was its only one. A server that resets as its last
// client leaves closes such a client: a program starting on it while a test
// polled for its window found no display, and played unseen on SDL's
// fallback until the test gave up.
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/own_x_server.h"
#include "support/temp_folder.h"

namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A connection to the server's socket whose X set-up is not sent yet, as a
// starting program's is for a moment; -1 when it cannot connect.
int ConnectWithoutSetUp(const std::string& display) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", display.c_str() + 1);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Sends the set-up (little-endian, protocol 11.0, no authorisation); true
// once the server answers that the client is set up.
bool SendSetUp(int fd) {
  const uint8_t request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  timeval wait{60, 0};  // a busy machine
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  uint8_t answer = 0;
  return send(fd, request, sizeof request, MSG_NOSIGNAL) == sizeof request && recv(fd, &answer, 1, 0) == 1 &&
         answer == 1;
}

}  // namespace

TEST(OwnXServerTest, KeepsAClientThatConnectedAsTheLastOneLeft) {
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb is missing";
  TempFolder folder;
  OwnXServer x(folder.path());
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Display* only = XOpenDisplay(x.display().c_str());
  ASSERT_NE(only, nullptr);
  const int late = ConnectWithoutSetUp(x.display());
  ASSERT_GE(late, 0);
  Pause(500);  // the server takes the connection in
  XCloseDisplay(only);
  Pause(500);  // and hears that its only set-up client has gone
  EXPECT_TRUE(SendSetUp(late)) << "the server closed a client that connected as the last one left";
  close(late);
}
