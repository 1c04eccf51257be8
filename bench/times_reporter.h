// A console reporter that also keeps each benchmark's time, so that a run can print
// its figures against the references measured beside them.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// One display refresh, the bound for anything the user waits on.
inline constexpr double kRefreshNs = 16.7e6;

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Nanoseconds an iteration of `name` took, if it ran.
  std::optional<double> Time(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, double> times_;
};

// Runs the benchmarks the command line selects, then `print` with their times; the
// exit status is 1 when `print` finds a figure over its limit.
inline int RunBenchmarks(int argc, char** argv, bool (*print)(const TimesReporter&)) {
  benchmark::Initialize(&argc, argv);
  TimesReporter times;
  benchmark::RunSpecifiedBenchmarks(&times);
  benchmark::Shutdown();
  return print(times) ? 0 : 1;
}
