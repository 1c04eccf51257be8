// The text file viewer: a modal window of 21 lines onto a file of any size. The file
// is never read whole; the viewer holds a window of at most 64000 bytes of it and
// reloads that window when scrolling runs past either end.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"
#include "toolkit/support/mouse.h"

namespace korvant {

class Desktop;

struct ViewerState {
  static constexpr std::int32_t kBufferSize = 64000;
  static constexpr std::size_t kLineCount = 21;
  static constexpr std::size_t kLineLength = 255;
  static constexpr std::uint8_t kLastColumn = 200;

  std::int16_t left = 0, top = 0;  // the window's corner, as last seen
  platform::DosFile viewFile;      // open for the viewer's whole life
  std::int32_t fileSize = 0;
  std::vector<std::uint8_t> buffer;  // kBufferSize bytes while the viewer is open
  std::int32_t bufLen = 0;           // valid bytes in buffer
  std::int32_t windowStart = 0;      // file offset of buffer[0]
  std::int32_t topPos = 0;           // offset in buffer of the top line
  std::array<std::string, kLineCount> lines;
  std::uint8_t column = 1;  // first character shown of each line, 1..kLastColumn
  bool quit = false;
};

// The viewer's state; after the viewer closes it keeps what was last shown (without
// the buffer).
extern ViewerState viewer;

// The pointer shown while the viewer reads the file: a diskette.
extern const CursorShape diskShape;

// Shows the file in a window (left, top)-(left + 500, top + 350) until its close box
// is pressed. A file that cannot be read gets a "Missing filename" box instead.
void ShowTextFile(int left, int top, std::string_view title, std::string_view fileName,
                  Desktop& desk);

// The lines on screen, cut from the valid bytes of the buffer starting at `topPos`:
// a line feed ends a line, carriage returns are dropped, a line keeps at most its
// first kLineLength characters, and lines past the end of `valid` are empty.
std::array<std::string, ViewerState::kLineCount> CutLines(std::span<const std::uint8_t> valid,
                                                          std::int32_t topPos);

}  // namespace korvant
