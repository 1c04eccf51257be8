// A fresh headless PC with the graphics library at its start, for the platform's own
// tests, and what they read of its screen and files.
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace korvant_test {

// Starts the PC with `script` as its input (the script format) and keeps its
// console output in ThePc().consoleText.
void StartTestPc(std::string_view script = "", platform::PcConfig config = {});

// Enters the 16-colour mode through the drivers and fonts the toolkit registers at its
// start-up, without Init's text and palette.
void EnterGraphics();
// StartTestPc, then EnterGraphics.
void StartGraphics();

// A fresh empty host folder for a test's files, removed when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to the file at `relative` (folders made as needed).
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// While it lives, a call that waits longer than `seconds` is interrupted (it fails
// with EINTR) instead of hanging the test: for tests of what must never wait.
class AlarmGuard {
 public:
  explicit AlarmGuard(unsigned seconds);
  ~AlarmGuard();
  AlarmGuard(const AlarmGuard&) = delete;
  AlarmGuard& operator=(const AlarmGuard&) = delete;

 private:
  struct sigaction old_ {};
};

// The colour number at (x, y) of the framebuffer.
int PixelAt(int x, int y);
// The whole framebuffer.
std::vector<std::uint8_t> Screen();
// The colour numbers of a rectangle (corners included), row by row.
std::vector<int> Area(int x1, int y1, int x2, int y2);
// How many pixels of a rectangle (corners included) have `colour`.
int CountColour(int x1, int y1, int x2, int y2, int colour);

}  // namespace korvant_test
