// The file dialog over a folder of 10,000 files: reading its listing, opening one of
// its files by name, and one key press in that listing, each beside a plain iteration over the same
// folder measured in the same run, and their ratio. A key press must stay within a display refresh.
#include <benchmark/benchmark.h>

#include "bench/bench_desktop.h"
#include "bench/times_reporter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/graphics/graph.h"
#include "platform/pc.h"
#include "toolkit/core/desktop.h"
#include "toolkit/dialogs/file_dialog.h"
#include "toolkit/graphics/graphics.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;
constexpr std::uint8_t kEsc = 27;
constexpr platform::BiosKey kDown{0, 0x50}, kPageDown{0, 0x51}, kEscKey{kEsc, 0x01};

// The folder of files, made once for the run and removed at its end.
class BigFolder {
 public:
  BigFolder() : path_(fs::temp_directory_path() / "korvant_file_dialog_bench") {
    fs::remove_all(path_);
    fs::create_directories(path_);
    for (int i = 0; i < kFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%05d.txt", i);
      std::ofstream(path_ / name) << i;
    }
  }
  ~BigFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  BigFolder(const BigFolder&) = delete;
  BigFolder& operator=(const BigFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const BigFolder& Folder() {
  static const BigFolder folder;
  return folder;
}

// Before each wait of the dialog for input, queues the next key of the measurement,
// and Esc once the measurement is over.
class KeyDesktop final : public BlackDesktop {
 public:
  void Pump() override {
    if (state_) {
      const bool more = state_->KeepRunning();
      platform::ThePc().keyboard.Push(more ? key_ : kEscKey);
      if (!more) state_ = nullptr;
    }
    korvant::Desktop::Pump();
  }
  void Measure(benchmark::State& state, platform::BiosKey key) { state_ = &state, key_ = key; }

 private:
  benchmark::State* state_ = nullptr;
  platform::BiosKey key_{};
};

// A fresh PC with the folder as drive D:, D:\ current, and the toolkit started.
KeyDesktop& StartToolkit() {
  static KeyDesktop desk;
  platform::PcConfig config;
  config.drives['D'] = Folder().path().string();
  StartBenchDesktop(desk, config);
  platform::ChangeDirectory("D:\\");
  return desk;
}

void DirectoryIterator(benchmark::State& state) {
  const fs::path& folder = Folder().path();
  for (auto _ : state) {
    std::size_t entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      benchmark::DoNotOptimize(entry.path().native().data());
      ++entries;
    }
    if (entries != kFiles) state.SkipWithError("the folder is not whole");
  }
}
BENCHMARK(DirectoryIterator);

void ListingRead(benchmark::State& state) {
  StartToolkit();
  for (auto _ : state) {
    const std::vector<korvant::FileEntry> entries = korvant::ReadListing("*.*");
    if (entries.size() != kFiles) state.SkipWithError("the listing is not whole");
  }
}
BENCHMARK(ListingRead);

// Opening a file by its name: the folder's names are read to find the entry the name
// shows, so it costs about one listing of the folder.
void OpenByName(benchmark::State& state) {
  StartToolkit();
  for (auto _ : state) {
    platform::DosFile file;
    platform::OpenFile(file, "D:\\F05000.TXT", platform::OpenMode::Read, 1);
    if (!file.handle || platform::IOResult() != 0) state.SkipWithError("the file did not open");
    platform::CloseFile(file);
  }
}
BENCHMARK(OpenByName);

// Keys pressed one after the other from the top of the listing; fewer than would reach
// its end, so that every press moves (after the first rows, every one scrolls).
void KeyPress(benchmark::State& state, platform::BiosKey key) {
  KeyDesktop& desk = StartToolkit();
  desk.Measure(state, key);
  if (!korvant::ChooseFile(100, 50, "D:\\*.*", "Bench", desk).empty()) {
    state.SkipWithError("the dialog did not end with Esc");
  }
}
void DownKey(benchmark::State& state) {
  KeyPress(state, kDown);
}
void PageDownKey(benchmark::State& state) {
  KeyPress(state, kPageDown);
}
constexpr int kDownPresses = 3000, kPageDownPresses = 700;
static_assert(kDownPresses < kFiles && kPageDownPresses * 13 < kFiles);
BENCHMARK(DownKey)->Iterations(kDownPresses);
BENCHMARK(PageDownKey)->Iterations(kPageDownPresses);

const Comparison kComparisons[] = {
    {.figure = "ListingRead", .reference = "DirectoryIterator"},
    {.figure = "OpenByName", .reference = "DirectoryIterator", .timeLimitNs = kRefreshNs},
    {.figure = "DownKey/iterations:" + std::to_string(kDownPresses),
     .reference = "DirectoryIterator",
     .timeLimitNs = kRefreshNs},
    {.figure = "PageDownKey/iterations:" + std::to_string(kPageDownPresses),
     .reference = "DirectoryIterator",
     .timeLimitNs = kRefreshNs},
};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, kComparisons);
}
