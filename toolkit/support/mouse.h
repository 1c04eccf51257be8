// The mouse layer over the driver's interrupt 33h. Every operation works in the
// caller's register block; the layer itself keeps only whether the cursor is shown
// and the gate that lets one long drawing hold all nested show/hide calls.
#pragma once

#include <cstdint>

#include "platform/input/mouse_driver.h"

namespace korvant {

using Registers = platform::Registers;

// The driver's 68-byte cursor shape: hot spot, screen mask (ANDed into the screen),
// cursor mask (XORed after), top row first, leftmost pixel in the highest bit.
struct CursorShape {
  std::int16_t hotX, hotY;
  std::uint16_t screenMask[16];
  std::uint16_t cursorMask[16];
};
static_assert(sizeof(CursorShape) == 68);

struct MouseState {
  bool cursorShown = false;
  std::uint8_t cursorGate = 1;
  bool driverPresent = false;  // the last reset found a driver
};
extern MouseState mouseState;

// Button status bits.
inline constexpr std::uint16_t kLeftButtonBit = 1, kRightButtonBit = 2;

void ResetMouse(bool& present, std::uint8_t& buttons, Registers& regs);
void ShowMouse(Registers& regs);
void HideMouse(Registers& regs);
void GetMouse(int& x, int& y, std::uint16_t& status, Registers& regs);
void GetPress(int button, int& count, int& x, int& y, std::uint16_t& status, Registers& regs);
void GetRelease(int button, int& count, int& x, int& y, std::uint16_t& status, Registers& regs);
void SetCursorShape(CursorShape shape, Registers& regs);
void SoftResetMouse(Registers& regs);
void SetMousePosition(int x, int y, Registers& regs);

}  // namespace korvant
