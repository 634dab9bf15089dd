#pragma once
// What several benchmarks share: a device that draws and keeps nothing, an
// effect file read from text, the time per frame of a measured loop, and the
// comparison of a project case against its baseline.
//
// The machine may be loaded by other work, so a program runs every case five
// times, the repetitions of all cases shuffled together, and compares the
// medians: a load that comes and goes falls on both sides alike. Work done
// on one thread is compared by that thread's CPU time, which a loaded
// machine does not stretch the way it stretches the wall time; drawing,
// which other threads finish, by the wall time of its frames. Each
// comparison ends as one "olvani-bench|..." line, which "./olvani.sh bench"
// gathers into its summary table.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// CPU seconds the calling thread has used.
inline double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// ---- Comparisons ------------------------------------------------------------

enum class Measure {
  Time,          // wall (or manual) seconds per iteration
  ThreadCpu,     // CPU seconds of the benchmark's thread per iteration
  Rate,          // iterations per second: higher is better
  Counter,       // a user counter, compared as it is
};

// One line of the summary: the project's case against its baseline (or, with
// an empty baseline, a value against an absolute limit).
struct Comparison {
  Comparison(std::string title_, std::string project_, std::string baseline_, double goal_,
             Measure measure_ = Measure::Time, std::string counter_ = "", std::string unit_ = "")
      : title(std::move(title_)), project(std::move(project_)), baseline(std::move(baseline_)), goal(goal_),
        measure(measure_), counter(std::move(counter_)), unit(std::move(unit_)) {}
  std::string title;     // what is measured, as the summary names it
  std::string project;   // benchmark name with its arguments, e.g. "BM_Renderer/1"
  std::string baseline;  // empty: goal is an absolute limit on the project's value
  double goal;           // Rate (or a rate counter): the ratio must reach it; else stay at or below it; 0: no goal
  Measure measure;
  std::string counter;   // Measure::Counter: its name
  std::string unit;      // Measure::Counter: printed after the values
  // Measure::Counter with both sides timed in one case: the baseline's
  // counter, when it is not the project's.
  std::string baselineCounter;
  bool higherIsBetter = false;  // a counter that is a rate: the ratio must reach the goal
  std::string why;       // goal 0: why the figure has none, shown as its goal
};

// A figure without a goal, and why it has none.
inline Comparison NoGoal(std::string title, std::string project, std::string baseline, std::string why,
                         Measure measure = Measure::Time, std::string counter = "", std::string unit = "") {
  Comparison c(std::move(title), std::move(project), std::move(baseline), 0, measure, std::move(counter),
               std::move(unit));
  c.why = std::move(why);
  return c;
}

// Both sides timed in one case, each into a counter of its own (so that
// they share every moment of the machine's load).
inline Comparison SameCase(std::string title, std::string name, std::string projectCounter,
                           std::string baselineCounter, std::string unit, double goal,
                           bool higherIsBetter = false) {
  Comparison c(std::move(title), name, name, goal, Measure::Counter, std::move(projectCounter), std::move(unit));
  c.baselineCounter = std::move(baselineCounter);
  c.higherIsBetter = higherIsBetter;
  return c;
}

// Prints every run without colours (the output goes to logs) and keeps the
// figures for the medians.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median" && run.aggregate_name != "cv") continue;
      shown.push_back(run);
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      const std::string key = NameOf(run);
      const double n = static_cast<double>(run.iterations);
      samples[key + "#time"].push_back(run.real_accumulated_time / n);
      samples[key + "#cpu"].push_back(run.cpu_accumulated_time / n);
      for (const auto& [name, counter] : run.counters) samples[key + "#" + name].push_back(counter.value);
    }
    ConsoleReporter::ReportRuns(shown);
  }

  // The median of one measure of one case; 0 when it never ran.
  double Median(const std::string& name, const std::string& measure) const {
    auto found = samples.find(name + "#" + measure);
    if (found == samples.end() || found->second.empty()) return 0;
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }

 private:
  static std::string NameOf(const Run& run) {
    return run.run_name.args.empty() ? run.run_name.function_name
                                     : run.run_name.function_name + "/" + run.run_name.args;
  }
  std::map<std::string, std::vector<double>> samples;
};

// A value as the summary shows it: times in ms or us, rates in frames/s.
inline std::string ShowValue(double value, const Comparison& c) {
  char text[64];
  if (c.measure == Measure::Rate || c.higherIsBetter) {
    snprintf(text, sizeof text, "%.0f /s", value);
  } else if (c.measure == Measure::Counter) {
    snprintf(text, sizeof text, "%.2f %s", value, c.unit.c_str());
  } else if (value >= 1e-3) {
    snprintf(text, sizeof text, "%.2f ms", value * 1e3);
  } else {
    snprintf(text, sizeof text, "%.2f us", value * 1e6);
  }
  return text;
}

inline double MeasuredValue(const MedianReporter& reporter, const std::string& name, const Comparison& c,
                            bool baseline = false) {
  switch (c.measure) {
    case Measure::Time: return reporter.Median(name, "time");
    case Measure::ThreadCpu: return reporter.Median(name, "cpu");
    case Measure::Rate: {
      const double seconds = reporter.Median(name, "time");
      return seconds > 0 ? 1 / seconds : 0;
    }
    case Measure::Counter:
      return reporter.Median(name, baseline && !c.baselineCounter.empty() ? c.baselineCounter : c.counter);
  }
  return 0;
}

// Prints one "olvani-bench|title|project|baseline|ratio|goal|met" line.
inline void PrintComparison(const MedianReporter& reporter, const Comparison& c) {
  const double project = MeasuredValue(reporter, c.project, c);
  const bool absolute = c.baseline.empty();
  const double baseline = absolute ? 0 : MeasuredValue(reporter, c.baseline, c, true);
  if (project <= 0 || (!absolute && baseline <= 0)) {
    printf("olvani-bench|%s|not run|not run|-|-|no\n", c.title.c_str());
    return;
  }
  const bool higherIsBetter = c.measure == Measure::Rate || c.higherIsBetter;
  char goal[128] = "-";
  if (c.goal <= 0 && !c.why.empty()) snprintf(goal, sizeof goal, "none: %s", c.why.c_str());
  char ratio[32] = "-";
  bool met = false;
  if (absolute && c.goal > 0) {
    snprintf(goal, sizeof goal, "<= %s", ShowValue(c.goal, c).c_str());
    met = project <= c.goal;
  } else if (!absolute) {
    const double r = project / baseline;
    snprintf(ratio, sizeof ratio, "%.2fx", r);
    if (c.goal > 0) snprintf(goal, sizeof goal, "%s %.2fx", higherIsBetter ? ">=" : "<=", c.goal);
    met = higherIsBetter ? r >= c.goal : r <= c.goal;
  }
  const char* verdict = c.goal <= 0 ? "-" : met ? "yes" : "NO";
  printf("olvani-bench|%s|%s|%s|%s|%s|%s\n", c.title.c_str(), ShowValue(project, c).c_str(),
         absolute ? "-" : ShowValue(baseline, c).c_str(), ratio, goal, verdict);
}

// Runs the program's benchmarks, five interleaved repetitions of each unless
// the command line says otherwise, then prints the comparisons.
inline int RunComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons) {
  // Every case runs many times in one process: freed memory stays with the
  // allocator instead of going back to the system and being faulted in
  // again, so that what one case leaves behind does not change the next.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions, interleaving});  // later flags of the user win
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("\n");
  for (const Comparison& c : comparisons) PrintComparison(reporter, c);
  benchmark::Shutdown();
  return 0;
}
