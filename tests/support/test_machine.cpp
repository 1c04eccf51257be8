/*
 * Puts the PC and the toolkit back to their start for a test, and can add a desktop that counts
 * its repaints. StartDesktop builds on StartMachine, then replaces the desktop of the call before.
 */
#include "tests/support/test_machine.h"

#include <memory>

#include "platform/graphics/graph.h"

namespace korvant_test {

void StartMachine(std::string_view script, platform::PcConfig config) {
  StartTestPc(script, std::move(config));
  korvant::ResetToolkit(korvant::Build::Demo);
}

void TestDesktop::Repaint() {
  ++repaints;
  korvant::HideMouse(regs);
  graph::SetFillStyle(graph::kSolidFill, 0);
  graph::Bar(0, 0, graph::GetMaxX(), graph::GetMaxY());
  korvant::ShowMouse(regs);
}

TestDesktop& StartDesktop(std::string_view script, platform::PcConfig config) {
  // Owned here between calls: the next StartDesktop destroys it, so a reference from an earlier
  // call must not be kept.
  static std::unique_ptr<TestDesktop> desk;
  StartMachine(script, std::move(config));
  korvant::settings.zoomOpen = false;
  desk = std::make_unique<TestDesktop>();
  desk->Init();
  return *desk;
}

}  // namespace korvant_test
