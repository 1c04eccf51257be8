/*
 * Draws text straight into the caller's buffer of one byte a pixel, keeping only the cursor's cell
 * between calls. Write turns control characters into cursor moves and gives the rest to Put; both
 * use NewLine, which scrolls the pixels themselves, so successive calls need the same buffer.
 */
#include "platform/video/text_screen.h"

#include <algorithm>
#include <cstddef>

#include "platform/video/text_font.h"

namespace platform {
namespace {

constexpr std::size_t kRowBytes = TextScreen::kWidth;  // one pixel row
constexpr std::size_t kLineBytes = kRowBytes * TextScreen::kCellHeight;

}  // namespace

void TextScreen::Clear(std::span<std::uint8_t> pixels) {
  std::fill(pixels.begin(), pixels.end(), kPaper);
  column_ = row_ = 0;
}

void TextScreen::Write(std::string_view text, std::span<std::uint8_t> pixels) {
  // Put and NewLine index without checks and rely on this one.
  if (pixels.size() < kLineBytes * kRows) return;
  for (const char c : text) {
    switch (const auto code = static_cast<std::uint8_t>(c)) {
      case '\r':
        column_ = 0;
        break;
      case '\n':
        NewLine(pixels);
        break;
      case '\b':
        column_ = std::max(0, column_ - 1);
        break;
      case '\t':
        // Column 3 goes to 8; past the last stop the cursor stays in the last column without
        // wrapping.
        column_ = std::min(kColumns - 1, (column_ / 8 + 1) * 8);
        break;
      case 7:
        break;
      default:
        Put(code, pixels);
        break;
    }
  }
}

void TextScreen::Put(std::uint8_t code, std::span<std::uint8_t> pixels) {
  const TextGlyph& glyph = kTextFont8x16[code];
  std::uint8_t* cell = pixels.data() + row_ * kLineBytes + column_ * kCellWidth;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      cell[y * kRowBytes + x] = (glyph[y] >> (7 - x)) & 1 ? kInk : kPaper;
    }
  }
  // Wrapping at once keeps column_ inside the row, so a line feed after a full row leaves a blank
  // one.
  if (++column_ == kColumns) NewLine(pixels);
}

void TextScreen::NewLine(std::span<std::uint8_t> pixels) {
  column_ = 0;
  if (++row_ < kRows) return;
  row_ = kRows - 1;
  // The ranges overlap, which a forward copy allows because the destination starts first.
  std::copy(pixels.begin() + kLineBytes, pixels.begin() + kLineBytes * kRows, pixels.begin());
  std::fill(pixels.begin() + kLineBytes * (kRows - 1), pixels.begin() + kLineBytes * kRows, kPaper);
}

void TextScreen::DrawCursor(std::span<std::uint8_t> pixels) const {
  if (pixels.size() < kLineBytes * kRows) return;
  std::uint8_t* cell = pixels.data() + row_ * kLineBytes + column_ * kCellWidth;
  for (int y = kCellHeight - 2; y < kCellHeight; ++y) {
    std::fill(cell + y * kRowBytes, cell + y * kRowBytes + kCellWidth, kInk);
  }
}

}  // namespace platform
