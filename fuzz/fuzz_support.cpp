/*
 * Gives the fuzz targets a scratch folder on the host, an emulated PC that sees it as drive D:,
 * and a checked copy of the editor's linked frames. The folder is made on first use and shared by
 * later inputs of the same process, so a file stays until it is written again. Setup problems and
 * broken model rules both end in Fail, which aborts the process.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "animator/model/drawing.h"
#include "animator/screen/editor_screen.h"
#include "platform/dos/dos_paths.h"

namespace korvant_fuzz {
namespace {

class ScratchFolder {
 public:
  // The process id keeps parallel runs apart. An abort skips the destructor, so a folder left
  // under a reused id is cleared first.
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("korvant_fuzz_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error code overload reports failure without throwing, since an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& Scratch() {
  static const ScratchFolder folder;
  return folder.path();
}

std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void WriteInput(std::string_view name, std::string_view bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // target opens it.
  std::ofstream(Scratch() / name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void StartMachine(std::string_view script, platform::PcConfig config) {
  std::optional<platform::ScriptError> error;
  config.script = platform::ParseScript(script, "fuzz", error);
  if (error) Fail("the target's own script: " + error->message);
  config.hasScript = true;
  config.drives.try_emplace('D', Scratch().string());
  korvant::StartHeadless(config, korvant::Build::Demo);
  animator::ResetEditor();
  platform::ChangeDirectory("D:\\");
  if (platform::IOResult() != 0) Fail("no drive D:");
}

void StartDesktop(korvant::Desktop& desk, std::string_view script) {
  StartMachine(script);
  korvant::settings.zoomOpen = false;  // no growing frame before a window opens
  desk.Init();
}

Drawing Frames() {
  Drawing drawing;
  for (const animator::FrameNode* f = animator::editor.firstFrame; f; f = f->next) {
    std::vector<DrawnPoint>& points = drawing.emplace_back();
    for (const animator::PointNode* p = f->first; p; p = p->next) {
      if (p->x == animator::kMarkerX) Fail("a point where a frame marker would be");
      points.push_back({p->x, p->y, p->colour, p->kind});
    }
    if (static_cast<std::size_t>(f->pointCount) != points.size()) {
      Fail("a frame whose count is not its points");
    }
  }
  // A model with no frame at all fails too, so callers may use back() on the result.
  if (drawing.empty() || static_cast<std::size_t>(animator::editor.frameCount) != drawing.size()) {
    Fail("a drawing whose count is not its frames");
  }
  return drawing;
}

void Fail(std::string_view what) {
  // A string_view need not end in a zero byte, so the length is passed as the precision.
  std::fprintf(stderr, "fuzz target fault: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace korvant_fuzz
