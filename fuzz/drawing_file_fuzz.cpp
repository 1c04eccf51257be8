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

struct Point {
  std::int16_t x, y;
  std::uint8_t colour, kind;
  bool operator==(const Point&) const = default;
};
using Drawing = std::vector<std::vector<Point>>;

// The model's frames, checked to be whole chains as a load leaves them.
Drawing Frames() {
  Drawing drawing;
  for (const animator::FrameNode* f = editor.firstFrame; f; f = f->next) {
    std::vector<Point>& points = drawing.emplace_back();
    for (const animator::PointNode* p = f->first; p; p = p->next) {
      if (p->x == animator::kMarkerX) Fail("a point where a frame marker would be");
      points.push_back({p->x, p->y, p->colour, p->kind});
    }
    if (static_cast<std::size_t>(f->pointCount) != points.size()) {
      Fail("a frame whose count is not its points");
    }
  }
  if (drawing.empty() || static_cast<std::size_t>(editor.frameCount) != drawing.size()) {
    Fail("a drawing whose count is not its frames");
  }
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
    const Drawing loaded = Frames();
    editor.showPoints = true;
    editor.framesDelay = 1;
    animator::PlayFrames(1, desk);

    animator::SaveDrawing("D:\\OUT.2DE", desk);
    if (platform::IOResult() != 0 || !platform::HostPath("D:\\OUT.2DE")) Fail("a save that failed");
    Load("D:\\OUT.2DE", desk);
    if (Frames() != loaded) Fail("a saved drawing that loads back as another");
  } catch (const platform::HaltRequest&) {
    Fail("the program halted");
  }
  return 0;
}
