// What every benchmark program shares: the plain memory copy many figures are held
// against, and the one way to measure the figures in rounds with the references
// beside them (bench/rounds.h) and print them — a readable table, and the same rows
// tab-separated for bench/run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/rounds.h"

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

// What a comparison came to, as one row of the table: the medians of its rounds, no
// times when it did not run.
struct Row {
  std::string figure, reference, limit;
  std::optional<double> figureNs, referenceNs, ratio;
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
  if (!row.ratio) return "-";
  const double ratio = *row.ratio;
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

// The figure's time is held to its limit by the median of its rounds.
inline Row Judge(RoundReporter& reporter, const Comparison& c) {
  Row row{c.figure, c.reference, LimitText(c), {}, {}, {}, Verdict::kNotRun};
  if (c.scale != 1) row.reference += Format(" x%.3g", c.scale);
  const Rounds rounds = MeasureInRounds(reporter, c.figure, c.reference, c.scale);
  if (rounds.failed) {
    row.verdict = Verdict::kError;
    return row;
  }
  if (!rounds.ratio) return row;
  row.figureNs = rounds.figureNs;
  row.referenceNs = rounds.referenceNs;
  row.ratio = rounds.ratio;
  const bool over = (c.ratioLimit > 0 && *rounds.ratio > c.ratioLimit) ||
                    (c.timeLimitNs > 0 && *rounds.figureNs > c.timeLimitNs);
  row.verdict = over ? Verdict::kOver : Verdict::kOk;
  return row;
}

// The readable table on standard output; the same rows, after the program's name,
// appended to the file KORVANT_BENCH_ROWS names when it is set. False when that file
// cannot be written.
inline bool Print(const std::string& program, const std::vector<Row>& rows) {
  std::printf("\n%-28s %14s %-26s %14s %8s %s\n", "figure", "time (ns)", "reference", "time (ns)",
              "ratio", "limit");
  for (const Row& r : rows) {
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

// Measures in rounds each comparison whose figure the command line selects (every
// benchmark a program has belongs to a comparison), then prints them; the exit status
// is 1 when a figure is over its limit, a run stopped with an error or the rows could
// not be written. The round's run time comes first so that the command line can
// change it.
inline int RunBenchmarks(int argc, char** argv, std::span<const Comparison> comparisons) {
  const std::string program = std::filesystem::path(argv[0]).filename().string();
  std::vector<char*> args(argv, argv + argc);
  std::string minTime = kRoundMinTime;
  args.insert(args.begin() + 1, minTime.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RoundReporter reporter;
  std::vector<bench_rows::Row> rows;
  bool within = true;
  for (const Comparison& c : comparisons) {
    if (!Selected(c.figure)) continue;
    rows.push_back(bench_rows::Judge(reporter, c));
    const bench_rows::Verdict verdict = rows.back().verdict;
    within =
        within && verdict != bench_rows::Verdict::kOver && verdict != bench_rows::Verdict::kError;
  }
  benchmark::Shutdown();
  const bool printed = bench_rows::Print(program, rows);
  return within && printed ? 0 : 1;
}

// A folder of this run's own for the files of the benchmark program `program`, under
// the system's temporary folder.
inline const std::filesystem::path& RunFolder(std::string_view program) {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("korvant_" + std::string(program) + "_bench_" + std::to_string(getpid()));
  return folder;
}

// RunBenchmarks with `folder` there for the figures' files, and removed after.
inline int RunBenchmarksIn(const std::filesystem::path& folder, int argc, char** argv,
                           std::span<const Comparison> comparisons) {
  std::filesystem::create_directories(folder);
  const int status = RunBenchmarks(argc, argv, comparisons);
  std::filesystem::remove_all(folder);
  return status;
}
