// What Pump leaves for the program, and the pump itself.
#pragma once

#include <cstdint>

namespace korvant {

class Desktop;

struct DispatchState {
  std::int16_t lastEvent = 0;
  std::uint8_t lastKey = 1;
  std::int16_t lastX = -1, lastY = -1;
};
extern DispatchState dispatch;

// One pass of waiting: until a key arrives or the host asks the program to quit.
// The key (upper-cased; an extended key's scan code) is left in lastKey; no window
// has controls yet, so the key is always unclaimed.
void PumpOnce(Desktop& desk);

}  // namespace korvant
