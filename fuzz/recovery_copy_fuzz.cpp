// Bytes as a recovery copy a run left: read as the start's question reads it, then
// loaded as Yes loads it. The frames the question tells must be the frames that load,
// and the frame it goes to one of them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/screen/editor_screen.h"
#include "animator/screen/recovery.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine/halt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static animator::EditorDesktop desk;
  korvant_fuzz::StartMachine();
  korvant::settings.zoomOpen = false;
  desk.Init();
  animator::InitDrawing(desk);
  const std::span<const std::uint8_t> bytes(data, size);
  const animator::RecoveredCopy copy = animator::ReadRecoveryCopy(bytes);
  if (copy.drawing.data() < bytes.data() ||
      copy.drawing.data() + copy.drawing.size() != bytes.data() + bytes.size()) {
    korvant_fuzz::Fail("a drawing that is not the end of the copy");
  }
  if (copy.frame < 1 || copy.frame > copy.frames) korvant_fuzz::Fail("a frame outside the copy");
  try {
    animator::LoadDrawingBytes(copy.drawing, desk);
    animator::GoToFrame(copy.frame);
  } catch (const platform::HaltRequest&) {
    korvant_fuzz::Fail("the program halted");
  }
  korvant_fuzz::Frames();
  if (animator::editor.frameCount != copy.frames) {
    korvant_fuzz::Fail("the question told other frames than loaded");
  }
  if (animator::editor.currentFrameIndex != copy.frame) korvant_fuzz::Fail("another frame current");
  return 0;
}
