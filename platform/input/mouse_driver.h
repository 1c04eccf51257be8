// The mouse driver behind software interrupt 33h.
//
// Implements functions 0 (reset), 1 (show), 2 (hide), 3 (position and buttons),
// 4 (set position), 5 (press data), 6 (release data), 9 (graphics cursor shape)
// and 21h (software reset). The host feeds it pointer moves and button changes;
// the cursor is drawn over the picture when the screen is shown, never into it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/machine/conventional_memory.h"

namespace platform {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};

// How often the program has read the mouse: at all, and each button's state (the
// position and buttons read every button; press and release data the one asked for).
struct MouseReadings {
  std::uint64_t any = 0;
  std::array<std::uint64_t, 2> button{};  // the driver's two buttons
};

struct CursorShape {
  int hotX = 0, hotY = 0;
  std::array<std::uint16_t, 16> screenMask{};
  std::array<std::uint16_t, 16> cursorMask{};
};

class MouseDriver {
 public:
  static constexpr int kButtons = 2;

  explicit MouseDriver(ConventionalMemory& memory) : memory_(memory) {}

  // false: no driver is loaded; every call then leaves the registers alone,
  // so the reset reads back the caller's own ax.
  void SetInstalled(bool installed) { installed_ = installed; }
  bool Installed() const { return installed_; }
  void SetScreenSize(int width, int height);

  void Interrupt(Registers& regs);

  // From the host.
  void MoveTo(int x, int y);
  void SetButton(int button, bool down);

  bool CursorVisible() const { return installed_ && showCount_ == 0; }
  int X() const { return x_; }
  int Y() const { return y_; }
  const CursorShape& Shape() const { return shape_; }
  std::uint64_t Version() const { return version_; }
  const MouseReadings& Readings() const { return readings_; }

  // Draws the cursor into `pixels` (a copy of the framebuffer): each pixel under a
  // clear screen-mask bit becomes 0, then a set cursor-mask bit inverts all bits of
  // `allBits` (15 in the 16-colour mode, 255 in the 256-colour mode).
  void DrawCursor(std::span<std::uint8_t> pixels, int width, int height,
                  std::uint8_t allBits) const;

 private:
  struct ButtonLog {
    std::uint16_t presses = 0, releases = 0;
    int pressX = 0, pressY = 0, releaseX = 0, releaseY = 0;
  };
  void Reset();
  std::uint16_t Status() const;
  void Clamp();

  ConventionalMemory& memory_;
  bool installed_ = true;
  int width_ = 640, height_ = 480;
  int x_ = 320, y_ = 240;
  std::array<bool, kButtons> down_{};
  std::array<ButtonLog, kButtons> log_{};
  int showCount_ = -1;  // the cursor shows at 0
  CursorShape shape_{};
  std::uint64_t version_ = 0;
  MouseReadings readings_;
};

}  // namespace platform
