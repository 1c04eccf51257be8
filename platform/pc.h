// The PC the programs run on: its devices, its clock and where its input comes from.
//
// One Pc exists at a time; the program runner (platform/host/runner.h) makes it from
// the host options, and tests make a fresh headless one with StartPc.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_state.h"
#include "platform/host/recorder.h"
#include "platform/host/script.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse_driver.h"
#include "platform/machine/conventional_memory.h"
#include "platform/machine/port_bus.h"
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
  // A delay: let `ms` pass.
  virtual void Pass(std::uint32_t ms) { virtualTime_ += ms; }
  // A poll of the keyboard, the mouse or the clock found nothing new.
  virtual void Idle() { virtualTime_ += 1; }
  // Hands the host's own input events to the Pc (Pc::Deliver).
  virtual void PumpEvents() {}
  // Shows the screen if it changed; `force` ignores the refresh-rate limit.
  virtual void Present(bool /*force*/) {}
  // A key typed on the terminal, for text mode; false when none is waiting.
  virtual bool TerminalKey(std::uint8_t& /*key*/) { return false; }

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
};

struct Pc {
  explicit Pc(PcConfig config, std::unique_ptr<Host> host);

  PcConfig config;
  std::unique_ptr<Host> host;
  PortBus ports;
  ConventionalMemory memory;
  Vga vga;
  KeyboardBuffer keyboard;
  MouseDriver mouse{memory};
  ScriptRecorder recorder;
  DosState dos;
  bool quitRequested = false;
  int pendingScan = -1;     // the scan code ReadKey gives after an extended key's 0
  std::string consoleText;  // code page 437, when the config captures the console
  std::uint64_t randomState = 1;

  // Applies one input event to the devices (and writes it to the recording).
  void Deliver(const ScriptEvent& event);
  // Start of every poll: the host's events, then the script's events that are due.
  void Service();
  // End of a poll: lets time pass when no input came since the last poll ended.
  void EndPoll();
  // The screen as the host would show it, 8-bit RGB, without the mouse cursor.
  std::vector<std::uint8_t> ScreenRgb() const;
  // The framebuffer with the mouse cursor drawn in, when it is visible.
  std::vector<std::uint8_t> PixelsWithCursor() const;

 private:
  void TakeShot(const ScriptEvent& event) const;

  std::size_t nextEvent_ = 0;
  std::uint64_t lastInputTime_ = 0;
  std::uint64_t inputSerial_ = 0;
  std::uint64_t seenSerial_ = 0;
};

// The running Pc. Only valid between StartPc and StopPc.
Pc& ThePc();
void StartPc(PcConfig config, std::unique_ptr<Host> host = std::make_unique<Host>());
void StopPc();

}  // namespace platform
