/*
 * Renders drawings with the editor's own code, run without a display, and hands back screen
 * pixels, palettes or traced shapes. The constructor starts the PC and the desktop, Load replaces
 * the drawing, and DrawFrame or TraceFrame then clears the screen, goes to a frame and copies the
 * result out. Tracing draws point by point and compares the screen before and after to learn what
 * each point painted. All methods work on the same screen, settings and editor globals, so calls
 * must not overlap.
 */
#include "tools/export/editor_canvas.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"
#include "platform/pc_config.h"
#include "platform/services.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/settings.h"
#include "toolkit/graphics/graphics.h"

#include "animator/model/drawing.h"
#include "animator/render/render.h"
#include "animator/screen/editor_screen.h"

namespace korvant_export {
namespace {

namespace kv = korvant;

Palette ScreenPalette(int colours) {
  const auto screen = platform::ScreenColours();
  // `colours` must not exceed the number of entries the screen has, since the copy runs that far
  // unchecked.
  return Palette(screen.begin(), screen.begin() + colours);
}

}  // namespace

EditorCanvas::EditorCanvas() {
  platform::PcConfig config;
  config.sound = false;
  // Every drawing a file can hold fits, so nothing is dropped as "Out of memory".
  config.heapBytes = ~std::uint64_t{0} >> 1;
  // Headless, the toolkit's start-up lines are kept, not printed: they are not ours.
  animator::StartHeadlessEditor(config);
  kv::settings.soundOn = false;
  desk_ = std::make_unique<kv::Desktop>();
  desk_->Init();
  kv::HideMouse(desk_->regs);
  animator::InitDrawing(*desk_);
  animator::editor.showPoints = false;
}

EditorCanvas::~EditorCanvas() {
  // The frames are deleted while the desktop this call needs still exists, and the PC stops last.
  animator::DeleteFrame(0, *desk_);
  desk_.reset();
  platform::StopPc();
}

Palette EditorCanvas::DrawingPalette(int scheme) {
  kv::settings.paletteScheme = static_cast<std::uint8_t>(scheme);
  desk_->ApplyPalette();
  return ScreenPalette(16);
}

Palette EditorCanvas::AnimationPalette(int scheme) {
  kv::settings.paletteScheme = static_cast<std::uint8_t>(scheme);
  animator::SetGraphMode(animator::screen.renderDriver, kv::gr::kSvga320x200, *desk_);
  animator::ApplyRenderPalette(*desk_);
  // Copied out before the switch back to the editor's mode, because these 256 colours belong to
  // the render mode.
  Palette palette = ScreenPalette(256);
  animator::SetGraphMode(kv::gr::kVgaDriver, kv::gr::kVgaHiMode, *desk_);
  kv::HideMouse(desk_->regs);
  return palette;
}

void EditorCanvas::Load(const std::vector<DrawingFrame>& frames) {
  animator::DeleteFrame(0, *desk_);
  // Drawing on each add is off while the frames are filled in. The inner block ends `bulk` before
  // it is switched on again.
  animator::editor.drawOnAdd = false;
  {
    const animator::BulkAdd bulk;
    for (const DrawingFrame& frame : frames) {
      animator::NewFrame(*desk_);
      for (const DrawingPoint& p : frame) {
        animator::AddPoint(p.x, p.y, p.colour, p.kind, *desk_);
      }
    }
  }
  animator::editor.drawOnAdd = true;
}

void EditorCanvas::Clear() {
  kv::gr::SetFillStyle(kv::gr::kSolidFill, 0);
  kv::gr::Bar(0, 0, kWidth - 1, kHeight - 1);
}

std::vector<std::uint8_t> EditorCanvas::DrawFrame(int n) {
  Clear();
  animator::GoToFrame(static_cast<std::int16_t>(n));
  animator::DrawPointsFrom(1, *desk_);
  const auto pixels = platform::ScreenPixels();
  // The screen view is live and changes with the next drawing, so the caller gets a copy.
  return {pixels.begin(), pixels.end()};
}

std::vector<std::uint8_t> EditorCanvas::TraceFrame(int n, FrameShapes& shapes) {
  Clear();
  animator::GoToFrame(static_cast<std::int16_t>(n));
  shapes.clear();
  TracePoints(shapes);
  const auto pixels = platform::ScreenPixels();
  return {pixels.begin(), pixels.end()};
}

namespace {

// The pixels of `screen` that differ from `before`, as a fill cut to the pixels it
// paints; false when none differ.
bool Changed(std::span<const std::uint8_t> screen, std::span<const std::uint8_t> before,
             Shape& shape) {
  constexpr int kWidth = EditorCanvas::kWidth, kHeight = EditorCanvas::kHeight;
  // The box starts inside out, so the first differing pixel sets all four sides, and x1 stays -1
  // when there is none. Changes at (10,5) and (12,7) give left 10, top 5 and a 3 by 3 mask whose
  // last byte, 2 * 3 + 2 = 8, stands for (12,7).
  int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < kHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kWidth;
    for (int x = 0; x < kWidth; ++x) {
      if (screen[row + x] == before[row + x]) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return false;
  shape.left = x0, shape.top = y0, shape.width = x1 - x0 + 1, shape.height = y1 - y0 + 1;
  shape.mask.assign(static_cast<std::size_t>(shape.width) * shape.height, 0);
  for (int y = y0; y <= y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kWidth;
    for (int x = x0; x <= x1; ++x) {
      shape.mask[static_cast<std::size_t>(y - y0) * shape.width + (x - x0)] =
          screen[row + x] != before[row + x];
    }
  }
  return true;
}

}  // namespace

// Finds a line's pixels by saving those near its course, drawing it in XOR and seeing which
// changed. The second XOR drawing restores the screen, so the caller still has to draw the line
// for real.
bool EditorCanvas::TraceLine(const animator::PointNode& p, const animator::PointNode& q,
                             Shape& shape) {
  // A line's pixel on each step along its longer side lies within one pixel of the
  // exact line: those pixels are all that are looked at.
  const bool down = std::abs(q.y - p.y) > std::abs(q.x - p.x);
  const int from = down ? p.y : p.x, to = down ? q.y : q.x;
  const int across = down ? p.x : p.y, acrossTo = down ? q.x : q.y;
  // Only the part on the screen is walked: from -5 to 20 starts at 0. The exact position below
  // still uses the unclipped ends, which keeps the slope.
  const int first = std::max(std::min(from, to), 0);
  const int last = std::min(std::max(from, to), (down ? kHeight : kWidth) - 1);
  auto screen = platform::ScreenPixels();
  near_.clear();
  for (int at = first; at <= last; ++at) {
    // The ends are equal only when both points coincide, as this is the longer side; the test
    // avoids dividing by zero. From (0,0) to (10,4), step 5 gives 2, so rows 1 to 3 are saved.
    const double exact =
        from == to ? across
                   : across + static_cast<double>(at - from) * (acrossTo - across) / (to - from);
    const int middle = static_cast<int>(std::lround(exact));
    for (int side = middle - 1; side <= middle + 1; ++side) {
      const int x = down ? side : at, y = down ? at : side;
      if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
      const std::size_t index = static_cast<std::size_t>(y) * kWidth + x;
      near_.emplace_back(index, screen[index]);
    }
  }
  kv::gr::SetWriteMode(kv::gr::kXorPut);
  // XOR with a colour other than 0 changes a pixel whatever it held, so parts of the line lying
  // over its own colour are found too.
  kv::gr::SetColor(kv::gr::GetMaxColor());
  kv::gr::Line(p.x, p.y, q.x, q.y);
  shape.runs.clear();
  int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
  for (const auto& [index, was] : near_) {
    if (screen[index] == was) continue;
    const int x = static_cast<int>(index % kWidth), y = static_cast<int>(index / kWidth);
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    // The pixels come in order along the longer side: one next to the last run's end
    // lengthens it.
    PixelRun* run = shape.runs.empty() ? nullptr : &shape.runs.back();
    if (run != nullptr && (down ? run->x == x && run->y + run->length == y
                                : run->y == y && run->x + run->length == x)) {
      ++run->length;
    } else {
      // Pixels (0,0), (1,0), (2,1), (3,1) make two runs of length 2, the second begun by the
      // change of row.
      shape.runs.push_back({x, y, 1, down});
    }
  }
  kv::gr::Line(p.x, p.y, q.x, q.y);  // drawn in XOR again, the screen is as it was
  kv::gr::SetWriteMode(kv::gr::kCopyPut);
  if (x1 < 0) return false;
  shape.left = x0, shape.top = y0, shape.width = x1 - x0 + 1, shape.height = y1 - y0 + 1;
  return true;
}

void EditorCanvas::TracePoints(FrameShapes& shapes) {
  using animator::editor;
  auto screen = platform::ScreenPixels();
  for (const animator::PointNode* p = editor.currentFrame->first; p; p = p->next) {
    // DrawPoint is given only the desktop, so the point to draw is passed through the editor's
    // current point.
    editor.currentPoint = const_cast<animator::PointNode*>(p);
    Shape shape{Shape::Kind::Pixel, 0, p->x, p->y, 1, 1, {}, {}};
    bool painted = false;
    if (p->kind == animator::KindFill) {
      // A fill can spread anywhere, so the whole screen is kept for comparison.
      before_.assign(screen.begin(), screen.end());
      animator::DrawPoint(*desk_);
      shape.kind = Shape::Kind::Fill;
      painted = Changed(screen, before_, shape);
    } else if (p->kind == animator::KindLine && p->next) {
      shape.kind = Shape::Kind::Line;
      painted = TraceLine(*p, *p->next, shape);
      // Drawn only after tracing, which needs the screen untouched. Later points are then compared
      // with the real picture, and the colour read below is the line's own, not the XOR result.
      animator::DrawPoint(*desk_);
    } else if (p->x >= 0 && p->y >= 0 && p->x < kWidth && p->y < kHeight) {
      // A point over its own colour, as a polyline's last point is, changes nothing.
      const std::uint8_t was = screen[static_cast<std::size_t>(p->y) * kWidth + p->x];
      animator::DrawPoint(*desk_);
      painted = screen[static_cast<std::size_t>(p->y) * kWidth + p->x] != was;
    } else {
      // A point off the screen is still drawn but leaves `painted` false, so it adds no shape.
      animator::DrawPoint(*desk_);
    }
    if (!painted) continue;
    // The corner of a line's box need not lie on the line, as with one rising to the right, so the
    // colour is read where its first run starts.
    const int x = shape.kind == Shape::Kind::Line ? shape.runs[0].x : shape.left;
    const int y = shape.kind == Shape::Kind::Line ? shape.runs[0].y : shape.top;
    if (shape.kind == Shape::Kind::Fill) {
      // A fill's corner may be unpainted too, so the first set mask byte is used. Changed returned
      // true, so there is one; with width 3, index 4 means row 1, column 1 of the box.
      const auto found = std::find(shape.mask.begin(), shape.mask.end(), 1);
      const auto i = static_cast<int>(found - shape.mask.begin());
      shape.colour = screen[static_cast<std::size_t>(shape.top + i / shape.width) * kWidth +
                            shape.left + i % shape.width];
    } else {
      shape.colour = screen[static_cast<std::size_t>(y) * kWidth + x];
    }
    shapes.push_back(std::move(shape));
  }
}

}  // namespace korvant_export
