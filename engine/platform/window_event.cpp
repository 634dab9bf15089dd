/*
 * Keeps the one input state as a function-local static made on first use, and appends events to a
 * pump's list, folding consecutive mouse moves.
 */
#include "engine/platform/window_event.h"

WindowInputState& MainWindowInput() {
  static WindowInputState state;
  return state;
}

void PushWindowEvent(std::vector<WindowEvent>& out, WindowEvent event) {
  if (event.message == WindowMessage::MouseMove && !out.empty() &&
      out.back().message == WindowMessage::MouseMove) {
    out.back() = event;
    return;
  }
  out.push_back(event);
}
