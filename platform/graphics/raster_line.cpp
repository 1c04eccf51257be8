// Lines: Bresenham's walk, clipped to the screen before a pixel is drawn.
//
// The walk takes one step a pixel along the major axis (the longer of the two); the
// minor coordinate after i steps is floor((2 i m + M) / 2M) for a line M long and m
// across. That closed form gives the first and last steps on the screen, so a line
// reaching far off the screen costs what its visible part costs, and the walk from
// there needs no test a pixel. The pattern still counts from the line's start.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/graph_state.h"

namespace graph {
namespace {

std::int64_t FloorDiv(std::int64_t p, std::int64_t q) {  // q > 0
  return p >= 0 ? p / q : -((-p + q - 1) / q);
}
std::int64_t CeilDiv(std::int64_t p, std::int64_t q) {  // q > 0
  return -FloorDiv(-p, q);
}

// The steps of [first, last] kept to those where `start + sign * i` lies in [0, size).
void ClipMajor(std::int64_t start, int sign, int size, std::int64_t& first, std::int64_t& last) {
  if (sign > 0) {
    first = std::max(first, -start);
    last = std::min(last, size - 1 - start);
  } else {
    first = std::max(first, start - (size - 1));
    last = std::min(last, start);
  }
}

// The same for the minor coordinate, `start + sign * q(i)` with q(i) the minor steps
// taken after i major ones.
void ClipMinor(std::int64_t start, int sign, int size, std::int64_t m, std::int64_t major,
               std::int64_t& first, std::int64_t& last) {
  const std::int64_t low = sign > 0 ? -start : start - (size - 1);
  const std::int64_t high = sign > 0 ? size - 1 - start : start;
  if (high < 0 || (low > 0 && m == 0)) {
    last = first - 1;
    return;
  }
  // q(i) >= low from the step where 2 i m + M reaches 2 M low; q(i) <= high until it
  // reaches 2 M (high + 1).
  if (low > 0) first = std::max(first, CeilDiv(2 * major * low - major, 2 * m));
  if (m > 0) last = std::min(last, CeilDiv(2 * major * high + major, 2 * m) - 1);
}

struct Walk {
  std::uint8_t* pixels;
  std::ptrdiff_t at, majorStep, minorStep;
  std::int64_t first, last;
  std::int64_t error, rise, run;  // error in [0, run): a minor step when it reaches run
};

template <bool kXor, bool kPatterned>
void Draw(const Walk& w, std::uint8_t colour, std::uint16_t pattern) {
  std::ptrdiff_t at = w.at;
  std::int64_t error = w.error;
  for (std::int64_t i = w.first; i <= w.last; ++i) {
    if (!kPatterned || ((pattern >> (15 - (i & 15))) & 1)) {
      std::uint8_t& p = w.pixels[at];
      p = kXor ? static_cast<std::uint8_t>(p ^ colour) : colour;
    }
    at += w.majorStep;
    error += w.rise;
    if (error >= w.run) error -= w.run, at += w.minorStep;
  }
}

}  // namespace

void RasterLine(const Surface& screen, int x1, int y1, int x2, int y2, const Pen& pen, bool last) {
  const std::int64_t dx = std::abs(std::int64_t{x2} - x1), dy = std::abs(std::int64_t{y2} - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  std::int64_t first = 0, end = last ? major : major - 1;
  if (end < 0) return;
  if (!screen.Contains(x1, y1) || !screen.Contains(x2, y2)) {
    ClipMajor(xMajor ? x1 : y1, xMajor ? sx : sy, xMajor ? screen.width : screen.height, first,
              end);
    ClipMinor(xMajor ? y1 : x1, xMajor ? sy : sx, xMajor ? screen.height : screen.width, minor,
              major, first, end);
    if (first > end) return;
  }
  // The minor steps taken and the error at the first step drawn.
  std::int64_t q = 0, error = major;
  if (first > 0) {
    const std::int64_t numerator = 2 * first * minor + major;
    q = numerator / (2 * major);
    error = numerator % (2 * major);
  }
  const std::int64_t majorAt = (xMajor ? x1 : y1) + (xMajor ? sx : sy) * first;
  const std::int64_t minorAt = (xMajor ? y1 : x1) + (xMajor ? sy : sx) * q;
  const std::int64_t x = xMajor ? majorAt : minorAt, y = xMajor ? minorAt : majorAt;
  const std::ptrdiff_t width = screen.width;
  const Walk walk{screen.pixels,
                  static_cast<std::ptrdiff_t>(y * width + x),
                  xMajor ? sx : sy * width,
                  xMajor ? sy * width : sx,
                  first,
                  end,
                  error,
                  2 * minor,
                  std::max<std::int64_t>(2 * major, 1)};
  const bool patterned = pen.pattern != 0xFFFF, xorMode = pen.writeMode == kXorPut;
  if (!patterned && !xorMode && minor == 0 && xMajor) {
    std::memset(screen.pixels + walk.at + (sx > 0 ? 0 : first - end), pen.colour,
                static_cast<std::size_t>(end - first + 1));
  } else if (patterned) {
    xorMode ? Draw<true, true>(walk, pen.colour, pen.pattern)
            : Draw<false, true>(walk, pen.colour, pen.pattern);
  } else {
    xorMode ? Draw<true, false>(walk, pen.colour, pen.pattern)
            : Draw<false, false>(walk, pen.colour, pen.pattern);
  }
}

}  // namespace graph
