// The editor's own screen on a headless PC, for drawing frames the way the editor
// draws them and for reading the colours the editor and its animation player show.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "tools/export/input_files.h"

namespace korvant {
class Desktop;
}
namespace animator {
struct PointNode;
}

namespace korvant_export {

// 0xRRGGBB colours, a palette index each.
using Palette = std::vector<std::uint32_t>;

// Pixels side by side along a row, or down a column.
struct PixelRun {
  int x, y, length;
  bool down;
};

// What one point of a frame paints as the editor draws it: a line to the next point, a
// single pixel or a flood fill, each only where it lands on the screen.
struct Shape {
  enum class Kind : std::uint8_t { Line, Pixel, Fill };
  Kind kind;
  std::uint8_t colour;             // as it reaches the screen
  int left, top, width, height;    // around every pixel it paints
  std::vector<std::uint8_t> mask;  // a fill: width x height, 1 for each pixel it paints
  std::vector<PixelRun> runs;      // a line: its pixels, along its longer side
};
using FrameShapes = std::vector<Shape>;

// One at a time: it owns the PC while it lives.
class EditorCanvas {
 public:
  EditorCanvas();
  ~EditorCanvas();
  EditorCanvas(const EditorCanvas&) = delete;
  EditorCanvas& operator=(const EditorCanvas&) = delete;

  static constexpr int kWidth = 640, kHeight = 480;

  // The 16 colours of the editing screen with palette scheme `scheme` (1..8).
  Palette DrawingPalette(int scheme);
  // The 256 colours of the animation player with palette scheme `scheme`.
  Palette AnimationPalette(int scheme);

  // The editor's drawing becomes `frames`.
  void Load(const std::vector<DrawingFrame>& frames);
  // Frame `n` (from 1) as the editor draws it, without point markers, on colour 0: a
  // colour number a pixel, kWidth x kHeight.
  std::vector<std::uint8_t> DrawFrame(int n);
  // DrawFrame, also telling in `shapes` what each point painted, in drawing order.
  std::vector<std::uint8_t> TraceFrame(int n, FrameShapes& shapes);

 private:
  void Clear();
  // The points of the current frame drawn one by one, with what each painted.
  void TracePoints(FrameShapes& shapes);
  // The pixels a line from `p` to `q` paints, found by drawing it in XOR and again;
  // false when none are on the screen.
  bool TraceLine(const animator::PointNode& p, const animator::PointNode& q, Shape& shape);

  std::unique_ptr<korvant::Desktop> desk_;
  std::vector<std::uint8_t> before_;                        // the screen before a fill
  std::vector<std::pair<std::size_t, std::uint8_t>> near_;  // pixels next to a line, as were
};

}  // namespace korvant_export
