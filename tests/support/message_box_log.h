#pragma once
// Records the system message boxes shown while it lives, instead of showing
// them (error boxes answer OK, questions answer as set).
#include <string>
#include <vector>

#include "engine/platform/platform.h"

class MessageBoxLog {
 public:
  MessageBoxLog() {
    current = this;
    SetMessageBoxHandler(Record);
  }
  ~MessageBoxLog() {
    SetMessageBoxHandler(nullptr);
    current = nullptr;
  }
  MessageBoxLog(const MessageBoxLog&) = delete;
  MessageBoxLog& operator=(const MessageBoxLog&) = delete;

  std::vector<std::u16string> texts;
  bool answer = true;

 private:
  static bool Record(const WString& text, bool question) {
    current->texts.push_back(text);
    return question && current->answer;
  }
  static inline MessageBoxLog* current = nullptr;
};
