// The PC the programs run on: its devices, its clock and where its input comes from.
//
// One Pc exists at a time; the program runner (platform/host/runner.h) makes it from
// the host options, and tests make a fresh headless one with StartPc.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_state.h"
#include "platform/host/host.h"
#include "platform/input/input_queue.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse_driver.h"
#include "platform/machine/conventional_memory.h"
#include "platform/machine/dma_controller.h"
#include "platform/machine/interrupt_controller.h"
#include "platform/machine/port_bus.h"
#include "platform/pc_config.h"
#include "platform/recovery_keeper.h"
#include "platform/scripting/recorder.h"
#include "platform/scripting/script.h"
#include "platform/sound/audio_out.h"
#include "platform/sound/sound_card.h"
#include "platform/video/vga.h"

namespace platform {

struct Pc {
  // The program's PSP, where DOS loaded it below its memory blocks.
  static constexpr std::uint16_t kProgramPsp = 0x0800;

  // Throws std::runtime_error when the --audio-out file cannot be written.
  explicit Pc(PcConfig config, std::unique_ptr<Host> host);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  PcConfig config;
  std::unique_ptr<Host> host;
  PortBus ports;
  ConventionalMemory memory;
  Vga vga;
  KeyboardBuffer keyboard;
  MouseDriver mouse{memory};
  InputQueue input;  // the host's and the script's input on its way to the devices
  ScriptRecorder recorder;
  DosState dos;
  InterruptVectorTable vectors{};
  std::uint8_t inDos = 0;  // DOS's InDOS byte
  std::uint16_t psp = kProgramPsp;
  InterruptController pic{vectors};
  DmaController dma{memory};
  AudioOut audio;
  SoundCard soundCard;
  RecoveryKeeper recovery{config.recoveryDir};
  bool quitRequested = false;
  int pendingScan = -1;     // the scan code ReadKey gives after an extended key's 0
  std::string consoleText;  // code page 437, when the config captures the console
  std::uint64_t randomState = 1;

  // Queues one input event that happened at `event.time` (the host's milliseconds);
  // Service hands it to the devices when it is due (see InputQueue).
  void Queue(const ScriptEvent& event);
  // Applies one input event to the devices at once (and writes it to the recording).
  void Deliver(const ScriptEvent& event);
  // Start of every poll: the host's events, the sound devices, the script's events
  // that are due, then the queued input that may go now.
  void Service();
  // Runs the interrupts that may go now and the sound card up to the present.
  void ServiceDevices();
  // When the sound card's running block ends, in milliseconds of the card's time
  // (headless, the host's clock): delays stop there to run its interrupt.
  std::optional<std::uint64_t> NextDeviceEventMs() const;
  // End of a poll: lets time pass when no input came since the last poll ended.
  void EndPoll();
  // The screen as the host would show it, 8-bit RGB, without the mouse cursor.
  std::vector<std::uint8_t> ScreenRgb() const;
  // The framebuffer with the mouse cursor drawn in, when it is visible, and in text
  // mode the text cursor in its lit phase; the second into `pixels`, whose room is kept
  // from call to call.
  std::vector<std::uint8_t> PixelsWithCursor(bool textCursorLit) const;
  void PixelsWithCursor(std::vector<std::uint8_t>& pixels, bool textCursorLit) const;

 private:
  void TakeShot(const ScriptEvent& event) const;
  // The sound card's present: the host's clock, or the audio device's where there is
  // one (so that the two never drift apart), ahead by what the device needs queued.
  std::uint64_t CardTime() const;

  std::size_t nextEvent_ = 0;
  std::uint64_t lastInputTime_ = 0;
  std::uint64_t inputSerial_ = 0;
  std::uint64_t seenSerial_ = 0;
};

namespace pc_detail {
inline Pc* running = nullptr;  // set by StartPc, cleared by StopPc
[[noreturn]] void NotStarted();
}  // namespace pc_detail

// The running Pc. Only valid between StartPc and StopPc (pc_config.h). Inline: the
// graphics library asks for it at every drawing call.
inline Pc& ThePc() {
  if (pc_detail::running == nullptr) pc_detail::NotStarted();
  return *pc_detail::running;
}

}  // namespace platform
