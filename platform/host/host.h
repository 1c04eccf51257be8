// The host the PC runs on: what shows its screen, keeps its time and brings input.
#pragma once

#include <cstdint>

#include "platform/sound/audio_out.h"

namespace platform {

// What shows the screen, keeps time and brings input. The base is the headless host:
// virtual time that moves only when the program waits or polls, no window, no input
// of its own.
class Host {
 public:
  virtual ~Host() = default;
  // Milliseconds since the start of the run.
  virtual std::uint64_t Now() { return virtualTime_; }
  // The program's own time: its work, its delays and a millisecond for each poll that
  // found nothing, without what the host spent presenting or asleep. Queued input is
  // replayed in it (see InputQueue).
  virtual std::uint64_t ProgramTime() { return virtualTime_; }
  // A delay: let `ms` pass. The sound devices run through it, each block ending
  // (and its interrupt handler running) at its own millisecond.
  virtual void Pass(std::uint32_t ms);
  // A poll of the keyboard, the mouse or the clock found nothing new.
  virtual void Idle() { virtualTime_ += 1; }
  // Hands the host's own input events to the Pc (Pc::Deliver).
  virtual void PumpEvents() {}
  // Shows the screen if it changed; `force` ignores the refresh-rate limit.
  virtual void Present(bool /*force*/) {}
  // A key typed on the terminal, for text mode; false when none is waiting.
  virtual bool TerminalKey(std::uint8_t& /*key*/) { return false; }
  // The audio device the sound card plays on besides the --audio-out file, if any.
  virtual AudioSink* AudioDevice() { return nullptr; }
  // A file on the drives was closed after a change, erased or renamed: a host that
  // keeps the drives elsewhere (the web page's storage) writes them there now. False
  // when they could not be kept; what was kept before stays as it was.
  virtual bool StoreFiles() { return true; }
  // See SetUnsavedWork (services.h).
  virtual void UnsavedWork(bool /*unsaved*/) {}

 private:
  std::uint64_t virtualTime_ = 0;
};

}  // namespace platform
