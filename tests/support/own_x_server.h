#pragma once
// An Xvfb of a test's own (1280 x 800, 24 bits, unless a test needs another
// screen), for tests that run the program itself: clicks sent to it meet no
// other test's window, and the test may end the server while the program
// runs on it.
#include <string>

class OwnXServer {
 public:
  // Starts the server; display() is empty when it did not come up. options
  // go to Xvfb as they stand ("-extension GLX": a server without OpenGL).
  explicit OwnXServer(const std::string& folder, const std::string& screen = "1280x800x24",
                      const std::string& options = "");
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // ":<number>", for DISPLAY.
  const std::string& display() const { return display_; }
  // Ends the server now, as a crash of it or the end of the session would.
  void End();

 private:
  std::string folder_;
  std::string display_;
  int pid_ = 0;
};
