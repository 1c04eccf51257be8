// Flood fill bounded by a border colour.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/graphics/graph_state.h"

namespace graph {
namespace {

// Marks one row: 1 where the pixel has the border colour, 0 elsewhere. Sixteen
// pixels at a time, a shape the compiler turns into vector compares.
void MarkBorder(const std::uint8_t* pixels, std::uint8_t* blocked, std::size_t width,
                std::uint8_t border) {
  constexpr std::size_t kStep = 16;
  std::size_t x = 0;
  for (; x + kStep <= width; x += kStep) {
    std::uint8_t marks[kStep];
    for (std::size_t k = 0; k < kStep; ++k) marks[k] = pixels[x + k] == border;
    std::memcpy(blocked + x, marks, kStep);
  }
  for (; x < width; ++x) blocked[x] = pixels[x] == border;
}

// Where `byte` first occurs in [from, to), or `to`.
std::size_t Find(const std::uint8_t* row, std::size_t from, std::size_t to, std::uint8_t byte) {
  const void* hit = std::memchr(row + from, byte, to - from);
  return hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - row) : to;
}

// Where the first byte other than `byte` is in [from, to), or `to`; eight at a time.
std::size_t FindOther(const std::uint8_t* row, std::size_t from, std::size_t to,
                      std::uint8_t byte) {
  const std::uint64_t pattern = 0x0101010101010101ull * byte;
  for (; from + 8 <= to; from += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, row + from, sizeof word);
    if (word != pattern) break;
  }
  while (from < to && row[from] == byte) ++from;
  return from;
}

}  // namespace

// One run of pixels to fill, [left, end) of a row, and the run it was found from,
// whose row needs no second look under that run.
struct Span {
  std::size_t left, end;
  int row;
  std::size_t parentLeft, parentEnd;
  int parentRow;
};

// Scanline fill: every pixel connected to the seed through pixels that are not the
// border colour takes the fill colour. A seed on the border colour fills nothing.
// A pixel is closed once it has the border colour or has been filled. When the fill
// colour is the border colour (as the editor fills) the screen itself tells which
// pixels are closed; otherwise they are marked apart from the screen, so a fill colour
// that already appears inside the area cannot make the fill run forever, a row at a
// time when the fill first reaches it, so a small fill costs little. A run is whole
// when it is found, so when its turn comes it is either still open or already filled.
void FloodFill(int x, int y, int border) {
  if (!RequireGraphics()) return;
  platform::Vga& vga = Screen();
  const std::size_t width = static_cast<std::size_t>(vga.Width());
  const int height = vga.Height();
  if (x < 0 || y < 0 || x >= vga.Width() || y >= height) return;
  GraphState& s = State();
  const std::uint8_t borderBits = ColourBits(border);
  const std::uint8_t fill = s.fillPattern == kEmptyFill ? 0 : ColourBits(s.fillColour);
  std::uint8_t* pixels = vga.Pixels().data();

  const bool apart = fill != borderBits;
  if (apart) s.fillBlocked.resize(width * height);
  std::uint8_t* const closedRows = apart ? s.fillBlocked.data() : pixels;
  const std::uint8_t closed = apart ? 1 : borderBits;
  std::vector<std::uint8_t> marked(apart ? height : 0, 0);
  auto blockedRow = [&](int row) {
    std::uint8_t* blocked = closedRows + row * width;
    if (apart && !marked[row]) {
      MarkBorder(pixels + row * width, blocked, width, borderBits);
      marked[row] = 1;
    }
    return blocked;
  };
  // The whole open run through `open`, which lies in [from, ...).
  auto runAt = [&](const std::uint8_t* blocked, std::size_t from, std::size_t open) {
    std::size_t left = open;
    if (open == from) {
      const void* before = memrchr(blocked, closed, open);
      left = before
                 ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(before) - blocked) + 1
                 : 0;
    }
    return std::pair{left, Find(blocked, open, width, closed)};
  };

  const std::uint8_t* first = blockedRow(y);
  if (first[x] == closed) return;
  const auto [firstLeft, firstEnd] = runAt(first, static_cast<std::size_t>(x), x);
  std::vector<Span> spans{{firstLeft, firstEnd, y, 0, 0, -1}};
  while (!spans.empty()) {
    const Span span = spans.back();
    spans.pop_back();
    std::uint8_t* blocked = blockedRow(span.row);
    if (blocked[span.left] == closed) continue;
    std::memset(pixels + span.row * width + span.left, fill, span.end - span.left);
    if (apart) std::memset(blocked + span.left, 1, span.end - span.left);
    auto look = [&](int row, std::size_t from, std::size_t to) {
      const std::uint8_t* next = blockedRow(row);
      for (std::size_t open = FindOther(next, from, to, closed); open < to;) {
        const auto [left, end] = runAt(next, from, open);
        spans.push_back({left, end, row, span.left, span.end, span.row});
        open = end < to ? FindOther(next, end, to, closed) : to;
      }
    };
    for (const int row : {span.row - 1, span.row + 1}) {
      if (row < 0 || row >= height) continue;
      if (row == span.parentRow) {
        look(row, span.left, std::max(span.left, span.parentLeft));
        look(row, std::min(span.end, span.parentEnd), span.end);
      } else {
        look(row, span.left, span.end);
      }
    }
  }
  vga.Touch();
}

}  // namespace graph
