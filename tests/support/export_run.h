// korvant-export run as a user runs it, on drawings saved by the editor's own model and
// on animation files of a known pattern.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/drawing_points.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace korvant_test {

class ExportFixture : public HeadlessRun {
 protected:
  Outcome Run(const std::string& args);
  // Saves `frames` as the drawing file `name` in the scratch folder, through the
  // editor's own model on a fresh machine.
  void SaveDrawing(const std::vector<Frame>& frames, const char* name);
  // The editor, headless in the scratch folder, on `script`.
  Outcome Editor(const std::string& script);
  // The names in `folder`, sorted.
  std::vector<std::string> Names(const std::filesystem::path& folder);
};

// The 0xRRGGBB colour that palette scheme `scheme` gives colour `c` on the screen.
std::uint32_t SchemeColour(int scheme, int c);

// An animation file's images: image k has colour (x / 20 + y / 10 + k) % 16 at (x, y).
std::string Animation(int images);
std::uint8_t AnimationPixel(const std::string& bytes, int image, int x, int y);

}  // namespace korvant_test
