/*
 * Carries out mouse operations by loading the caller's register block, passing it to the driver
 * through Call and reading the answers back from the same block. ResetMouse has to come first: it
 * sets driverPresent, and until then the queries answer zeros and the other operations send
 * nothing. Coordinates pass through a signed 16-bit type, so FFFFh comes back as -1.
 */
#include "toolkit/support/mouse.h"

#include <cstring>

#include "platform/services.h"

namespace korvant {

MouseState mouseState;

namespace {

void Call(std::uint16_t function, Registers& regs) {
  regs.ax = function;
  platform::MouseInterrupt(regs);
}

// A press or release query; without a driver: no button down, no count, 0, 0.
void ButtonData(std::uint16_t function, int button, int& count, int& x, int& y,
                std::uint16_t& status, Registers& regs) {
  if (!mouseState.driverPresent) {
    count = x = y = 0;
    status = 0;
    return;
  }
  // BX carries the button in and the count out. The driver clears that count when asked, so each
  // answer covers only the time since the previous query for that button.
  regs.bx = static_cast<std::uint16_t>(button);
  Call(function, regs);
  status = regs.ax;
  count = regs.bx;
  x = static_cast<std::int16_t>(regs.cx);
  y = static_cast<std::int16_t>(regs.dx);
}

}  // namespace

void ResetMouse(bool& present, std::uint8_t& buttons, Registers& regs) {
  Call(0x00, regs);
  present = regs.ax == 0xFFFF;
  buttons = static_cast<std::uint8_t>(regs.bx);
  mouseState.driverPresent = present;
}

// The driver counts hides against shows, so one hide too many would keep the cursor invisible.
// cursorShown lets a change through only once, and a gate other than 1 makes both ShowMouse and
// HideMouse do nothing.
void ShowMouse(Registers& regs) {
  if (mouseState.cursorShown || mouseState.cursorGate != 1) return;
  if (mouseState.driverPresent) Call(0x01, regs);
  mouseState.cursorShown = true;
}

void HideMouse(Registers& regs) {
  if (!mouseState.cursorShown || mouseState.cursorGate != 1) return;
  if (mouseState.driverPresent) Call(0x02, regs);
  mouseState.cursorShown = false;
}

void GetMouse(int& x, int& y, std::uint16_t& status, Registers& regs) {
  if (!mouseState.driverPresent) {
    x = y = 0;
    status = 0;
    return;
  }
  Call(0x03, regs);
  x = static_cast<std::int16_t>(regs.cx);
  y = static_cast<std::int16_t>(regs.dx);
  status = regs.bx;
}

void GetPress(int button, int& count, int& x, int& y, std::uint16_t& status, Registers& regs) {
  ButtonData(0x05, button, count, x, y, status, regs);
}

void GetRelease(int button, int& count, int& x, int& y, std::uint16_t& status, Registers& regs) {
  ButtonData(0x06, button, count, x, y, status, regs);
}

// The driver is pointed at a copy of the masks in conventional memory.
void SetCursorShape(CursorShape shape, Registers& regs) {
  if (!mouseState.driverPresent) return;
  const std::uint16_t segment = platform::AllocateDosMemory(64);
  if (segment == 0) return;
  std::uint8_t* masks = platform::FarPointer(segment, 0);
  for (int row = 0; row < 16; ++row) {
    // Each row is stored low byte first: 8001h becomes 01h, 80h. The screen mask fills bytes 0..31
    // and the cursor mask 32..63.
    masks[2 * row] = static_cast<std::uint8_t>(shape.screenMask[row]);
    masks[2 * row + 1] = static_cast<std::uint8_t>(shape.screenMask[row] >> 8);
    masks[32 + 2 * row] = static_cast<std::uint8_t>(shape.cursorMask[row]);
    masks[32 + 2 * row + 1] = static_cast<std::uint8_t>(shape.cursorMask[row] >> 8);
  }
  regs.bx = static_cast<std::uint16_t>(shape.hotX);
  regs.cx = static_cast<std::uint16_t>(shape.hotY);
  regs.es = segment;
  regs.dx = 0;
  Call(0x09, regs);
  platform::FreeDosMemory(segment);
}

void SoftResetMouse(Registers& regs) {
  if (mouseState.driverPresent) Call(0x21, regs);
}

void SetMousePosition(int x, int y, Registers& regs) {
  if (!mouseState.driverPresent) return;
  regs.cx = static_cast<std::uint16_t>(x);
  regs.dx = static_cast<std::uint16_t>(y);
  Call(0x04, regs);
}

}  // namespace korvant
