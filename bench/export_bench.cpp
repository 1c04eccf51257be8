// korvant-export's speed: a 100-image animation as a GIF and as PNGs, and a drawing
// of 100 frames as a GIF, each beside plain block I/O of the animation's bytes.
#include <benchmark/benchmark.h>

#include "bench/times_reporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "animator/model/drawing_files.h"
#include "tools/export/export.h"

namespace {

namespace fs = std::filesystem;

constexpr int kImages = 100;
constexpr int kFrames = 100, kPointsPerFrame = 1000;

const fs::path& Folder() {
  static const fs::path folder =
      fs::temp_directory_path() / ("korvant_export_bench_" + std::to_string(getpid()));
  return folder;
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Images as the editor renders them: lines over colour 0, a few colours, moving.
std::vector<std::uint8_t> Animation() {
  std::vector<std::uint8_t> bytes(std::size_t{kImages} * animator::kImageBytes, 0);
  for (std::uint32_t k = 0; k < kImages; ++k) {
    for (int y = 0; y < animator::kRenderHeight; ++y) {
      for (int x = 0; x < animator::kRenderWidth; ++x) {
        if ((x + y + static_cast<int>(k)) % 23 == 0 ||
            (x * 3 - y + static_cast<int>(k)) % 41 == 0) {
          bytes[animator::PixelOffset(k, x, y)] = static_cast<std::uint8_t>(1 + (x / 40 + k) % 15);
        }
      }
    }
  }
  return bytes;
}

// A drawing file of polylines across the screen.
std::vector<std::uint8_t> Drawing() {
  std::vector<std::uint8_t> bytes;
  const auto put = [&bytes](int word) {
    bytes.push_back(static_cast<std::uint8_t>(word));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  };
  put(animator::kDrawingSignature);
  for (int f = 0; f < kFrames; ++f) {
    put(animator::kFrameMarker);
    for (int p = 0; p < kPointsPerFrame; ++p) {
      const int x = (p * 37 + f * 5) % 640, y = (p * 53 + f * 3) % 480;
      put(x == animator::kMarkerX ? x + 1 : x);
      put(y);
      put(1 + p % 15);
      put(p + 1 < kPointsPerFrame ? animator::KindLine : animator::KindEnd);
    }
  }
  return bytes;
}

// The export's progress lines would break the benchmark's own table.
int Export(const korvant_export::ExportOptions& options) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  const int status = korvant_export::RunExport(options);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return status;
}

void ExportTo(benchmark::State& state, const fs::path& input, const fs::path& output) {
  korvant_export::ExportOptions options;
  options.input = input.string();
  options.output = output.string();
  options.delayMs = 0;
  for (auto _ : state) {
    if (Export(options) != korvant_export::kExported) state.SkipWithError("the export failed");
  }
}

void AnimationToGif(benchmark::State& state) {
  ExportTo(state, Folder() / "walk.2da", Folder() / "walk.gif");
}
BENCHMARK(AnimationToGif);

void AnimationToPngs(benchmark::State& state) {
  ExportTo(state, Folder() / "walk.2da", Folder() / "pngs");
}
BENCHMARK(AnimationToPngs);

void DrawingToGif(benchmark::State& state) {
  ExportTo(state, Folder() / "walk.2de", Folder() / "drawing.gif");
}
BENCHMARK(DrawingToGif);

// Reading the animation and writing as many bytes, a block at a time.
void BlockReadAndWrite(benchmark::State& state) {
  std::vector<std::uint8_t> block(animator::kImageBytes);
  for (auto _ : state) {
    std::FILE* in = std::fopen((Folder() / "walk.2da").c_str(), "rb");
    std::FILE* out = std::fopen((Folder() / "copy.bin").c_str(), "wb");
    while (std::fread(block.data(), 1, block.size(), in) == block.size()) {
      std::fwrite(block.data(), 1, block.size(), out);
    }
    std::fclose(in);
    std::fclose(out);
  }
}
BENCHMARK(BlockReadAndWrite);

const Comparison kComparisons[] = {
    {.figure = "AnimationToGif", .reference = "BlockReadAndWrite", .timeLimitNs = 0.5e9},
    {.figure = "AnimationToPngs", .reference = "BlockReadAndWrite"},
    {.figure = "DrawingToGif", .reference = "BlockReadAndWrite"},
};

}  // namespace

int main(int argc, char** argv) {
  fs::create_directories(Folder());
  WriteBytes(Folder() / "walk.2da", Animation());
  WriteBytes(Folder() / "walk.2de", Drawing());
  const int status = RunBenchmarks(argc, argv, kComparisons);
  fs::remove_all(Folder());
  return status;
}
