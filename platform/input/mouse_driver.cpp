/*
 * Keeps the pointer, buttons and cursor shape that the host changes through MoveTo and SetButton
 * and the program reads or sets through Interrupt. Calls that read the mouse also count in
 * readings_, which tells the input queue that a change has been seen. Changes that can alter the
 * drawn cursor raise version_, so the host knows to present again, and DrawCursor then paints over
 * its copy of the picture.
 */
#include "platform/input/mouse_driver.h"

#include <algorithm>

namespace platform {
namespace {

// The arrow the driver shows until a program sets its own shape.
constexpr CursorShape kDefaultShape = {
    0,
    0,
    {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF,
     0x30FF, 0xF87F, 0xF87F, 0xFC3F},
    {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
     0x0600, 0x0300, 0x0300, 0x0000}};

}  // namespace

void MouseDriver::SetScreenSize(int width, int height) {
  width_ = width;
  height_ = height;
  Clamp();
}

// Buttons still held and the reading counts survive a reset; only the press and release logs are
// emptied.
void MouseDriver::Reset() {
  x_ = width_ / 2;
  y_ = height_ / 2;
  showCount_ = -1;
  log_ = {};
  shape_ = kDefaultShape;
  ++version_;
}

std::uint16_t MouseDriver::Status() const {
  return static_cast<std::uint16_t>((down_[0] ? 1 : 0) | (down_[1] ? 2 : 0));
}

// Both sizes must be at least 1, because std::clamp needs its lower bound not to exceed the upper.
void MouseDriver::Clamp() {
  x_ = std::clamp(x_, 0, width_ - 1);
  y_ = std::clamp(y_, 0, height_ - 1);
}

void MouseDriver::Interrupt(Registers& regs) {
  if (!installed_) return;
  switch (regs.ax) {
    case 0x00:
    case 0x21:
      Reset();
      regs.ax = 0xFFFF;
      regs.bx = kButtons;
      break;
    case 0x01:
      // Shows do not add up beyond 0, but hides do: two hides from 0 give -2, and it takes two
      // shows to bring the cursor back.
      if (showCount_ < 0) ++showCount_;
      ++version_;
      break;
    case 0x02:
      --showCount_;
      ++version_;
      break;
    case 0x03:
      ++readings_.any;
      for (std::uint64_t& read : readings_.button) ++read;
      regs.bx = Status();
      regs.cx = static_cast<std::uint16_t>(x_);
      regs.dx = static_cast<std::uint16_t>(y_);
      break;
    case 0x04:
      // The registers are read as signed, so FFFFh means -1 and clamps to 0 instead of the far
      // edge.
      x_ = static_cast<std::int16_t>(regs.cx);
      y_ = static_cast<std::int16_t>(regs.dx);
      Clamp();
      ++version_;
      break;
    case 0x05:
    case 0x06: {
      const bool press = regs.ax == 0x05;
      // Button numbers above 1 are taken as button 1, which keeps the log index in range.
      const int button = std::min<std::uint16_t>(regs.bx, kButtons - 1);
      ++readings_.any;
      ++readings_.button[button];
      ButtonLog& log = log_[button];
      regs.ax = Status();
      regs.bx = press ? log.presses : log.releases;
      regs.cx = static_cast<std::uint16_t>(press ? log.pressX : log.releaseX);
      regs.dx = static_cast<std::uint16_t>(press ? log.pressY : log.releaseY);
      (press ? log.presses : log.releases) = 0;
      break;
    }
    case 0x09: {
      shape_.hotX = static_cast<std::int16_t>(regs.bx);
      shape_.hotY = static_cast<std::int16_t>(regs.cx);
      // The table at es:dx holds 16 words of screen mask, then 16 of cursor mask, hence the offset
      // of 32 bytes.
      const std::uint32_t masks = ConventionalMemory::Linear(regs.es, regs.dx);
      for (int row = 0; row < 16; ++row) {
        shape_.screenMask[row] = memory_.ReadWord(masks + 2 * row);
        shape_.cursorMask[row] = memory_.ReadWord(masks + 32 + 2 * row);
      }
      ++version_;
      break;
    }
    default:
      break;
  }
}

void MouseDriver::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
  Clamp();
  ++version_;
}

void MouseDriver::SetButton(int button, bool down) {
  // A repeated state is ignored, so the log counts real changes only. The position stored below is
  // the current one, so the host must move the pointer before it reports the button.
  if (button < 0 || button >= kButtons || down_[button] == down) return;
  down_[button] = down;
  ButtonLog& log = log_[button];
  if (down) {
    ++log.presses;
    log.pressX = x_, log.pressY = y_;
  } else {
    ++log.releases;
    log.releaseX = x_, log.releaseY = y_;
  }
}

void MouseDriver::DrawCursor(std::span<std::uint8_t> pixels, int width, int height,
                             std::uint8_t allBits) const {
  if (!CursorVisible()) return;
  const int left = x_ - shape_.hotX;
  const int top = y_ - shape_.hotY;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= height) continue;
    for (int col = 0; col < 16; ++col) {
      const int x = left + col;
      if (x < 0 || x >= width) continue;
      // The highest bit of a mask word is the leftmost pixel.
      const int bit = 15 - col;
      std::uint8_t& p = pixels[static_cast<std::size_t>(y) * width + x];
      // The order matters: with pixel 5 and allBits 15, a clear screen bit and a set cursor bit
      // give 15, while both set give 10.
      if (!((shape_.screenMask[row] >> bit) & 1)) p = 0;
      if ((shape_.cursorMask[row] >> bit) & 1) p ^= allBits;
    }
  }
}

}  // namespace platform
