// Bytes as a drawing file, loaded into the editor's model and every frame played on
// the editing screen with its point markers. The loaded drawing must be whole, and
// saving it and loading that back must give the same drawing.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/render/playback.h"
#include "animator/screen/editor_screen.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos/dos_paths.h"
#include "platform/machine/halt.h"

namespace {

using animator::editor;
using korvant_fuzz::Fail;

using korvant_fuzz::Drawing;

// The model's frames, as a load leaves them: ending on the last.
Drawing Loaded() {
  Drawing drawing = korvant_fuzz::Frames();
  if (editor.currentFrameIndex != editor.frameCount || editor.currentFrame->next) {
    Fail("a load that does not end on the last frame");
  }
  return drawing;
}

void Load(const char* name, animator::EditorDesktop& desk) {
  animator::LoadDrawing(name, desk);
  if (platform::IOResult() != 0) Fail("a load leaving a file error pending");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static animator::EditorDesktop desk;
  platform::PcConfig config;
  config.idleExitMs = std::numeric_limits<std::uint64_t>::max();  // playing takes its time
  korvant_fuzz::StartMachine("", std::move(config));
  korvant::settings.zoomOpen = false;
  desk.Init();
  animator::InitDrawing(desk);
  korvant_fuzz::WriteInput("IN.2DE", korvant_fuzz::Text(data, size));

  try {
    Load("D:\\IN.2DE", desk);
    const Drawing loaded = Loaded();
    editor.showPoints = true;
    editor.framesDelay = 1;
    animator::PlayFrames(1, desk);

    animator::SaveDrawing("D:\\OUT.2DE", desk);
    if (platform::IOResult() != 0 || !platform::HostPath("D:\\OUT.2DE")) Fail("a save that failed");
    Load("D:\\OUT.2DE", desk);
    if (Loaded() != loaded) Fail("a saved drawing that loads back as another");
  } catch (const platform::HaltRequest&) {
    Fail("the program halted");
  }
  return 0;
}
