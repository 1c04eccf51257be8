// The 80 x 25 text screen of the VGA's text mode, drawn into a 640 x 400 framebuffer of
// colour numbers with the 8 x 16 font: light grey (7) on black (0), as DOS leaves it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

class TextScreen {
 public:
  static constexpr int kColumns = 80, kRows = 25;
  static constexpr int kCellWidth = 8, kCellHeight = 16;
  static constexpr int kWidth = kColumns * kCellWidth, kHeight = kRows * kCellHeight;
  static constexpr std::uint8_t kInk = 7, kPaper = 0;

  // Writes code-page-437 text at the cursor as the console does: CR to the line's
  // start, LF to the next line's start, backspace one to the left, tab to the next
  // eighth column, bell silent; the screen scrolls up below the last line.
  void Write(std::string_view text, std::span<std::uint8_t> pixels);
  // The cursor back home; `pixels` blank.
  void Clear(std::span<std::uint8_t> pixels);

  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  // The blinking cursor's lit phase: the two bottom rows of its cell in ink.
  void DrawCursor(std::span<std::uint8_t> pixels) const;

 private:
  void Put(std::uint8_t code, std::span<std::uint8_t> pixels);
  void NewLine(std::span<std::uint8_t> pixels);

  int column_ = 0, row_ = 0;
};

}  // namespace platform
