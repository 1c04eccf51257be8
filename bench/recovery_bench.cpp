// What keeping the recovery copy costs the editor after one stroke on a large drawing:
// the whole copy made and written to the disk against a plain write of the stroke's
// own bytes, and the longest pause the editor's wait for input sees (the copy made
// there a part a poll, its writing on the writer's thread) against a display refresh.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/screen/editor_screen.h"
#include "animator/screen/recovery.h"
#include "bench/bench_desktop.h"
#include "bench/times_reporter.h"
#include "platform/dos/recovery_copy.h"
#include "platform/recovery.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;

using BenchDesktop = animator::EditorDesktop;

// A stroke: a rectangle, five points.
constexpr int kStrokePoints = 5;
constexpr std::size_t kStrokeBytes = kStrokePoints * 8;

const fs::path& Folder() {
  return RunFolder("recovery");
}

// A fresh editor that keeps its copy in the bench folder, with `frames` frames of
// `points` points, the last one current.
BenchDesktop& StartEditor(int frames, int points) {
  static BenchDesktop desk;
  animator::DeleteFrame(0, desk);  // before the toolkit's reset forgets its bytes
  platform::PcConfig config;
  config.heapBytes = std::uint64_t{1} << 31;
  config.recoveryDir = Folder() / "state";
  StartBenchDesktop(desk, config);
  animator::InitDrawing(desk);
  animator::editor.drawOnAdd = false;
  for (int f = 1; f <= frames; ++f) {
    if (f > 1) animator::NewFrame(desk);
    for (int i = 0; i < points; ++i) {
      animator::AddPoint(static_cast<std::int16_t>(i % 640), static_cast<std::int16_t>(i % 480),
                         static_cast<std::uint8_t>(i % 15 + 1), animator::KindLine, desk);
    }
  }
  platform::KeepRecoveryCopy(animator::RecoveryBytes);
  return desk;
}

void AddStroke(BenchDesktop& desk) {
  constexpr std::int16_t kCorners[kStrokePoints][2] = {
      {100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}};
  for (const auto& corner : kCorners) {
    animator::AddPoint(corner[0], corner[1], 15, animator::KindLine, desk);
  }
}

// The stroke taken off again, so that every round starts from the same drawing.
void RemoveStroke() {
  animator::TruncatePoints(
      static_cast<std::int16_t>(animator::editor.currentFrame->pointCount - kStrokePoints + 1));
}

// The copy made and written to the disk in full after the stroke.
void CopyAfterStroke(benchmark::State& state) {
  BenchDesktop& desk =
      StartEditor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  platform::RecoveryCopy copy(Folder() / "copy");
  std::string error;
  if (!copy.Start(error)) state.SkipWithError(error.c_str());
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    AddStroke(desk);
    while (!animator::RecoveryBytes(bytes)) {
    }
    copy.WriteNow(bytes);
    state.PauseTiming();
    RemoveStroke();
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(CopyAfterStroke)->Args({100, 30000})->Unit(benchmark::kMillisecond);

// The stroke's own bytes appended to a file and flushed to the disk, as durably as
// the copy is written.
void PlainWriteOfStroke(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes(kStrokeBytes, 7);
  const std::string file = (Folder() / "plain.bin").string();
  for (auto _ : state) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd) != 0) {
      state.SkipWithError("the plain write failed");
    }
    close(fd);
  }
}
BENCHMARK(PlainWriteOfStroke);

// What the editor's wait sees of the copy after a stroke: each poll of the wait makes
// a part of the copy, and the one that has it all hands it to the writer's thread. The
// time of an iteration is the longest of those polls; the write is waited for outside
// it. "main_ms" counts the wait's polls together.
void PauseAfterStroke(benchmark::State& state) {
  BenchDesktop& desk =
      StartEditor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<std::uint8_t> bytes;
  animator::AppendDrawingBytes(bytes);
  // Enough polls for every part, and one over.
  const std::size_t polls = bytes.size() / (std::size_t{1} << 20) + 2;
  double total = 0;
  for (auto _ : state) {
    AddStroke(desk);
    platform::RecoveryChanged();
    platform::Delay(platform::kRecoveryIntervalMs);
    double longest = 0;
    for (std::size_t poll = 0; poll < polls; ++poll) {
      const auto start = std::chrono::steady_clock::now();
      platform::RecoveryIdle();
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      longest = std::max(longest, seconds);
      total += seconds;
    }
    state.SetIterationTime(longest);
    platform::RecoveryDone();
    RemoveStroke();
  }
  state.counters["main_ms"] = total * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(PauseAfterStroke)
    ->Args({100, 30000})
    ->Args({1, animator::kMostPoints - kStrokePoints})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(Memcpy);

const Comparison kComparisons[] = {
    {.figure = "CopyAfterStroke/100/30000", .reference = "PlainWriteOfStroke"},
    {.figure = "PauseAfterStroke/100/30000/manual_time",
     .reference = "Memcpy",
     .timeLimitNs = kRefreshNs},
    {.figure = "PauseAfterStroke/1/32762/manual_time",
     .reference = "Memcpy",
     .timeLimitNs = kRefreshNs},
};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksIn(Folder(), argc, argv, kComparisons);
}
