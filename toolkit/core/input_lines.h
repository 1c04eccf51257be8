// Input lines: one-line text fields edited in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvant {

class Desktop;

struct InputLine {
  static constexpr std::size_t kTextLength = 255;
  std::int16_t x1, y1, x2, y2;
  std::uint8_t hotKey;
  std::string text;
};

void AddInputLine(int x1, int y1, int x2, int y2, std::string_view text, std::uint8_t hotKey,
                  Desktop& desk);
void DrawInputLine(int x1, int y1, int x2, int y2, std::string_view text, Desktop& desk);
// The editing loop on `text`: Enter or a left click outside accepts, Esc or another
// click outside abandons.
void EditInputLine(int x1, int y1, int x2, int y2, std::string& text, Desktop& desk);
// The text of input line `index` of the top window, counted from 1; empty when none.
std::string InputText(int index, Desktop& desk);

}  // namespace korvant
