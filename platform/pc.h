// The PC the programs run on: its devices, its clock and where its input comes from.
//
// One Pc exists at a time; the program runner (platform/host/runner.h) makes it from
// the host options, and tests make a fresh headless one with StartPc.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_state.h"
#include "platform/host/recorder.h"
#include "platform/host/script.h"
#include "platform/input/input_queue.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse_driver.h"
#include "platform/machine/conventional_memory.h"
#include "platform/machine/dma_controller.h"
#include "platform/machine/interrupt_controller.h"
#include "platform/machine/port_bus.h"
#include "platform/sound/audio_out.h"
#include "platform/sound/sound_card.h"
#include "platform/video/vga.h"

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

 private:
  std::uint64_t virtualTime_ = 0;
};

struct PcConfig {
  bool headless = true;
  bool mouse = true;
  bool sound = true;
  std::string shotsDir = ".";
  std::uint64_t idleExitMs = 5000;
  std::uint32_t clockStartSeconds = 10 * 3600 + 8 * 60 + 30;  // 10:08:30
  std::uint64_t heapBytes = 16u << 20;
  std::map<char, std::string> drives;  // DOS drive letter -> host folder
  std::filesystem::path dataDir;       // where data files opened by bare name fall back to
  std::vector<ScriptEvent> script;     // taken in order at their due times
  bool hasScript = false;
  bool captureConsole = false;  // keep text-mode output in Pc::consoleText (tests)
  std::string audioOut;         // WAV file of everything the sound card plays ("" for none)
  // The sound card: its DSP's version (major in the high byte: 4.13), base port,
  // IRQ and 8-bit and 16-bit DMA channels.
  std::uint16_t dspVersion = 0x040D;
  std::uint16_t soundBase = 0x220;
  std::uint8_t soundIrq = 7, soundDma8 = 1, soundDma16 = 5;
  // The DOS environment the program reads (GetEnv); the card's installer put its
  // settings there as the BLASTER line.
  std::map<std::string, std::string> environment{{"BLASTER", "A220 I7 D1 H5 T6"}};
  // Disk faults of the DOS file layer: the disk is full once this many bytes in all
  // were written; a read that reaches this byte of any file fails there.
  std::optional<std::uint64_t> failWritesAfter, failReadsAt;
};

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

// The running Pc. Only valid between StartPc and StopPc. Inline: the graphics library
// asks for it at every drawing call.
inline Pc& ThePc() {
  if (pc_detail::running == nullptr) pc_detail::NotStarted();
  return *pc_detail::running;
}
void StartPc(PcConfig config, std::unique_ptr<Host> host = std::make_unique<Host>());
void StopPc();

}  // namespace platform
