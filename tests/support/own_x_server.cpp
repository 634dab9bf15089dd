#include "support/own_x_server.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/temp_folder.h"

OwnXServer::OwnXServer(const std::string& folder, const std::string& screen, const std::string& options)
    : folder_(folder) {
  // The server writes its display number once it takes connections. It
  // must not reset when its last client leaves: a reset closes a client that
  // connected meanwhile, and a program starting then finds no display (while
  // a test polls for its window, every poll is such a last client).
  std::system(("Xvfb -displayfd 3 -noreset -nolisten tcp " + options + " -screen 0 " + screen + " 3>'" + folder +
               "display' >/dev/null 2>&1 & "
               "echo $! >'" + folder + "xvfb.pid'")
                  .c_str());
  pid_ = std::atoi(ReadWholeFile(folder + "xvfb.pid").c_str());
  for (int i = 0; i < 600 && display_.empty(); ++i) {  // up to 30 s on a busy machine
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string number = ReadWholeFile(folder + "display");
    if (!number.empty() && number.back() == '\n') display_ = ":" + number.substr(0, number.size() - 1);
  }
}

OwnXServer::~OwnXServer() { End(); }

void OwnXServer::End() {
  if (pid_ > 0) kill(pid_, SIGTERM);
  pid_ = 0;
}
