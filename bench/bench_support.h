#pragma once
// What several benchmarks share: a device that draws and keeps nothing, an
// effect file read from text, and the time per frame of a measured loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "engine/platform/null/recording_device.h"
#include "engine/platform/particlekit/particle_kit.h"

// The recording device with its log switched off.
inline GraphicsDevice* MakeQuietDevice() {
  auto* device = new RecordingDevice(1280, 800);
  device->keepLog = false;
  return device;
}

// An effect file of the particle kit held in a string.
class TextIO : public particlekit::IFileIO {
 public:
  explicit TextIO(const char* text) : text_(text) {}
  int Read(void* buffer, int count) override {
    int n = std::min(count, static_cast<int>(text_.size()) - position_);
    std::memcpy(buffer, text_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int Seek(int offset, int) override { return position_ = offset; }
  int Tell() override { return position_; }

 private:
  std::string text_;
  int position_ = 0;
};

inline double MicrosecondsPerFrame(std::chrono::steady_clock::duration spent, benchmark::IterationCount frames) {
  return std::chrono::duration<double, std::micro>(spent).count() / static_cast<double>(frames);
}
