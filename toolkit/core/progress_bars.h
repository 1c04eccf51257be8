// Progress bars: a percentage shown as a filled sunken panel with a scale.
#pragma once

#include <cstdint>

namespace korvant {

class Desktop;

struct ProgressBar {
  std::int16_t x1, y1, x2, y2;
  std::uint8_t value;  // shown as at most 100
  std::uint8_t colour;
};

void AddProgressBar(int x1, int y1, int x2, int y2, int value, int colour, Desktop& desk);
// Bar `index` of the top window, counted from 0; nothing past the last.
void SetProgress(int index, int value, Desktop& desk);
void RedrawProgressBar(Desktop& desk);
// The whole bar: panel, scale and filling.
void DrawProgressBar(const ProgressBar& bar, Desktop& desk);

}  // namespace korvant
