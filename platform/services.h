// The services a DOS program asks of its PC: timing, keyboard, mouse interrupt,
// I/O ports, the text-mode console, the environment, random numbers, the framebuffer
// and the heap it counts free memory against.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/input/mouse_driver.h"
#include "platform/machine/halt.h"

namespace platform {

struct PcConfig;

// A fresh headless PC in place of the running one, its text-mode output kept rather
// than printed: what tests, fuzz targets, benchmarks and the converters run on.
void StartHeadlessPc(const PcConfig& config);

// Milliseconds since the start of the run.
std::uint64_t Ticks();
void Delay(std::uint32_t ms);

struct TimeOfDay {
  int hour, minute, second, hundredths;
};
TimeOfDay GetTime();

// The keyboard as the run-time library reads it: ReadKey gives the character of the
// next key; for an extended key it gives 0 and the following call the scan code.
bool KeyPressed();
std::uint8_t ReadKey();

void MouseInterrupt(Registers& regs);  // int 33h

// DOS memory blocks in the first megabyte (for buffers a driver is handed by a far
// pointer): a segment, or 0 when none is free.
std::uint16_t AllocateDosMemory(std::uint32_t bytes);
void FreeDosMemory(std::uint16_t segment);
std::uint8_t* FarPointer(std::uint16_t segment, std::uint16_t offset);

std::uint8_t In(std::uint16_t port);
void Out(std::uint16_t port, std::uint8_t value);

// Text-mode console: text in code page 437. ConsoleReadKey waits for a key without
// echo, from the terminal or, in a headless run, from the script.
void ConsoleWrite(std::string_view text);
std::uint8_t ConsoleReadKey();

// A variable of the DOS environment; "" when it is not set.
std::string GetEnv(std::string_view name);
// The files named on the command line, as DOS paths: how many, and the one at
// `index` from 1 ("" outside 1..ParamCount).
int ParamCount();
std::string ParamStr(int index);

void Randomize();  // seed from the time of day
std::uint32_t Random(std::uint32_t range);

// The host window was closed: the program should quit the way its own menu does.
bool QuitRequested();
// The program has taken the request up; the next close asks again.
void ClearQuitRequest();

// The program holds work it has not saved (or holds none any more): a host that can
// be closed without asking the program (the web page) asks the user first.
void SetUnsavedWork(bool unsaved);

// The bytes the program's heap counts as free memory against (--heap).
std::uint64_t HeapBytes();

// The framebuffer, one colour number a pixel, top row first. A writer calls
// ScreenChanged afterwards so that the host shows it.
std::span<std::uint8_t> ScreenPixels();
void ScreenChanged();
// The colour each colour number shows as now, 0x00RRGGBB.
std::array<std::uint32_t, 256> ScreenColours();

}  // namespace platform
