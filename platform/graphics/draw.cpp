// Drawing state, pixels, lines, rectangles, bars, ellipses and polygons.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/graph_state.h"

namespace graph {
namespace {

constexpr std::uint16_t kLinePatterns[] = {0xFFFF, 0xCCCC, 0xF8F8, 0xF0F0};

// Fills row y from x1 to x2 (in any order), clipped, in copy mode.
void Span(const Surface& screen, int y, int x1, int x2, std::uint8_t colour) {
  if (y < 0 || y >= screen.height) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, screen.width - 1);
  if (x1 > x2) return;
  std::memset(&screen.At(x1, y), colour, static_cast<std::size_t>(x2 - x1 + 1));
}

std::uint8_t FillBits() {
  const GraphState& s = State();
  return s.fillPattern == kEmptyFill ? 0 : ColourBits(s.fillColour);
}

// The current colour, line pattern and write mode.
Pen LinePen(const Surface& screen) {
  const GraphState& s = State();
  return {static_cast<std::uint8_t>(s.colour & screen.allBits), s.linePattern, s.writeMode};
}

void Outline(const Surface& screen, std::span<const PointType> points) {
  const Pen pen = LinePen(screen);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const bool closesHere = i + 2 == points.size() && points.front().x == points.back().x &&
                            points.front().y == points.back().y;
    RasterLine(screen, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, pen,
               !closesHere);
  }
  if (points.size() == 1) {
    RasterLine(screen, points[0].x, points[0].y, points[0].x, points[0].y, pen, true);
  }
}

}  // namespace

void SetColor(int colour) {
  State().colour = colour;
}
int GetColor() {
  return State().colour;
}

void SetFillStyle(int pattern, int colour) {
  GraphState& s = State();
  if (pattern != kEmptyFill && pattern != kSolidFill) {
    s.error = grError;
    return;
  }
  s.fillPattern = pattern;
  s.fillColour = colour;
}

void SetLineStyle(int style, std::uint16_t pattern, int /*thickness*/) {
  GraphState& s = State();
  if (style < kSolidLn || style > kUserBitLn) {
    s.error = grError;
    return;
  }
  s.lineStyle = style;
  s.linePattern = style == kUserBitLn ? pattern : kLinePatterns[style];
}

void SetWriteMode(int mode) {
  State().writeMode = mode == kXorPut ? kXorPut : kCopyPut;
}

void ClearDevice() {
  if (!RequireGraphics()) return;
  platform::Vga& vga = Screen();
  std::fill(vga.Pixels().begin(), vga.Pixels().end(), 0);
  State().x = State().y = 0;
  vga.Touch();
}

void detail::NoGraphics() {
  State().error = grNoInitGraph;
}

int GetPixel(int x, int y) {
  if (!RequireGraphics()) return 0;
  const Surface screen = Target();
  return screen.Contains(x, y) ? screen.At(x, y) : 0;
}

void Line(int x1, int y1, int x2, int y2) {
  if (!RequireGraphics()) return;
  const Surface screen = Target();
  RasterLine(screen, x1, y1, x2, y2, LinePen(screen), true);
  Screen().Touch();
}

void MoveTo(int x, int y) {
  State().x = x, State().y = y;
}

void LineTo(int x, int y) {
  Line(State().x, State().y, x, y);
  MoveTo(x, y);
}

// Four runs: the top and bottom rows whole, the sides between them.
void Rectangle(int x1, int y1, int x2, int y2) {
  if (!RequireGraphics()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const Surface screen = Target();
  const Pen pen = LinePen(screen);
  RasterLine(screen, x1, y1, x2, y1, pen, true);
  if (y2 > y1) RasterLine(screen, x1, y2, x2, y2, pen, true);
  if (y2 - y1 > 1) {
    RasterLine(screen, x1, y1 + 1, x1, y2 - 1, pen, true);
    if (x2 > x1) RasterLine(screen, x2, y1 + 1, x2, y2 - 1, pen, true);
  }
  Screen().Touch();
}

void Bar(int x1, int y1, int x2, int y2) {
  if (!RequireGraphics()) return;
  if (y1 > y2) std::swap(y1, y2);
  const std::uint8_t colour = FillBits();
  const Surface screen = Target();
  const int top = std::max(y1, 0), bottom = std::min(y2, screen.height - 1);
  for (int y = top; y <= bottom; ++y) Span(screen, y, x1, x2, colour);
  Screen().Touch();
}

// Midpoint ellipse: the spans of the interior in the fill colour, then the outline
// in the current colour.
void FillEllipse(int cx, int cy, int rx, int ry) {
  if (!RequireGraphics()) return;
  rx = std::abs(rx), ry = std::abs(ry);
  // For each row offset dy, the half width of the ellipse there.
  std::vector<int> half(static_cast<std::size_t>(ry) + 1, 0);
  const double a2 = double(rx) * rx, b2 = double(ry) * ry;
  for (int dy = 0; dy <= ry; ++dy) {
    const double t = ry == 0 ? 1.0 : 1.0 - double(dy) * dy / b2;
    half[dy] = static_cast<int>(std::sqrt(std::max(0.0, t) * a2) + 0.5);
  }
  const std::uint8_t fill = FillBits();
  const Surface screen = Target();
  for (int dy = 0; dy <= ry; ++dy) {
    Span(screen, cy - dy, cx - half[dy], cx + half[dy], fill);
    Span(screen, cy + dy, cx - half[dy], cx + half[dy], fill);
  }
  // The outline: each row's end pixels, and the runs joining a row to the next so
  // that the curve has no gaps where it runs flat.
  const std::uint8_t colour = ColourBits(State().colour);
  for (int dy = 0; dy <= ry; ++dy) {
    const int inner = dy < ry ? half[dy + 1] + 1 : -half[dy];
    const int from = std::min(inner, half[dy]);
    for (int sign : {-1, 1}) {
      Span(screen, cy + sign * dy, cx + from, cx + half[dy], colour);
      Span(screen, cy + sign * dy, cx - half[dy], cx - from, colour);
    }
  }
  Screen().Touch();
}

void DrawPoly(std::span<const PointType> points) {
  if (!RequireGraphics()) return;
  Outline(Target(), points);
  Screen().Touch();
}

// Scan conversion at pixel centres with the even-odd rule, then the outline, so the
// edges themselves always belong to the shape.
void FillPoly(std::span<const PointType> points) {
  if (!RequireGraphics() || points.empty()) return;
  int top = points[0].y, bottom = points[0].y;
  for (const PointType& p : points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  const Surface screen = Target();
  top = std::max(top, 0);
  bottom = std::min(bottom, screen.height - 1);
  const std::uint8_t fill = FillBits();
  std::vector<int> crossings;
  for (int y = top; y <= bottom; ++y) {
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const PointType& a = points[i];
      const PointType& b = points[(i + 1) % points.size()];
      if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
        const double t = double(y - a.y) / (b.y - a.y);
        crossings.push_back(static_cast<int>(std::lround(a.x + t * (b.x - a.x))));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      Span(screen, y, crossings[i], crossings[i + 1], fill);
    }
  }
  const int mode = State().writeMode;
  State().writeMode = kCopyPut;
  Outline(screen, points);
  State().writeMode = mode;
  Screen().Touch();
}

}  // namespace graph
