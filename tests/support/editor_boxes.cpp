/*
 * Draws a message box in this process and keeps the pixels it changed, so that a test can look for
 * them in a screen dumped by a separate run. EditorBoxPixels builds that map from screen index to
 * colour, and PixelsMissing counts where another screen disagrees with it.
 */
#include "tests/support/editor_boxes.h"

#include <string>

#include "animator/screen/editor_screen.h"
#include "tests/support/program_run.h"
#include "tests/support/test_machine.h"
#include "toolkit/dialogs/message_box.h"

namespace korvant_test {

std::map<std::size_t, std::uint8_t> EditorBoxPixels(std::string_view title, std::string_view text,
                                                    bool question) {
  const TempFolder shots;
  platform::PcConfig config;
  config.shotsDir = shots.path().string();
  // The dump comes while the box waits; the key then closes it.
  StartMachine(std::string("wait 5000\ndump box\nwait 10\n") + (question ? "key n\n" : "key o\n"),
               config);
  korvant::SelectBuild(korvant::Build::Editor);
  animator::EditorDesktop desk;
  desk.Init();
  animator::BuildScreen(desk);
  // Must be taken before the box opens, since the box is found only as the difference from this
  // screen.
  const std::vector<std::uint8_t> before = Screen();
  if (question) {
    korvant::AskYesNo(title, text, desk);
  } else {
    korvant::MessageBox(title, text, desk);
  }
  const std::vector<std::uint8_t> shown = ReadDump(shots.path() / "box.pgm");
  std::map<std::size_t, std::uint8_t> box;
  for (std::size_t i = 0; i < shown.size() && i < before.size(); ++i) {
    // A box pixel with the same colour as the screen beneath it is left out, so the map can have
    // holes.
    if (shown[i] != before[i]) box[i] = shown[i];
  }
  return box;
}

std::size_t PixelsMissing(const std::map<std::size_t, std::uint8_t>& box,
                          const std::vector<std::uint8_t>& screen) {
  std::size_t missing = 0;
  for (const auto& [at, colour] : box) {
    // An index past the end counts as missing, so an empty screen misses the whole box.
    if (at >= screen.size() || screen[at] != colour) ++missing;
  }
  return missing;
}

}  // namespace korvant_test
