#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "animator/screen/editor_screen.h"
#include "platform/dos/dos_paths.h"

namespace korvant_fuzz {
namespace {

class ScratchFolder {
 public:
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("korvant_fuzz_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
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

void Fail(std::string_view what) {
  std::fprintf(stderr, "fuzz target fault: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace korvant_fuzz
