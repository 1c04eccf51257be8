/*
 * Brings up a headless PC, puts it into graphics mode and reads its framebuffer back for tests
 * that check pixels. StartGraphics joins the first two steps in their order, and the screen
 * readers then look at the one machine that platform::ThePc() returns. Two guard objects tie host
 * state, a scratch folder and the SIGALRM handler, to their own lifetime.
 */
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"
#include "platform/services.h"

namespace korvant_test {

void StartTestPc(std::string_view script, platform::PcConfig config) {
  std::optional<platform::ScriptError> error;
  config.script = platform::ParseScript(script, "test", error);
  // Thrown before the PC starts, so a script that does not parse never runs in part.
  if (error) throw std::invalid_argument(error->message);
  config.hasScript = true;
  platform::StartHeadlessPc(config);
  graph::ResetGraphics();
}

void EnterGraphics() {
  int driver = graph::InstallUserDriver("egavga");
  graph::RegisterDriver(graph::kEgaVgaDriverImage);
  graph::RegisterFont(graph::kSmallFontImage);
  graph::InstallUserFont("os2f8x5");
  graph::RegisterFont(graph::kUserFontImage);
  int mode = graph::kVgaHiMode;
  graph::InitGraph(driver, mode, "");
  // InitGraph's outcome is read here, so that no test goes on to read pixels without a graphics
  // mode.
  if (graph::GraphResult() != graph::grOk) throw std::runtime_error("no graphics");
}

void StartGraphics() {
  StartTestPc();
  EnterGraphics();
}

int PixelAt(int x, int y) {
  const platform::Vga& vga = platform::ThePc().vga;
  // Pixels lie row by row: at a width of 640, (3, 2) is entry 2 * 640 + 3 = 1283. The caller keeps
  // x and y on the screen.
  return vga.Pixels()[static_cast<std::size_t>(y) * vga.Width() + x];
}

}  // namespace korvant_test

namespace korvant_test {

std::vector<std::uint8_t> Screen() {
  const auto pixels = platform::ThePc().vga.Pixels();
  return {pixels.begin(), pixels.end()};
}

std::vector<int> Area(int x1, int y1, int x2, int y2) {
  std::vector<int> colours;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) colours.push_back(PixelAt(x, y));
  }
  return colours;
}

int CountColour(int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += PixelAt(x, y) == colour;
  }
  return count;
}

}  // namespace korvant_test

namespace korvant_test {

TempFolder::TempFolder() {
  // Null when no test is running; the name then goes without the test's part.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "korvant";
  if (test) name += std::string("_") + test->test_suite_name() + "_" + test->name();
  for (char& c : name) {
    // Parameterized tests have '/' in their names, which would otherwise split the name into
    // nested folders.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  }
  static int serial = 0;
  // The process id keeps parallel runs apart, the serial number several folders within one
  // process.
  name += "_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  path_ = std::filesystem::temp_directory_path() / name;
  // Process ids come round again, so a folder left by a killed run may already have this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // A test may have taken rights away from its folder; without them the removal could fail. Both
  // calls take an error code because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& relative,
                                        std::string_view bytes) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // its path is returned.
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

// The handler does nothing: its only work is that, installed without SA_RESTART, the
// signal breaks a waiting call off.
AlarmGuard::AlarmGuard(unsigned seconds) {
  struct sigaction action {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  // The handler goes in before the alarm is set, since SIGALRM's default action ends the process.
  sigaction(SIGALRM, &action, &old_);
  alarm(seconds);
}

AlarmGuard::~AlarmGuard() {
  // Cancelled before the old handler returns, or a late alarm could reach that one.
  alarm(0);
  sigaction(SIGALRM, &old_, nullptr);
}

}  // namespace korvant_test
