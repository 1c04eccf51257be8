// The graphics library's own state, shared by its drawing files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"
#include "platform/pc.h"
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

// A row of a stroked glyph's pixels, from the glyph's origin on the screen.
struct GlyphRun {
  std::int16_t x, y, length;
};

// A stroked glyph's pixels at one size, direction and place within a pixel: its runs
// in StrokeGlyphs::runs and the box they lie in. Made when the glyph is first drawn.
struct GlyphPixels {
  bool made = false;
  std::uint32_t first = 0, count = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A stroked font at one size and direction, drawn as pixels: its strokes are short
// lines, each costing more to set up than to draw. A glyph starts at one of 16
// sixteenths of a pixel, and each start has pixels of its own.
struct StrokeGlyphs {
  std::vector<GlyphRun> runs;
  std::array<std::array<GlyphPixels, 256>, 16> glyphs;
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
  // Each stroked font's glyphs at each text scale and direction it has been drawn in.
  std::map<std::tuple<const StrokeFontData*, int, bool>, StrokeGlyphs> strokeGlyphs;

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

// The library's one state; inline with the two below, which every drawing call makes.
inline GraphState graphState;
inline GraphState& State() {
  return graphState;
}

// The adapter that the library draws on; only valid while graphics is active.
inline platform::Vga& Screen() {
  return platform::ThePc().vga;
}

// Sets the error code and answers whether graphics is active (grNoInitGraph if not).
inline bool RequireGraphics() {
  if (graphState.active) return true;
  graphState.error = grNoInitGraph;
  return false;
}

// The colour as it reaches the pixels of the current mode.
std::uint8_t ColourBits(int colour);

// The screen as the drawing loops write it, taken once a drawing call: a byte a pixel,
// rows `width` apart, of which the mode uses `allBits`.
struct Surface {
  std::uint8_t* pixels;
  int width, height;
  std::uint8_t allBits;

  bool Contains(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height);
  }
  std::uint8_t& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

inline Surface SurfaceOf(platform::Vga& vga) {
  const bool linear = vga.Mode() == platform::VideoMode::Linear256;
  return {vga.Pixels().data(), vga.Width(), vga.Height(),
          static_cast<std::uint8_t>(linear ? 0xFF : 0x0F)};
}
// The screen of the current mode; only valid while graphics is active.
inline Surface Target() {
  return SurfaceOf(Screen());
}

// A clipped pixel write in the given write mode.
inline void Plot(const Surface& screen, int x, int y, std::uint8_t colour, int writeMode) {
  if (!screen.Contains(x, y)) return;
  std::uint8_t& p = screen.At(x, y);
  p = writeMode == kXorPut ? static_cast<std::uint8_t>(p ^ colour) : colour;
}

// How a line puts its pixels: the pattern's highest bit is the first pixel.
struct Pen {
  std::uint8_t colour;
  std::uint16_t pattern;
  int writeMode;
};

// A Bresenham line, clipped to the screen once before it is drawn. `last` false leaves
// out the end point, so joined segments touch each pixel once.
void RasterLine(const Surface& screen, int x1, int y1, int x2, int y2, const Pen& pen, bool last);

}  // namespace graph
