// The graphics library's own state, shared by its drawing files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"
#include "platform/video/vga.h"

namespace graph {

struct UserDriver {
  std::string name;
  const LinkedImage* image = nullptr;  // set when registered
};

struct UserFont {
  std::string name;
  const StrokeFontData* data = nullptr;  // set when registered
};

struct GraphState {
  static constexpr int kFirstUserDriver = 10;
  static constexpr int kFirstUserFont = 11;
  static constexpr int kMaxUserEntries = 10;

  int error = grOk;
  bool active = false;
  bool vgaRegistered = false;
  const StrokeFontData* smallFont = nullptr;
  std::vector<UserDriver> userDrivers;
  std::vector<UserFont> userFonts;
  std::vector<std::uint8_t> fillBlocked;  // flood fill scratch: the pixels it may not enter

  int colour = 15;
  int fillPattern = kSolidFill;
  int fillColour = 15;
  int lineStyle = kSolidLn;
  std::uint16_t linePattern = 0xFFFF;
  int writeMode = kCopyPut;
  int x = 0, y = 0;  // the current position

  int font = kDefaultFont;
  int direction = kHorizDir;
  int size = 1;
  int horizontal = kLeftText;
  int vertical = kTopText;

  // Resets what a mode set resets: colours, styles, position and text settings.
  void ResetDrawing(int maxColour);
};

GraphState& State();

// The adapter that the library draws on; only valid while graphics is active.
platform::Vga& Screen();

// Sets the error code and answers whether graphics is active (grNoInitGraph if not).
bool RequireGraphics();

// The colour as it reaches the pixels of the current mode.
std::uint8_t ColourBits(int colour);

// A clipped pixel write in the given write mode.
void Plot(int x, int y, std::uint8_t colour, int writeMode);

// A Bresenham line, clipped. The pattern's highest bit is the first pixel; `last`
// false leaves out the end point, so joined segments touch each pixel once.
void RasterLine(int x1, int y1, int x2, int y2, std::uint8_t colour, std::uint16_t pattern,
                int writeMode, bool last);

}  // namespace graph
