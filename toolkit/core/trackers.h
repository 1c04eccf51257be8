// Trackers: horizontal sliders with a scale, in a box 61 pixels tall.
#pragma once

#include <cstdint>

namespace korvant {

class Desktop;

struct Tracker {
  static constexpr int kHeight = 61;
  std::int16_t x1, y1, x2;
  std::int16_t maximum, minimum, initial, value;
};

void AddTracker(int x1, int y1, int x2, int minimum, int maximum, int value, Desktop& desk);
// `full` draws the box and the scale too; otherwise only the value and the knob row.
void DrawTracker(int x1, int y1, int x2, int minimum, int maximum, int value, bool full,
                 Desktop& desk);
// Follows the mouse while the left button is held in the slot band.
void TrackTracker(int x1, int y1, int x2, int minimum, int maximum, std::int16_t& value,
                  Desktop& desk);
// The value of tracker `index` of the top window, counted from 1; -32768 when none.
int TrackerValue(int index, Desktop& desk);

}  // namespace korvant
