// What the editor's screen keeps besides the drawing model, and the few services of the
// screen that its tools and renderer use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/core/desktop.h"

namespace animator {

// Bits of editor.repaintFlags.
inline constexpr std::uint16_t kKeepPicture = 1;  // Repaint neither clears nor draws the frame
inline constexpr std::uint16_t kNoPanels = 2;     // Repaint leaves out the panels and counter

struct ScreenState {
  std::uint8_t currentTool = 0;  // 0 none, 1..6 drawing tools, 100 none, 101..105 modify tools
  bool romanianHelp = true;      // the Help items show the Romanian texts
  int renderDriver = 0;          // the 256-colour driver's number, for rendering
  std::string soundFileName;     // the sound file last chosen for playing
  bool exitConfirmed = false;
};
extern ScreenState screen;

// Until a mouse button is down (or, with `orKey`, a key is waiting, or the host asks
// to quit); the last mouse reading is left in x, y and buttons. `idle`, when given, is
// called before every reading.
void WaitMouse(int& x, int& y, std::uint16_t& buttons, bool orKey, korvant::Desktop& desk,
               void (*idle)() = nullptr);

// The mode flag the editor's own buttons are added with.
bool ButtonMode();
// Stops what plays and starts the sound file `name`.
void StartSound(std::string_view name);

}  // namespace animator
