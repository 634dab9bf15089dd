#include <time.h>

#include <chrono>

#include "engine/platform/platform.h"

namespace {

uint32_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

TimeSource timeSource = nullptr;

}  // namespace

uint32_t GetTimeMs() { return timeSource ? timeSource() : MonotonicMs(); }

void SetTimeSource(TimeSource source) { timeSource = source; }

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::thread StartThread(void (*entry)(void*), void* argument) { return std::thread(entry, argument); }
