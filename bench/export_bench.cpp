// korvant-export's speed: a 100-image animation as a GIF, PNGs, MP4 and WebM, and a
// drawing of 100 frames as a GIF and as SVG, each beside plain block I/O of the input's
// bytes.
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
// The drawing file comes to 2 + 100 * (2 + 1000 * 8) = 800,202 bytes: a signature word, then for
// each frame a marker word and four words a point.
constexpr int kFrames = 100, kPointsPerFrame = 1000;

// The folder's name holds the process id, so two runs at once do not share files.
const fs::path& Folder() {
  return RunFolder("export");
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Images as the editor renders them: lines over colour 0, a few colours, moving.
std::vector<std::uint8_t> Animation() {
  // Zero-filled, so a pixel on neither set of lines stays colour 0.
  std::vector<std::uint8_t> bytes(std::size_t{kImages} * animator::kImageBytes, 0);
  for (std::uint32_t k = 0; k < kImages; ++k) {
    for (int y = 0; y < animator::kRenderHeight; ++y) {
      for (int x = 0; x < animator::kRenderWidth; ++x) {
        // Adding k moves both sets of lines each image: in row 0 the first set crosses x = 0, 23,
        // 46 in image 0 and x = 22, 45 in image 1. The second sum can be negative, which does no
        // harm as only a remainder of 0 counts.
        if ((x + y + static_cast<int>(k)) % 23 == 0 ||
            (x * 3 - y + static_cast<int>(k)) % 41 == 0) {
          // Colours stay within 1 to 15, never the background's 0: x = 85 in image 14 gives 1 + (2
          // + 14) % 15 = 2.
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
  // Appends the low 16 bits, low byte first: 639 becomes 7F 02.
  const auto put = [&bytes](int word) {
    bytes.push_back(static_cast<std::uint8_t>(word));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  };
  put(animator::kDrawingSignature);
  for (int f = 0; f < kFrames; ++f) {
    put(animator::kFrameMarker);
    for (int p = 0; p < kPointsPerFrame; ++p) {
      // Each point lies 37 right and 53 down of the last, wrapping at the screen's edges; point 20
      // of frame 2 is at (750 % 640, 1066 % 480) = (110, 106).
      const int x = (p * 37 + f * 5) % 640, y = (p * 53 + f * 3) % 480;
      // No point may start with the value kMarkerX, so such an x moves one to the right.
      put(x == animator::kMarkerX ? x + 1 : x);
      put(y);
      put(1 + p % 15);
      // Only point 999 gets KindEnd, making each frame a single polyline.
      put(p + 1 < kPointsPerFrame ? animator::KindLine : animator::KindEnd);
    }
  }
  return bytes;
}

// The export's progress lines would break the benchmark's own table.
int Export(const korvant_export::ExportOptions& options) {
  // Table text still in the buffer must go out now, or it would follow the export's lines to
  // /dev/null.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  const int status = korvant_export::RunExport(options);
  // The export's buffered lines must leave while descriptor 1 is still /dev/null, or they would
  // appear in the table later.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  // Without this each iteration would leak a descriptor.
  close(saved);
  return status;
}

void ExportTo(benchmark::State& state, const fs::path& input, const fs::path& output,
              const char* delay = "0") {
  std::string error;
  // Parsed once, outside the timed loop; options that do not parse end the benchmark with the
  // parser's message.
  const auto options = korvant_export::ParseExportOptions(
      {input.string(), output.string(), "--delay", delay}, error);
  if (!options) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    // An error here turns the comparison's verdict to ERROR and the program's exit status to 1.
    if (Export(*options) != korvant_export::kExported) state.SkipWithError("the export failed");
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

void AnimationToMp4(benchmark::State& state) {
  ExportTo(state, Folder() / "walk.2da", Folder() / "walk.mp4", "40");
}
BENCHMARK(AnimationToMp4);

void AnimationToWebm(benchmark::State& state) {
  ExportTo(state, Folder() / "walk.2da", Folder() / "walk.webm", "40");
}
BENCHMARK(AnimationToWebm);

void DrawingToGif(benchmark::State& state) {
  ExportTo(state, Folder() / "walk.2de", Folder() / "drawing.gif");
}
BENCHMARK(DrawingToGif);

void DrawingToSvg(benchmark::State& state) {
  ExportTo(state, Folder() / "walk.2de", Folder() / "drawing.svg", "40");
}
BENCHMARK(DrawingToSvg);

// Reading `name` and writing as many bytes, a block at a time.
void BlockCopy(benchmark::State& state, const char* name) {
  std::vector<std::uint8_t> block(animator::kImageBytes);
  for (auto _ : state) {
    std::FILE* in = std::fopen((Folder() / name).c_str(), "rb");
    std::FILE* out = std::fopen((Folder() / "copy.bin").c_str(), "wb");
    // Writes only what was read, so a short last block is copied exactly.
    for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), in)) > 0;) {
      std::fwrite(block.data(), 1, got, out);
    }
    std::fclose(in);
    // Closing is timed too, so the flush of buffered bytes counts.
    std::fclose(out);
  }
}

void BlockReadAndWrite(benchmark::State& state) {
  BlockCopy(state, "walk.2da");
}
BENCHMARK(BlockReadAndWrite);

void BlockReadAndWriteDrawing(benchmark::State& state) {
  BlockCopy(state, "walk.2de");
}
BENCHMARK(BlockReadAndWriteDrawing);

// Names must match the registered benchmarks exactly; one that matches none shows as "not run" and
// leaves the exit status alone. Rows without a limit are only reported.
const Comparison kComparisons[] = {
    {.figure = "AnimationToGif", .reference = "BlockReadAndWrite", .timeLimitNs = 0.5e9},
    {.figure = "AnimationToPngs", .reference = "BlockReadAndWrite"},
    {.figure = "AnimationToMp4", .reference = "BlockReadAndWrite", .timeLimitNs = 1e9},
    {.figure = "AnimationToWebm", .reference = "BlockReadAndWrite"},
    {.figure = "DrawingToGif", .reference = "BlockReadAndWrite"},
    {.figure = "DrawingToSvg", .reference = "BlockReadAndWriteDrawing"},
};

}  // namespace

int main(int argc, char** argv) {
  // RunBenchmarksIn creates the folder too, but the inputs have to be written before it starts
  // measuring; it removes them with the outputs at the end.
  fs::create_directories(Folder());
  WriteBytes(Folder() / "walk.2da", Animation());
  WriteBytes(Folder() / "walk.2de", Drawing());
  return RunBenchmarksIn(Folder(), argc, argv, kComparisons);
}
