// The drawing model's speed, each figure beside a reference measured in the same run:
// long chains against short ones (the walk must stay linear), saving and loading
// against plain block I/O of the same bytes, and a full frame's redraw against one
// display refresh.
#include <benchmark/benchmark.h>

#include "bench/bench_desktop.h"
#include "bench/times_reporter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/render/render.h"
#include "animator/screen/editor_screen.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/graphics/linked_images.h"
#include "platform/pc.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSavedFrames = 100;
constexpr int kSavedPoints = 30000;

// The editor's own desktop, so that a redraw repaints the drawing as the editor does.
using BenchDesktop = animator::EditorDesktop;

const fs::path& Folder() {
  return RunFolder("drawing");
}

// A fresh PC with drive D: on the bench folder, the toolkit started and a fresh
// drawing that adds points without drawing them.
BenchDesktop& StartEditor() {
  static BenchDesktop desk;
  animator::DeleteFrame(0, desk);  // before the toolkit's reset forgets its bytes
  platform::PcConfig config;
  config.heapBytes = std::uint64_t{1} << 30;
  config.drives['D'] = Folder().string();
  StartBenchDesktop(desk, config);
  platform::ChangeDirectory("D:\\");
  animator::InitDrawing(desk);
  animator::editor.drawOnAdd = false;
  return desk;
}

// `count` points of a free-hand stroke over the screen, ended every hundred points.
void AddStroke(int count, BenchDesktop& desk) {
  int x = 320, y = 240;
  for (int i = 1; i <= count; ++i) {
    x = (x + 7 * (i % 5) - 14 + 640) % 640;
    y = (y + 5 * (i % 7) - 15 + 480) % 480;
    const std::uint8_t kind = i % 100 == 0 ? animator::KindEnd : animator::KindLine;
    animator::AddPoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                       static_cast<std::uint8_t>(i % 15 + 1), kind, desk);
  }
}

void AppendAndWalk(benchmark::State& state) {
  BenchDesktop& desk = StartEditor();
  const auto count = static_cast<std::int16_t>(state.range(0));
  for (auto _ : state) {
    animator::DeletePoint(0);
    AddStroke(count, desk);
    animator::SeekPoint(1);
    for (int n = 2; n <= count; ++n) animator::SeekPoint(static_cast<std::int16_t>(n));
    if (animator::editor.currentPointIndex != count) state.SkipWithError("the walk fell short");
  }
}
BENCHMARK(AppendAndWalk)->Arg(1024)->Arg(animator::kMostPoints);

void SaveAndLoad(benchmark::State& state) {
  BenchDesktop& desk = StartEditor();
  // The editor's menu bar stays open beneath everything it does.
  korvant::OpenWindow(0, 0, 639, 20, "", false, desk);
  for (int i = 0; i < 35; ++i) {
    korvant::AddButton(i * 18, 1, i * 18 + 16, 19, "~B~utton", 1, true, "", desk);
  }
  for (int f = 1; f <= kSavedFrames; ++f) {
    if (f > 1) animator::NewFrame(desk);
    AddStroke(kSavedPoints, desk);
  }
  for (auto _ : state) {
    animator::SaveDrawing("D:\\BENCH", desk);
    animator::LoadDrawing("D:\\BENCH.2de", desk);
    if (animator::editor.frameCount != kSavedFrames) state.SkipWithError("the load lost frames");
  }
}
BENCHMARK(SaveAndLoad);

// The same bytes as SaveAndLoad's file, written and read back in blocks of the
// editor's buffer size.
void BlockWriteAndRead(benchmark::State& state) {
  const std::size_t bytes = 2 + 2 * kSavedFrames + 8 * std::size_t{kSavedFrames} * kSavedPoints;
  std::vector<std::uint8_t> data(bytes, 7), back(bytes);
  const std::string file = (Folder() / "PLAIN.BIN").string();
  constexpr std::size_t kBlock = animator::FileBuffer::kBytes;
  for (auto _ : state) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    for (std::size_t at = 0; at < bytes; at += kBlock) {
      std::fwrite(data.data() + at, 1, std::min(kBlock, bytes - at), out);
    }
    std::fclose(out);
    std::FILE* in = std::fopen(file.c_str(), "rb");
    for (std::size_t at = 0; at < bytes; at += kBlock) {
      if (std::fread(back.data() + at, 1, std::min(kBlock, bytes - at), in) == 0) break;
    }
    std::fclose(in);
    benchmark::DoNotOptimize(back.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BlockWriteAndRead);

BENCHMARK(Memcpy);

void DrawFullFrame(benchmark::State& state) {
  BenchDesktop& desk = StartEditor();
  AddStroke(animator::kMostPoints, desk);
  for (auto _ : state) {
    animator::DrawPointsFrom(1, desk);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawFullFrame);

// The whole editor screen repainted over a full frame: the drawing, the panels and
// the menu bar.
void EditorRedrawAll(benchmark::State& state) {
  BenchDesktop& desk = StartEditor();
  animator::BuildScreen(desk);
  animator::editor.drawOnAdd = false;
  AddStroke(animator::kMostPoints, desk);
  for (auto _ : state) {
    korvant::RedrawInPlace(desk);
    benchmark::ClobberMemory();
  }
  animator::DeleteFrame(0, desk);
}
BENCHMARK(EditorRedrawAll);

// The same over a frame of 32,767 points on the corners of the 16-bit range, round and
// round: every line lies off the screen.
void EditorRedrawAll32767(benchmark::State& state) {
  BenchDesktop& desk = StartEditor();
  animator::BuildScreen(desk);
  animator::editor.drawOnAdd = false;
  constexpr std::int16_t kLow = -32768, kHigh = 32767;
  constexpr std::int16_t kCorners[4][2] = {
      {kLow, kLow}, {kHigh, kLow}, {kHigh, kHigh}, {kLow, kHigh}};
  for (int i = 0; i < animator::kMostPoints; ++i) {
    const auto& corner = kCorners[i % 4];
    animator::AddPoint(corner[0], corner[1], static_cast<std::uint8_t>(i % 15 + 1),
                       animator::KindLine, desk);
  }
  for (auto _ : state) {
    korvant::RedrawInPlace(desk);
    benchmark::ClobberMemory();
  }
  animator::DeleteFrame(0, desk);
}
BENCHMARK(EditorRedrawAll32767);

// Rendering 100 frames of 1000 points into an animation file.
void RenderHundredFrames(benchmark::State& state) {
  BenchDesktop& desk = StartEditor();
  animator::screen.renderDriver = korvant::gr::InstallUserDriver(korvant::kSvgaDriverName);
  korvant::gr::RegisterDriver(korvant::gr::kSvga256DriverImage);
  for (int f = 1; f <= 100; ++f) {
    if (f > 1) animator::NewFrame(desk);
    AddStroke(1000, desk);
  }
  for (auto _ : state) {
    if (animator::RenderToFile("bench", desk) != animator::kRenderDone) {
      state.SkipWithError("the render failed");
    }
  }
  animator::DeleteFrame(0, desk);
}
BENCHMARK(RenderHundredFrames)->Unit(benchmark::kMillisecond);

// One image of an animation file put on the 320 x 200 screen, as the player shows it
// with no delay between images.
void PlayOneImage(benchmark::State& state) {
  BenchDesktop& desk = StartEditor();
  animator::screen.renderDriver = korvant::gr::InstallUserDriver(korvant::kSvgaDriverName);
  korvant::gr::RegisterDriver(korvant::gr::kSvga256DriverImage);
  for (int f = 1; f <= 10; ++f) {
    if (f > 1) animator::NewFrame(desk);
    AddStroke(1000, desk);
  }
  if (animator::RenderToFile("play", desk) != animator::kRenderDone ||
      !animator::OpenAnimation("play.2da")) {
    state.SkipWithError("no animation file");
    return;
  }
  animator::SetGraphMode(animator::screen.renderDriver, korvant::gr::kSvga320x200, desk);
  for (auto _ : state) {
    animator::ShowNextImage();
    benchmark::ClobberMemory();
  }
  state.counters["images/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  platform::CloseFile(animator::render.renderFile);
  animator::BackToEditorScreen(desk);
  animator::DeleteFrame(0, desk);
}
BENCHMARK(PlayOneImage);

const Comparison kComparisons[] = {
    // Per point, a full frame against a short one: 1 when the walk is linear.
    {.figure = "AppendAndWalk/32767",
     .reference = "AppendAndWalk/1024",
     .scale = 32767.0 / 1024,
     .ratioLimit = 2},
    {.figure = "SaveAndLoad", .reference = "BlockWriteAndRead", .ratioLimit = 3},
    {.figure = "DrawFullFrame", .reference = "Memcpy", .timeLimitNs = kRefreshNs},
    // 45 ns a point over the editor's fullest frame.
    {.figure = "EditorRedrawAll", .reference = "Memcpy", .timeLimitNs = 1.5e6},
    {.figure = "EditorRedrawAll32767", .reference = "Memcpy", .timeLimitNs = 5e6},
    {.figure = "RenderHundredFrames", .reference = "Memcpy"},
    {.figure = "PlayOneImage", .reference = "Memcpy"},
};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksIn(Folder(), argc, argv, kComparisons);
}
