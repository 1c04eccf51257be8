/*
 * Runs a program on a script inside the fixture's scratch folder and reads back the screens it
 * dumped. RunHeadless writes the script and points the program's shots at that folder; DumpedArea
 * then loads a dump by name, and Dumped and DumpedScreen are narrower and wider calls of it.
 */
#include "tests/support/headless_run.h"

#include <cstdint>

namespace korvant_test {

namespace fs = std::filesystem;

Outcome HeadlessRun::RunHeadless(const fs::path& program, const std::string& script,
                                 const std::string& options, const fs::path& cwd) {
  const fs::path file = scratch_.Write("script.txt", script);
  // The quotes keep paths with spaces whole in the shell; `options` goes in bare so that it can
  // hold several arguments.
  return RunProgram(program,
                    "--headless --script '" + file.string() + "' --shots '" +
                        scratch_.path().string() + "' " + options,
                    scratch_.path(), "", scratch_.path() / cwd);
}

fs::path HeadlessRun::Bin(const char* program) {
  return fs::path(KORVANT_BIN_DIR) / program;
}

std::string HeadlessRun::OnDriveD(const std::string& options) const {
  return "--drive D='" + scratch_.path().string() + "' " + options;
}

std::vector<int> HeadlessRun::DumpedArea(const std::string& name, int x1, int y1, int x2,
                                         int y2) const {
  const std::vector<std::uint8_t> dump = ReadDump(At(name + ".pgm"));
  std::vector<int> colours;
  if (dump.empty()) return colours;
  for (int y = y1; y <= y2; ++y) {
    // Coordinates must lie within 640 x 480, as the index is not checked.
    for (int x = x1; x <= x2; ++x) colours.push_back(dump[static_cast<std::size_t>(y) * 640 + x]);
  }
  return colours;
}

int HeadlessRun::Dumped(const std::string& name, int x, int y) const {
  const std::vector<int> pixel = DumpedArea(name, x, y, x, y);
  // Colours are bytes, 0 to 255, so -1 cannot be mistaken for one.
  return pixel.empty() ? -1 : pixel[0];
}

std::vector<int> HeadlessRun::DumpedScreen(const std::string& name) const {
  return DumpedArea(name, 0, 0, 639, 479);
}

}  // namespace korvant_test
