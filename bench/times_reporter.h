// What every benchmark program shares: the plain memory copy many figures are held
// against, a console reporter that also keeps each benchmark's time, and the one way
// to print the figures against the references measured beside them — a readable
// table, and the same rows tab-separated for bench/run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

// One display refresh, the bound for anything the user waits on.
inline constexpr double kRefreshNs = 16.7e6;

// Copies `size` bytes, the reference for operations that move that much. The copy's
// ends are half a page apart: two fresh allocations this size start at the same offset
// in a page, where some processors' string copy runs many times slower than it does
// anywhere else.
inline void CopyBytes(benchmark::State& state, std::size_t size) {
  constexpr std::size_t kPage = 4096;
  const std::size_t gap = (size + kPage - 1) / kPage * kPage + kPage / 2;
  std::vector<std::uint8_t> bytes(gap + size, 7);
  for (auto _ : state) {
    std::memcpy(bytes.data() + gap, bytes.data(), size);
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
}

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      if (run.error_occurred) {
        failed_.insert(name);
        continue;
      }
      // Of repetitions, the fastest: the one a busy machine slowed down least.
      const auto [time, fresh] = times_.try_emplace(name, run.GetAdjustedRealTime());
      if (!fresh) time->second = std::min(time->second, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Nanoseconds an iteration of `name` took, if it ran to its end.
  std::optional<double> Time(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end()) return std::nullopt;
    return found->second;
  }
  // Whether `name` stopped with an error.
  bool Failed(const std::string& name) const { return failed_.contains(name); }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> failed_;
};

// A figure held against a reference measured in the same run, both named as the
// reporter names their runs. The ratio must stay within `ratioLimit` and the figure
// within `timeLimitNs`; 0 is no limit.
struct Comparison {
  std::string figure;
  std::string reference;
  double scale = 1;  // the reference's time is multiplied by this first
  double ratioLimit = 0;
  double timeLimitNs = 0;
};

namespace bench_rows {

enum class Verdict { kOk, kOver, kError, kNotRun };  // kError: a run stopped with an error

inline const char* VerdictName(Verdict v) {
  constexpr const char* kNames[] = {"ok", "OVER", "ERROR", "not run"};
  return kNames[static_cast<int>(v)];
}

// What a comparison came to, as one row of the table; no times when it did not run.
struct Row {
  std::string figure, reference, limit;
  std::optional<double> figureNs, referenceNs;
  Verdict verdict;
};

inline std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

inline std::string Ns(std::optional<double> ns) {
  return ns ? Format("%.0f", *ns) : "-";
}

// The ratio in full for bench/run, or to three digits and no exponent above 1.
inline std::string Ratio(const Row& row, bool readable) {
  if (!row.figureNs || !row.referenceNs) return "-";
  const double ratio = *row.figureNs / *row.referenceNs;
  if (!readable) return Format("%.6g", ratio);
  return Format(ratio >= 100 ? "%.0f" : ratio >= 1 ? "%.2f" : "%.3g", ratio);
}

inline std::string LimitText(const Comparison& c) {
  std::string text = c.ratioLimit > 0 ? Format("%g", c.ratioLimit) : "";
  if (c.timeLimitNs > 0) {
    text += (text.empty() ? "" : ", ") + Format("%g ms", c.timeLimitNs / 1e6);
  }
  return text.empty() ? "-" : text;
}

inline Row Judge(const TimesReporter& times, const Comparison& c) {
  Row row{c.figure, c.reference, LimitText(c), std::nullopt, std::nullopt, Verdict::kNotRun};
  if (c.scale != 1) row.reference += Format(" x%.3g", c.scale);
  if (times.Failed(c.figure) || times.Failed(c.reference)) {
    row.verdict = Verdict::kError;
    return row;
  }
  const auto figure = times.Time(c.figure), reference = times.Time(c.reference);
  if (!figure || !reference) return row;
  row.figureNs = *figure;
  row.referenceNs = *reference * c.scale;
  const double ratio = *figure / *row.referenceNs;
  const bool over =
      (c.ratioLimit > 0 && ratio > c.ratioLimit) || (c.timeLimitNs > 0 && *figure > c.timeLimitNs);
  row.verdict = over ? Verdict::kOver : Verdict::kOk;
  return row;
}

// The readable table on standard output, leaving out the rows that did not run (a
// filtered run); all the rows, after the program's name, appended to the file
// KORVANT_BENCH_ROWS names when it is set. False when that file cannot be written.
inline bool Print(const std::string& program, const std::vector<Row>& rows) {
  std::printf("\n%-28s %14s %-26s %14s %8s %s\n", "figure", "time (ns)", "reference", "time (ns)",
              "ratio", "limit");
  for (const Row& r : rows) {
    if (r.verdict == Verdict::kNotRun) continue;
    std::printf("%-28s %14s %-26s %14s %8s %-12s %s\n", r.figure.c_str(), Ns(r.figureNs).c_str(),
                r.reference.c_str(), Ns(r.referenceNs).c_str(), Ratio(r, true).c_str(),
                r.limit.c_str(), VerdictName(r.verdict));
  }
  const char* path = std::getenv("KORVANT_BENCH_ROWS");
  if (path == nullptr) return true;
  std::FILE* file = std::fopen(path, "a");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot append the rows to %s\n", path);
    return false;
  }
  for (const Row& r : rows) {
    std::fprintf(file, "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", program.c_str(), r.figure.c_str(),
                 Ns(r.figureNs).c_str(), r.reference.c_str(), Ns(r.referenceNs).c_str(),
                 Ratio(r, false).c_str(), r.limit.c_str(), VerdictName(r.verdict));
  }
  return std::fclose(file) == 0;
}

}  // namespace bench_rows

// Runs the benchmarks the command line selects, then prints `comparisons`; the exit
// status is 1 when a figure is over its limit, a run stopped with an error or the rows
// could not be written.
inline int RunBenchmarks(int argc, char** argv, std::span<const Comparison> comparisons) {
  const std::string program = std::filesystem::path(argv[0]).filename().string();
  benchmark::Initialize(&argc, argv);
  TimesReporter times;
  benchmark::RunSpecifiedBenchmarks(&times);
  benchmark::Shutdown();
  std::vector<bench_rows::Row> rows;
  bool within = true;
  for (const Comparison& c : comparisons) {
    rows.push_back(bench_rows::Judge(times, c));
    const bench_rows::Verdict verdict = rows.back().verdict;
    within =
        within && verdict != bench_rows::Verdict::kOver && verdict != bench_rows::Verdict::kError;
  }
  const bool printed = bench_rows::Print(program, rows);
  return within && printed ? 0 : 1;
}
