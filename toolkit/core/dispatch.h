// Event dispatch: Pump waits for one key or click and hands it to the controls of
// the top window; what it leaves here tells the program what happened.
#pragma once

#include <cstdint>

namespace korvant {

class Desktop;

struct DispatchState {
  std::int16_t lastEvent = 0;
  std::uint8_t lastKey = 1;
  std::int16_t lastX = -1, lastY = -1;
  bool leftClick = false, rightClick = false;  // the click flags of the current pass
};
extern DispatchState dispatch;

// lastEvent codes besides button numbers.
inline constexpr std::int16_t kCheckBoxChanged = -2, kInputLineEdited = -3, kTrackerMoved = -4;

// When the host asks the program to quit (its window closed), Pump returns at once:
// with lastEvent 1, the close box, when the top window is titled, else with 0.
void Pump(Desktop& desk);
// Editor build: unclaimed input inside the top window's rectangle.
bool EventInTopWindow(Desktop& desk);
bool LeftButtonDown(Desktop& desk);

// Upper-cases a..z only, as keys and hot letters are compared.
std::uint8_t UpperKey(std::uint8_t key);

}  // namespace korvant
