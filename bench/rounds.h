// A figure and its reference measured in turns — figure, reference, figure,
// reference — with their ratio taken in each round and the median kept: a busy
// machine slows both sides of a round alike, so the ratio holds still where two
// times measured minutes apart would not.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

// Rounds a comparison takes; odd, so that one round is the median.
inline constexpr int kRounds = 7;
// Seconds each benchmark runs for in a round, unless the command line says otherwise.
inline constexpr const char* kRoundMinTime = "--benchmark_min_time=0.1";

// Prints the runs as the console reporter does, with its heading once, and keeps the
// time of each benchmark of the latest run in ns (of repetitions, the fastest).
class RoundReporter : public benchmark::ConsoleReporter {
 public:
  bool ReportContext(const Context& context) override {
    if (!headed_) ConsoleReporter::ReportContext(context);
    headed_ = true;
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      if (run.error_occurred) {
        failed_.insert(name);
        continue;
      }
      const double ns =
          run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const auto [time, fresh] = times_.try_emplace(name, ns);
      if (!fresh) time->second = std::min(time->second, ns);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Runs the one benchmark called `name`: its time, or none when it failed or there is
  // no benchmark of that name.
  std::optional<double> Measure(const std::string& name) {
    times_.clear();
    benchmark::RunSpecifiedBenchmarks(this, "^" + Escaped(name) + "$");
    const auto found = times_.find(name);
    if (found == times_.end()) return std::nullopt;
    return found->second;
  }
  bool Failed(const std::string& name) const { return failed_.contains(name); }

 private:
  static std::string Escaped(const std::string& name) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(name, special, R"(\$&)");
  }

  bool headed_ = false;
  std::map<std::string, double> times_;
  std::set<std::string> failed_;
};

// Whether the command line's --benchmark_filter selects `name`: a regular expression
// found in it, or with a leading '-' one not found in it.
inline bool Selected(const std::string& name) {
  std::string filter = benchmark::GetBenchmarkFilter();
  if (filter.empty() || filter == "all") return true;
  const bool negative = filter.front() == '-';
  if (negative) filter.erase(0, 1);
  return std::regex_search(name, std::regex(filter, std::regex::extended)) != negative;
}

// What the rounds of one comparison came to: the medians, or no times when a side did
// not run to its end in every round.
struct Rounds {
  std::optional<double> figureNs, referenceNs, ratio;
  bool failed = false;  // a run stopped with an error
};

inline double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::ranges::nth_element(values, middle);
  return *middle;
}

// Measures `figure` and then `reference` kRounds times over; the reference's times are
// multiplied by `scale`.
inline Rounds MeasureInRounds(RoundReporter& reporter, const std::string& figure,
                              const std::string& reference, double scale) {
  std::vector<double> figures, references, ratios;
  for (int round = 0; round < kRounds; ++round) {
    const std::optional<double> f = reporter.Measure(figure);
    const std::optional<double> r = f ? reporter.Measure(reference) : std::nullopt;
    if (!f || !r) break;
    figures.push_back(*f);
    references.push_back(*r * scale);
    ratios.push_back(*f / (*r * scale));
  }
  Rounds rounds;
  rounds.failed = reporter.Failed(figure) || reporter.Failed(reference);
  if (rounds.failed || ratios.size() != kRounds) return rounds;
  rounds.figureNs = Median(figures);
  rounds.referenceNs = Median(references);
  rounds.ratio = Median(ratios);
  return rounds;
}
