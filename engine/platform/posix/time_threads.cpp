/*
 * Gives millisecond time, sleeping and a joinable thread on POSIX. GetTimeMs reads the monotonic
 * clock unless SetTimeSource installed a replacement. Start hands the entry and argument to the
 * new thread in a heap record that RunThread frees.
 */
#include <pthread.h>
#include <time.h>

#include <chrono>
#include <thread>
#include <type_traits>

#include "engine/platform/platform.h"

namespace {

uint32_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // For example, 5 s and 250000000 ns give 5250 ms; the cast to 32 bits wraps after about 49.7
  // days.
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

TimeSource timeSource = nullptr;

}  // namespace

uint32_t GetTimeMs() { return timeSource ? timeSource() : MonotonicMs(); }

void SetTimeSource(TimeSource source) { timeSource = source; }

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace {

static_assert(std::is_same_v<pthread_t, unsigned long>, "JoinableThread keeps a pthread_t");

struct ThreadStart {
  void (*entry)(void*);
  void* argument;
};

void* RunThread(void* start) {
  // The record is copied before it is deleted, because the new thread owns it.
  const ThreadStart what = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  what.entry(what.argument);
  return nullptr;
}

}  // namespace

bool JoinableThread::Start(void (*entry)(void*), void* argument) {
  // Joining first means a restart never drops the handle of a thread still running.
  Join();
  auto* start = new ThreadStart{entry, argument};
  pthread_t thread{};
  if (pthread_create(&thread, nullptr, RunThread, start) != 0) {
    // The thread never ran, so the record is freed here instead of in RunThread.
    delete start;
    return false;
  }
  handle_ = thread;
  started_ = true;
  return true;
}

void JoinableThread::Join() {
  if (!started_) return;
  pthread_join(static_cast<pthread_t>(handle_), nullptr);
  started_ = false;
}
