// The toolkit core's speed, each figure beside a full-screen memcpy measured in the
// same run, and their ratio; each must stay within a display refresh.
#include <benchmark/benchmark.h>

#include "bench/bench_desktop.h"
#include "bench/times_reporter.h"

#include "platform/graphics/graph.h"
#include "platform/pc.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace {

using BenchDesktop = BlackDesktop;

// The desk is static, so one object serves each benchmark here and the returned reference outlives
// the call. StartBenchDesktop runs again on every call, so a benchmark calls this first and opens
// its windows afterwards.
BenchDesktop& StartToolkit() {
  static BenchDesktop desk;
  StartBenchDesktop(desk);
  return desk;
}

// Twenty controls of every kind but input: buttons, captions, bars, lines, check
// boxes, a tracker and a progress bar.
void AddTwentyControls(int x, int y, BenchDesktop& desk) {
  // Everything is placed relative to (x, y), the window's top left corner, and needs a window
  // about 300 wide and 240 high: the sixth button ends at x + 245 and the progress bar at y + 225.
  // The loops add 6 + 4 + 3 + 3 + 2 controls, and the two calls at the end make twenty.
  for (int i = 0; i < 6; ++i) {
    korvant::AddButton(x + 10 + i * 40, y + 30, x + 45 + i * 40, y + 47, "~B~utton", 1 + i % 10,
                       true, "", desk);
  }
  for (int i = 0; i < 4; ++i) korvant::DrawCaption(x + 10, y + 60 + i * 12, "~C~aption", desk);
  for (int i = 0; i < 3; ++i)
    korvant::AddBar(x + 150, y + 60 + i * 10, x + 200, y + 65 + i * 10, 4, 1, desk);
  for (int i = 0; i < 3; ++i)
    korvant::AddLine3D(x + 10, y + 110 + i * 4, x + 200, y + 110 + i * 4, 0, 2, false, desk);
  for (int i = 0; i < 2; ++i)
    korvant::AddCheckBox(x + 210, y + 60 + i * 20, "~O~ption", 1 + i, i == 0, desk);
  korvant::AddTracker(x + 10, y + 125, x + 200, 0, 100, 40, desk);
  korvant::AddProgressBar(x + 10, y + 210, x + 200, y + 225, 60, 9, desk);
}

BENCHMARK(Memcpy);

void RedrawAllOfEightWindows(benchmark::State& state) {
  BenchDesktop& desk = StartToolkit();
  // Each window lies 40 right of and 20 below the one before, so they overlap; the eighth spans
  // 300 to 600 by 160 to 400 and still fits the screen. Opening them before the timed loop leaves
  // only the redraw in the figure.
  for (int i = 0; i < 8; ++i) {
    korvant::OpenWindow(20 + i * 40, 20 + i * 20, 320 + i * 40, 260 + i * 20, "Window", true, desk);
    AddTwentyControls(20 + i * 40, 20 + i * 20, desk);
  }
  for (auto _ : state) {
    korvant::RedrawInPlace(desk);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(RedrawAllOfEightWindows);

void MoveTitledWindow(benchmark::State& state) {
  BenchDesktop& desk = StartToolkit();
  korvant::OpenWindow(100, 100, 400, 340, "Moving", true, desk);
  AddTwentyControls(100, 100, desk);
  int step = 0;
  for (auto _ : state) {
    // The low bit of step makes the offset 8, 0, 8, 0 and so on. The window opens at 100, so the
    // first pass already moves it, to 108, and no pass asks for the place it is in.
    const int offset = (++step & 1) * 8;
    korvant::MoveWindow(100 + offset, 100 + offset, desk);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MoveTitledWindow);

// One key through Pump to the 50th button of the top window.
void PumpKeyToFiftiethButton(benchmark::State& state) {
  BenchDesktop& desk = StartToolkit();
  korvant::settings.pressDelay = 0;
  korvant::OpenWindow(0, 0, 639, 479, "Buttons", false, desk);
  // Ten buttons to a row, 60 apart, with rows 30 apart: i = 48 gives column 8 of row 4, at (490,
  // 130). Their captions mark no letter with tildes, which leaves Z to the last button alone.
  for (int i = 0; i < 49; ++i) {
    korvant::AddButton(10 + i % 10 * 60, 10 + i / 10 * 30, 60 + i % 10 * 60, 30 + i / 10 * 30,
                       "Button", 1, true, "", desk);
  }
  korvant::AddButton(10, 200, 60, 220, "~Z~ap", 1, true, "", desk);
  for (auto _ : state) {
    platform::ThePc().keyboard.Push({'z', 0x2C});
    desk.Pump();
    if (korvant::dispatch.lastEvent != 50) state.SkipWithError("the key did not fire button 50");
  }
}
BENCHMARK(PumpKeyToFiftiethButton);

// The strings must match the names BENCHMARK registers, which are the function names, so renaming
// a benchmark means changing its row too.
const Comparison kComparisons[] = {
    {.figure = "RedrawAllOfEightWindows", .reference = "Memcpy", .timeLimitNs = kRefreshNs},
    {.figure = "MoveTitledWindow", .reference = "Memcpy", .timeLimitNs = kRefreshNs},
    {.figure = "PumpKeyToFiftiethButton", .reference = "Memcpy", .timeLimitNs = kRefreshNs},
};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, kComparisons);
}
