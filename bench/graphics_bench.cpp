// The graphics library's speed, each figure beside a plain memory operation on the
// same bytes measured in the same run, and their ratio.
#include <benchmark/benchmark.h>

#include "bench/times_reporter.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"
#include "platform/host/sdl_host.h"
#include "platform/pc.h"
#include "platform/video/vga.h"

namespace {

constexpr std::size_t kScreenBytes = 640 * 480;

void StartScreen() {
  platform::PcConfig config;
  config.idleExitMs = ~std::uint64_t{0};
  platform::StartPc(config);
  graph::ResetGraphics();
  graph::RegisterDriver(graph::kEgaVgaDriverImage);
  graph::RegisterFont(graph::kSmallFontImage);
  int driver = graph::kVgaDriver, mode = graph::kVgaHiMode;
  graph::InitGraph(driver, mode, "");
}

void Memset(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(kScreenBytes);
  int value = 0;
  for (auto _ : state) {
    std::memset(bytes.data(), ++value & 15, bytes.size());
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memset);

// Copies as many bytes as its argument.
void Memcpy(benchmark::State& state) {
  CopyBytes(state, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(Memcpy)->Arg(kScreenBytes)->Arg(kScreenBytes * 4);

void FullScreenBar(benchmark::State& state) {
  StartScreen();
  int colour = 0;
  for (auto _ : state) {
    graph::SetFillStyle(graph::kSolidFill, ++colour & 15);
    graph::Bar(0, 0, 639, 479);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullScreenBar);

void FullScreenGetImage(benchmark::State& state) {
  StartScreen();
  std::vector<std::uint8_t> image(graph::ImageSize(0, 0, 639, 479));
  for (auto _ : state) {
    graph::GetImage(0, 0, 639, 479, image.data());
    benchmark::DoNotOptimize(image.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullScreenGetImage);

void FullScreenPutImage(benchmark::State& state) {
  StartScreen();
  std::vector<std::uint8_t> image(graph::ImageSize(0, 0, 639, 479));
  graph::GetImage(0, 0, 639, 479, image.data());
  for (auto _ : state) {
    graph::PutImage(0, 0, image.data(), graph::kCopyPut);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullScreenPutImage);

// Arg 0 fills in the border colour, as the editor does; arg 1 in another colour.
void FloodFillEmptyScreen(benchmark::State& state) {
  StartScreen();
  int colour = 0;
  for (auto _ : state) {
    const int fill = 1 + (++colour & 1);
    graph::SetFillStyle(graph::kSolidFill, fill);
    graph::FloodFill(320, 240, state.range(0) == 0 ? fill : 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FloodFillEmptyScreen)->Arg(0)->Arg(1);

// The window's upload: colour numbers to ARGB pixels, 4 bytes out for each in.
void ScreenToArgb(benchmark::State& state) {
  StartScreen();
  const platform::Vga& vga = platform::ThePc().vga;
  std::vector<std::uint32_t> argb(kScreenBytes);
  for (auto _ : state) {
    vga.ToArgb(vga.Pixels(), argb.data(), 640);
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ScreenToArgb);

// Numbers below `range`, the same sequence every run.
class Random {
 public:
  int operator()(std::uint32_t range) {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<int>((seed_ >> 8) % range);
  }

 private:
  std::uint32_t seed_ = 12345;
};

void TenThousandRandomLines(benchmark::State& state) {
  StartScreen();
  Random next;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      graph::SetColor(i & 15);
      graph::Line(next(640), next(480), next(640), next(480));
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(TenThousandRandomLines);

// The points are drawn beforehand: the generator's own chain of multiplications would
// take longer than the pixels.
void HundredThousandPutPixels(benchmark::State& state) {
  StartScreen();
  Random next;
  std::vector<graph::PointType> points(100000);
  for (graph::PointType& p : points) p = {next(640), next(480)};
  for (auto _ : state) {
    int colour = 0;
    for (const graph::PointType& p : points) graph::PutPixel(p.x, p.y, ++colour & 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(HundredThousandPutPixels);

// The outline of the whole screen, as a window's frame is drawn.
void FullScreenRectangle(benchmark::State& state) {
  StartScreen();
  int colour = 0;
  for (auto _ : state) {
    graph::SetColor(++colour & 15);
    graph::Rectangle(0, 0, 639, 479);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullScreenRectangle);

// 1,000 characters in each font: 25 lines of 40.
void ThousandCharacters(benchmark::State& state) {
  StartScreen();
  constexpr std::string_view line = "The quick brown fox jumps over 13 lazy d";
  static_assert(line.size() == 40);
  graph::SetTextJustify(graph::kLeftText, graph::kTopText);
  for (auto _ : state) {
    graph::SetTextStyle(static_cast<int>(state.range(0)), graph::kHorizDir, 0);
    for (int row = 0; row < 25; ++row) {
      graph::SetColor(row & 15);
      graph::OutTextXY(4, row * 18, line);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ThousandCharacters)->Arg(graph::kDefaultFont)->Arg(graph::kSmallFont);

// One frame shown in the window (SDL's software renderer, off screen), every row of
// it changed: the conversion to ARGB, the upload and the copy to the window.
void PresentFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);  // the window's pixels in memory, no GL
  platform::HostOptions options;
  options.scale = 1;
  std::string error;
  std::unique_ptr<platform::Host> host = platform::CreateSdlHost(options, error);
  if (!host) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::PcConfig config;
  config.headless = false;
  config.idleExitMs = ~std::uint64_t{0};
  platform::StartPc(config, std::move(host));
  graph::ResetGraphics();
  graph::RegisterDriver(graph::kEgaVgaDriverImage);
  int driver = graph::kVgaDriver, mode = graph::kVgaHiMode;
  graph::InitGraph(driver, mode, "");
  graph::SetWriteMode(graph::kXorPut);
  int x = 0;
  for (auto _ : state) {
    graph::Line(x, 0, x, 479);
    x = (x + 1) % 640;
    platform::ThePc().host->Present(true);
  }
  graph::ResetGraphics();
  platform::StopPc();
}
BENCHMARK(PresentFrame);

const Comparison kComparisons[] = {
    {.figure = "FullScreenBar", .reference = "Memset", .ratioLimit = 2},
    {.figure = "FullScreenGetImage", .reference = "Memcpy/307200", .ratioLimit = 2},
    {.figure = "FullScreenPutImage", .reference = "Memcpy/307200", .ratioLimit = 2},
    {.figure = "FloodFillEmptyScreen/0", .reference = "Memset", .ratioLimit = 10},
    // Marks each row's border pixels in a screen-sized scratch before filling it: twice
    // the bytes, and more than the cache holds beside the screen.
    {.figure = "FloodFillEmptyScreen/1", .reference = "Memset", .ratioLimit = 15},
    {.figure = "ScreenToArgb", .reference = "Memcpy/1228800", .ratioLimit = 1.5},
    // Pixels one at a time, each limit a fraction of what a pixel-by-pixel path through
    // the PC would take. Random pixels miss the first-level cache at each store.
    {.figure = "TenThousandRandomLines", .reference = "Memset", .ratioLimit = 1500},
    {.figure = "HundredThousandPutPixels", .reference = "Memset", .ratioLimit = 100},
    {.figure = "FullScreenRectangle", .reference = "Memset", .ratioLimit = 1.5},
    {.figure = "ThousandCharacters/0", .reference = "Memset", .ratioLimit = 45},
    {.figure = "ThousandCharacters/2", .reference = "Memset", .ratioLimit = 25},
    {.figure = "PresentFrame", .reference = "Memcpy/1228800", .ratioLimit = 3},
};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, kComparisons);
}
