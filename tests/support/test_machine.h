// A fresh headless PC with the graphics library and the toolkit at their start.
#pragma once

#include <string_view>

#include "platform/pc.h"
#include "tests/support/test_pc.h"
#include "toolkit/core/desktop.h"

namespace korvant_test {

// StartTestPc, with the toolkit at its start too.
void StartMachine(std::string_view script = "", platform::PcConfig config = {});

// A desktop whose background is colour 0, like the demo's.
class TestDesktop : public korvant::Desktop {
 public:
  void Repaint() override;
  int repaints = 0;
};

// Starts the PC with `script` and runs Init on a fresh desktop (no growing
// rectangle, so that windows open at once); the script's input arrives after Init.
TestDesktop& StartDesktop(std::string_view script = "", platform::PcConfig config = {});

}  // namespace korvant_test
