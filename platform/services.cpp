/*
 * Answers a program's calls by acting on the PC that ThePc gives, whose host, devices and settings
 * hold the state shared between calls. The polling calls run Service first, so that their answer
 * is current, and then Idle or EndPoll, so that a loop which only polls still lets time pass.
 * ReadKey and ConsoleReadKey wait by repeating such polls.
 */
#include "platform/services.h"

#include <cstdio>
#include <ctime>

#include "platform/machine/cp437.h"
#include "platform/pc.h"

namespace platform {

std::uint64_t Ticks() {
  Pc& pc = ThePc();
  pc.Service();
  // Read before Idle, so the result leaves out any time that Idle lets pass.
  const std::uint64_t now = pc.host->Now();
  pc.host->Idle();
  return now;
}

void Delay(std::uint32_t ms) {
  Pc& pc = ThePc();
  pc.host->Present(true);
  pc.host->Pass(ms);
  pc.Service();
}

TimeOfDay GetTime() {
  Pc& pc = ThePc();
  std::uint64_t ms = 0;
  if (pc.config.headless) {
    ms = std::uint64_t{pc.config.clockStartSeconds} * 1000 + Ticks();
  } else {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ms = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000ull + Ticks() % 1000;
  }
  // Wraps at midnight: a headless clock started at 86399 seconds shows 00:00:00.50 after 1500 ms.
  ms %= 24ull * 3600 * 1000;
  return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
          static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

bool KeyPressed() {
  Pc& pc = ThePc();
  pc.Service();
  const bool waiting = pc.pendingScan >= 0 || !pc.keyboard.Empty();
  if (!waiting) pc.EndPoll();
  return waiting;
}

std::uint8_t ReadKey() {
  Pc& pc = ThePc();
  while (!KeyPressed()) {
  }
  if (pc.pendingScan >= 0) {
    const auto scan = static_cast<std::uint8_t>(pc.pendingScan);
    pc.pendingScan = -1;
    return scan;
  }
  const BiosKey key = *pc.keyboard.Pop();
  // An extended key takes two calls: Up (0, 0x48) returns 0 now and leaves 0x48 for the next call,
  // which KeyPressed already counts as waiting.
  if (key.ascii == 0) pc.pendingScan = key.scan;
  return key.ascii;
}

// Only the queries of the mouse's state are polls that let time pass when they find
// nothing new; showing, hiding or moving the cursor takes no time.
void MouseInterrupt(Registers& regs) {
  Pc& pc = ThePc();
  pc.Service();
  // Taken before the call, since Interrupt may put its answer in regs.ax.
  const std::uint16_t function = regs.ax;
  pc.mouse.Interrupt(regs);
  if (function == 3 || function == 5 || function == 6) pc.EndPoll();
}

std::uint16_t AllocateDosMemory(std::uint32_t bytes) {
  return ThePc().memory.Allocate(bytes);
}
void FreeDosMemory(std::uint16_t segment) {
  ThePc().memory.Free(segment);
}
std::uint8_t* FarPointer(std::uint16_t segment, std::uint16_t offset) {
  return ThePc().memory.At(segment, offset);
}

std::uint8_t In(std::uint16_t port) {
  return ThePc().ports.In(port);
}
void Out(std::uint16_t port, std::uint8_t value) {
  ThePc().ports.Out(port, value);
}

void ConsoleWrite(std::string_view text) {
  Pc& pc = ThePc();
  pc.vga.WriteText(text);
  // Captured text stays in code page 437 and is not printed; only stdout gets UTF-8.
  if (pc.config.captureConsole) {
    pc.consoleText += text;
    return;
  }
  const std::string utf8 = Cp437ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

std::uint8_t ConsoleReadKey() {
  Pc& pc = ThePc();
  for (;;) {
    if (KeyPressed()) return ReadKey();
    std::uint8_t key = 0;
    if (pc.host->TerminalKey(key)) return key;
    // A quit request reads as Esc (27), so that the wait ends; the request itself is not cleared
    // here.
    if (pc.quitRequested) return 27;
  }
}

std::string GetEnv(std::string_view name) {
  const auto& environment = ThePc().config.environment;
  const auto found = environment.find(std::string(name));
  return found == environment.end() ? "" : found->second;
}

int ParamCount() {
  return static_cast<int>(ThePc().dos.params.size());
}

std::string ParamStr(int index) {
  const auto& params = ThePc().dos.params;
  return index >= 1 && index <= ParamCount() ? params[static_cast<std::size_t>(index) - 1] : "";
}

void Randomize() {
  const TimeOfDay t = GetTime();
  // Hundredths of a second since midnight: 00:01:02.50 seeds 6250.
  ThePc().randomState =
      static_cast<std::uint64_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths);
}

// A linear congruential generator: the same seed gives the same numbers on every host.
std::uint32_t Random(std::uint32_t range) {
  std::uint64_t& state = ThePc().randomState;
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  // The high bits are used because the low ones of such a generator repeat after short periods. A
  // zero range gives 0 without dividing, though the state has still moved on.
  return range ? static_cast<std::uint32_t>((state >> 33) % range) : 0;
}

bool QuitRequested() {
  return ThePc().quitRequested;
}

void ClearQuitRequest() {
  ThePc().quitRequested = false;
}

void SetUnsavedWork(bool unsaved) {
  ThePc().host->UnsavedWork(unsaved);
}

std::uint64_t HeapBytes() {
  return ThePc().config.heapBytes;
}

std::span<std::uint8_t> ScreenPixels() {
  return ThePc().vga.Pixels();
}

void ScreenChanged() {
  ThePc().vga.Touch();
}

std::array<std::uint32_t, 256> ScreenColours() {
  return ThePc().vga.ScreenColours();
}

}  // namespace platform
