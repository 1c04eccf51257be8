/*
 * Holds the editor's shared screen state and a few small services for its tools: a polling wait
 * for the mouse, the button mode flag and the start of a sound.
 */
#include "animator/screen/screen_state.h"

#include "platform/services.h"
#include "toolkit/core/settings.h"
#include "toolkit/sound/sound_player.h"

namespace animator {

namespace kv = korvant;

ScreenState screen;

void WaitMouse(int& x, int& y, std::uint16_t& buttons, bool orKey, kv::Desktop& desk,
               void (*idle)()) {
  // The mouse is read at least once, so a button already down ends the wait on the first pass.
  do {
    if (idle) idle();
    kv::GetMouse(x, y, buttons, desk.regs);
  } while ((buttons & (kv::kLeftButtonBit | kv::kRightButtonBit)) == 0 &&
           !(orKey && platform::KeyPressed()) && !platform::QuitRequested());
}

bool ButtonMode() {
  return kv::settings.buttonMode != 0;
}

void StartSound(std::string_view name) {
  if (kv::soundPlayer.soundPlaying) kv::PauseSound();
  kv::PlaySoundFile(name);
}

}  // namespace animator
