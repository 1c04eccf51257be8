/*
 * Keeps a framebuffer of colour numbers and turns it into RGB or ARGB for the host. A mode set
 * sizes and blanks the pixels and reloads both palettes. Colours reach the DAC through SetDac,
 * directly or from three port writes gathered in a latch, and both conversions read them back
 * through ScreenColours. Mode sets, text output and DAC changes raise the version through Touch.
 */
#include "platform/video/vga.h"

#include <algorithm>

#include "platform/video/argb_rows.h"

namespace platform {
namespace {

constexpr std::array<std::uint8_t, 16> kDefaultAttributes = {0,  1,  2,  3,  4,  5,  20, 7,
                                                             56, 57, 58, 59, 60, 61, 62, 63};

// EGA colour n: bits 2, 1, 0 add two thirds of red, green, blue; bits 5, 4, 3 one third.
constexpr DacColour EgaColour(int n) {
  // Full intensity is 42 + 21 = 63, the DAC's maximum. Colour 20 (bits 4 and 2) gives red 42,
  // green 21, blue 0: the brown that attribute 6 selects.
  auto component = [n](int high, int low) {
    return static_cast<std::uint8_t>(((n >> high) & 1) * 42 + ((n >> low) & 1) * 21);
  };
  return {component(2, 5), component(1, 4), component(0, 3)};
}

}  // namespace

Vga::Vga() {
  SetMode(VideoMode::Text);
}

Vga::~Vga() {
  if (drawnScreen.vga == this) drawnScreen = {};
}

void Vga::SetMode(VideoMode mode) {
  // This must come before the pixels are reassigned below, since that may move the buffer the
  // inline writers point into.
  if (drawnScreen.vga == this) drawnScreen = {};
  mode_ = mode;
  switch (mode) {
    case VideoMode::Text:
      width_ = TextScreen::kWidth, height_ = TextScreen::kHeight;
      break;
    case VideoMode::Planar16:
      width_ = 640, height_ = 480;
      break;
    case VideoMode::Linear256:
      width_ = 320, height_ = 200;
      break;
  }
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  text_.Clear(pixels_);
  attributes_ = kDefaultAttributes;
  dac_.fill({0, 0, 0});
  // Registers 64 to 255 stay black from the fill above.
  for (int n = 0; n < 64; ++n) dac_[n] = EgaColour(n);
  dacComponent_ = 0;
  Touch();
}

void Vga::WriteText(std::string_view text) {
  if (mode_ != VideoMode::Text) return;
  text_.Write(text, pixels_);
  Touch();
}

void Vga::SetDac(int index, DacColour colour) {
  // The index wraps to 8 bits, so 256 lands on register 0, and each component keeps its low 6
  // bits.
  dac_[static_cast<std::uint8_t>(index)] = {static_cast<std::uint8_t>(colour.red & 63),
                                            static_cast<std::uint8_t>(colour.green & 63),
                                            static_cast<std::uint8_t>(colour.blue & 63)};
  Touch();
}

std::array<std::uint32_t, 256> Vga::ScreenColours() const {
  std::array<std::uint32_t, 256> colours{};
  for (int value = 0; value < 256; ++value) {
    // Text mode also goes through the attributes; only the low 4 bits count there, so value 17
    // shows as value 1.
    const int reg = mode_ != VideoMode::Linear256 ? attributes_[value & 15] : value;
    const DacColour c = dac_[reg];
    colours[value] = (std::uint32_t{Expand6To8(c.red)} << 16) |
                     (std::uint32_t{Expand6To8(c.green)} << 8) | Expand6To8(c.blue);
  }
  return colours;
}

void Vga::ToRgb(std::span<const std::uint8_t> pixels, std::span<std::uint8_t> rgb) const {
  const auto colours = ScreenColours();
  const std::size_t n = std::min(pixels.size(), rgb.size() / 3);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t c = colours[pixels[i]];
    rgb[3 * i] = static_cast<std::uint8_t>(c >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(c);
  }
}

// The window is refreshed from this at every change: the 16-colour mode, whose pixels
// hold 4 bits, goes many pixels at a time (platform/video/argb_rows.h).
void Vga::ToArgb(std::span<const std::uint8_t> pixels, std::uint32_t* out,
                 std::size_t pitch) const {
  ArgbPalette opaque = ScreenColours();
  for (std::uint32_t& colour : opaque) colour |= 0xFF000000u;
  const auto width = static_cast<std::size_t>(width_);
  // An incomplete last row is dropped: 1930 pixels at width 640 give 3 rows. Rows beyond the
  // screen height are ignored too.
  const std::size_t rows = width == 0 ? 0 : std::min<std::size_t>(pixels.size() / width, height_);
  const ArgbRows argb{pixels.first(rows * width), width, out, pitch};
  if (mode_ == VideoMode::Planar16) {
    SixteenColourRows(argb, opaque);
  } else {
    AnyColourRows(argb, opaque);
  }
}

// Writing 3C8h selects a register; every third write to 3C9h stores red, green and
// blue into it and moves on to the next register.
void Vga::Out(std::uint16_t port, std::uint8_t value) {
  if (port == kDacWriteIndex) {
    dacIndex_ = value;
    // Selecting a register restarts at red, so a half-written triple never reaches the DAC.
    dacComponent_ = 0;
    return;
  }
  if (port != kDacData) return;
  const std::uint8_t v = value & 63;
  switch (dacComponent_) {
    case 0:
      dacLatch_.red = v;
      break;
    case 1:
      dacLatch_.green = v;
      break;
    default:
      dacLatch_.blue = v;
      SetDac(dacIndex_, dacLatch_);
      // The 8-bit index wraps from 255 to 0.
      ++dacIndex_;
      break;
  }
  dacComponent_ = static_cast<std::uint8_t>((dacComponent_ + 1) % 3);
}

std::uint8_t Vga::In(std::uint16_t port) {
  return port == kDacWriteIndex ? dacIndex_ : 0xFF;
}

}  // namespace platform
