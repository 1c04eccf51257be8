// The VGA adapter: the two graphics modes the programs use, the attribute palette
// and the 256 DAC colour registers behind ports 3C8h and 3C9h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/machine/port_bus.h"
#include "platform/video/text_screen.h"

namespace platform {

enum class VideoMode : std::uint8_t {
  Text,       // 80 x 25 text, drawn into a 640 x 400 framebuffer (see TextScreen)
  Planar16,   // 640 x 480, 16 colours: a colour number 0..15 a pixel
  Linear256,  // 320 x 200, 256 colours: 64000 bytes of display memory
};

struct DacColour {
  std::uint8_t red, green, blue;  // 0..63 each
};

class Vga;

// The adapter that the graphics library draws on and its pixels, for the pixel writes
// its callers make inline: set by the library after it sets a mode, and cleared by
// that adapter's next mode set or its end, so that it never outlives the pixels.
struct DrawnScreen {
  Vga* vga = nullptr;
  std::uint8_t* pixels = nullptr;
  int width = 0, height = 0;  // 0 while nothing is drawn on
  std::uint8_t allBits = 0;   // of a pixel, that its colour number uses
};
inline DrawnScreen drawnScreen;

class Vga final : public PortDevice {
 public:
  static constexpr std::uint16_t kDacWriteIndex = 0x3C8;
  static constexpr std::uint16_t kDacData = 0x3C9;

  Vga();
  ~Vga() override;

  // A mode set clears the screen, loads the attribute palette with its defaults and
  // the DAC with the 64 EGA colours.
  void SetMode(VideoMode mode);
  VideoMode Mode() const { return mode_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Text mode: console output at the cursor (ignored in the graphics modes).
  void WriteText(std::string_view text);
  const TextScreen& Text() const { return text_; }

  // Pixels, one byte each, top row first. Writers call Touch() after a change so the
  // host knows the screen needs showing again.
  std::span<std::uint8_t> Pixels() { return pixels_; }
  std::span<const std::uint8_t> Pixels() const { return pixels_; }
  void Touch() { ++version_; }
  std::uint64_t Version() const { return version_; }

  std::array<std::uint8_t, 16>& AttributePalette() { return attributes_; }
  const std::array<DacColour, 256>& Dac() const { return dac_; }
  void SetDac(int index, DacColour colour);

  // The 8-bit RGB colour that each pixel value shows: DAC[attribute[value]] in the
  // 16-colour mode, DAC[value] in the 256-colour mode.
  std::array<std::uint32_t, 256> ScreenColours() const;  // 0x00RRGGBB
  // The screen as 8-bit RGB triples (for shots), from the framebuffer `pixels`.
  void ToRgb(std::span<const std::uint8_t> pixels, std::span<std::uint8_t> rgb) const;
  // The screen as 0xFFRRGGBB pixels (for the window), from the framebuffer `pixels`,
  // into rows `pitch` pixels apart; as many rows as `pixels` holds, so that a few rows
  // from the middle of the screen can be converted alone.
  void ToArgb(std::span<const std::uint8_t> pixels, std::uint32_t* out, std::size_t pitch) const;

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

 private:
  VideoMode mode_ = VideoMode::Text;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  TextScreen text_;
  std::uint64_t version_ = 0;
  std::array<std::uint8_t, 16> attributes_{};
  std::array<DacColour, 256> dac_{};
  std::uint8_t dacIndex_ = 0;
  std::uint8_t dacComponent_ = 0;  // 0 red, 1 green, 2 blue
  DacColour dacLatch_{};
};

// 6-bit DAC intensity to 8 bits, so that 63 is full white (255).
constexpr std::uint8_t Expand6To8(std::uint8_t v) {
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

}  // namespace platform
