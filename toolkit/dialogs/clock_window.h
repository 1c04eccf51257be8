// The clock window: an analogue clock that runs in a titled window until one of the
// window's controls fires.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvant {

class Desktop;

// One open clock: where its window and dial are.
struct ClockState {
  std::int16_t x1, y1, x2, y2;  // the window; after a move, the new place with the same size
  std::int16_t clockWidth, clockHeight;  // the dial area under the title bar
  std::int16_t cx, cy;                   // dial centre
  std::int16_t radius;                   // of the ring of marks
  std::int16_t hourLength, minuteLength, secondLength;
};

// The dial's measures for a clock in the window (x1, y1)-(x2, y2).
ClockState MeasureClock(int x1, int y1, int x2, int y2);

// Runs the clock in the titled window (x1, y1)-(x2, y2) until a control of the window
// fires (a left click reaches Pump; keys stay waiting), then closes it. Leaves
// lastEvent 0 and windowType as it found it.
void ClockWindow(int x1, int y1, int x2, int y2, std::string_view title, Desktop& desk);

}  // namespace korvant
