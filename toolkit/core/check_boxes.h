// Check boxes: a square or a circular knob with a caption, flipped by Pump.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvant {

class Desktop;

struct CheckBox {
  static constexpr std::size_t kCaptionLength = 80;
  std::int16_t x, y;  // top-left corner of the square
  std::uint8_t kind;  // 1 check-mark square, 2 white square, 3 circular knob
  std::string caption;
  bool marked;
  std::uint8_t hotLetter;
};

void AddCheckBox(int x, int y, std::string_view caption, int kind, bool marked, Desktop& desk);
void DrawCheckBox(int x, int y, std::string_view caption, int kind, bool marked, Desktop& desk);
// Box `index` of the top window, counted from 0; false past the last.
bool CheckBoxState(int index, Desktop& desk);
// The circular knob of a kind-3 box (the clock's centre too), centred at (cx, cy).
void DrawKnob(int cx, int cy, int r, bool marked, Desktop& desk);
// Whether (mx, my) lies in the box's square or caption (borders outside).
bool InsideCheckBox(const CheckBox& box, int mx, int my);

}  // namespace korvant
