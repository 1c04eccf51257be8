// What the toolkit benchmarks share: a desktop on a black screen and the full-screen
// memcpy they are held against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>

#include "bench/times_reporter.h"
#include "platform/graphics/graph.h"
#include "platform/pc.h"
#include "toolkit/core/desktop.h"
#include "toolkit/graphics/graphics.h"

class BlackDesktop : public korvant::Desktop {
 public:
  void Repaint() override {
    korvant::HideMouse(regs);
    korvant::gr::SetFillStyle(korvant::gr::kSolidFill, 0);
    korvant::gr::Bar(0, 0, korvant::gr::GetMaxX(), korvant::gr::GetMaxY());
    korvant::ShowMouse(regs);
  }
};

// A fresh headless PC (quiet, never stopped for idling) with the toolkit started on
// `desk`, windows opening at once.
inline void StartBenchDesktop(korvant::Desktop& desk, platform::PcConfig config = {}) {
  config.idleExitMs = ~std::uint64_t{0};
  korvant::StartHeadless(config, korvant::Build::Demo);
  korvant::settings.zoomOpen = false;
  desk.Init();
}

// Copies the bytes of a 640 x 480 screen.
inline void Memcpy(benchmark::State& state) {
  CopyBytes(state, 640 * 480);
}
