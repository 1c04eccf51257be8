// The toolkit demo: a menu bar on a black screen, one command per part of the toolkit.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/core/desktop.h"

namespace demo {

class DemoDesktop final : public korvant::Desktop {
 public:
  void Repaint() override;
};

// What the commands keep between them for the whole run (and the exit log prints).
struct DemoState {
  std::string logFileName;
  // The File window's six boxes when it last closed; before that, their first states.
  std::array<bool, 6> boxStates{true, false, true, true, true, false};
  std::int16_t tracker2Value = 220;
  std::int16_t tracker3Value = 1232;
};
extern DemoState state;

// The free heap memory in decimal, the title of several windows.
std::string FreeMemoryText();

void FileCommand(DemoDesktop& desk);
void AboutCommand(DemoDesktop& desk);
void ShowWindowsCommand(DemoDesktop& desk);
void ShowButtonsCommand(DemoDesktop& desk);
void PaletteCommand(DemoDesktop& desk);

}  // namespace demo
