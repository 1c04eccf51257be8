#include "animator/render/playback.h"

#include "animator/model/drawing.h"
#include "animator/screen/screen_state.h"
#include "platform/services.h"
#include "toolkit/core/desktop.h"

namespace animator {

void PlayFrames(std::int16_t first, korvant::Desktop& desk) {
  GoToFrame(first);
  editor.repaintFlags = kNoPanels;  // each frame alone on the cleared screen
  // The host's quit request ends the play; the editor then asks its exit question.
  while (!platform::QuitRequested()) {
    platform::Delay(editor.framesDelay);
    korvant::HideMouse(desk.regs);
    desk.Repaint();
    korvant::ShowMouse(desk.regs);
    if (editor.currentFrameIndex >= editor.frameCount) break;
    GoToFrame(static_cast<std::int16_t>(editor.currentFrameIndex + 1));
  }
  editor.repaintFlags = 0;
}

}  // namespace animator
