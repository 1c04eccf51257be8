// The text viewer paging down through a 100 MB file: each Page Down key press beside
// std::fread reading the same bytes from the same file, measured in the same run, and
// their ratio. A key press must stay within a display refresh.
#include <benchmark/benchmark.h>

#include "bench/bench_desktop.h"
#include "bench/times_reporter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/graph.h"
#include "platform/pc.h"
#include "toolkit/core/desktop.h"
#include "toolkit/dialogs/text_viewer.h"
#include "toolkit/graphics/graphics.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLineBytes = 80;  // line feed included
constexpr std::size_t kLines = (std::size_t{100} << 20) / kLineBytes;
constexpr std::size_t kPageLines = korvant::ViewerState::kLineCount;
constexpr std::size_t kPageBytes = kPageLines * kLineBytes;
// Page Down moves a whole page until 20 line feeds are left below the top line.
constexpr std::size_t kPages = (kLines - 20) / kPageLines;
constexpr platform::BiosKey kPageDown{0, 0x51};

// The file of numbered lines, made once for the run and removed at its end.
class BigFile {
 public:
  BigFile() : folder_(fs::temp_directory_path() / "korvant_viewer_bench") {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::FILE* file = std::fopen((folder_ / "big.txt").c_str(), "wb");
    if (file == nullptr) return;
    std::string line;
    for (std::size_t n = 1; n <= kLines; ++n) {
      line = "line " + std::to_string(n) + " ";
      line.resize(kLineBytes - 1, '.');
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), file);
    }
    std::fclose(file);
  }
  ~BigFile() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  BigFile(const BigFile&) = delete;
  BigFile& operator=(const BigFile&) = delete;
  const fs::path& folder() const { return folder_; }
  fs::path path() const { return folder_ / "big.txt"; }

 private:
  fs::path folder_;
};

const BigFile& File() {
  static const BigFile file;
  return file;
}

// Before each wait of the viewer for input, queues Page Down while the measurement
// runs; after it, asks the viewer to end the way a closed host window does.
class KeyDesktop final : public BlackDesktop {
 public:
  void Pump() override {
    if (state_ && state_->KeepRunning()) {
      platform::ThePc().keyboard.Push(kPageDown);
    } else {
      state_ = nullptr;
      platform::ThePc().quitRequested = true;
    }
    korvant::Desktop::Pump();
  }
  void Measure(benchmark::State& state) { state_ = &state; }

 private:
  benchmark::State* state_ = nullptr;
};

// A fresh PC with the file's folder as drive D: and the toolkit started.
KeyDesktop& StartToolkit() {
  static KeyDesktop desk;
  platform::PcConfig config;
  config.drives['D'] = File().folder().string();
  StartBenchDesktop(desk, config);
  return desk;
}

void FreadPage(benchmark::State& state) {
  std::FILE* file = std::fopen(File().path().c_str(), "rb");
  if (file == nullptr) {
    state.SkipWithError("no file");
    return;
  }
  std::vector<char> page(kPageBytes);
  for (auto _ : state) {
    if (std::fread(page.data(), 1, page.size(), file) != page.size()) {
      state.SkipWithError("the file ended");
      break;
    }
    benchmark::DoNotOptimize(page.data());
    benchmark::ClobberMemory();
  }
  std::fclose(file);
}
BENCHMARK(FreadPage)->Iterations(kPages);

// Every page of the file from the top, each press moving a whole page.
void PageDownKey(benchmark::State& state) {
  KeyDesktop& desk = StartToolkit();
  desk.Measure(state);
  korvant::ShowTextFile(60, 60, "Big file", "D:\\BIG.TXT", desk);
  const std::size_t topLine =
      static_cast<std::size_t>(korvant::viewer.windowStart + korvant::viewer.topPos) / kLineBytes;
  if (topLine != kPages * kPageLines) state.SkipWithError("a press did not move a whole page");
}
BENCHMARK(PageDownKey)->Iterations(kPages);

const std::string kSuffix = "/iterations:" + std::to_string(kPages);
const Comparison kComparisons[] = {
    {.figure = "PageDownKey" + kSuffix,
     .reference = "FreadPage" + kSuffix,
     .timeLimitNs = kRefreshNs},
};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, kComparisons);
}
