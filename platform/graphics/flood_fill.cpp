// Flood fill bounded by a border colour.
#include <cstring>
#include <vector>

#include "platform/graphics/graph_state.h"

namespace graph {

// Scanline fill: every pixel connected to the seed through pixels that are not the
// border colour takes the fill colour. A seed on the border colour fills nothing.
// Visited pixels are marked apart from the screen, so a fill colour that already
// appears inside the area cannot make the fill run forever.
void FloodFill(int x, int y, int border) {
  if (!RequireGraphics()) return;
  platform::Vga& vga = Screen();
  const int width = vga.Width(), height = vga.Height();
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const std::uint8_t borderBits = ColourBits(border);
  std::uint8_t* pixels = vga.Pixels().data();
  auto at = [width](int px, int py) { return static_cast<std::size_t>(py) * width + px; };
  if (pixels[at(x, y)] == borderBits) return;

  const GraphState& s = State();
  const std::uint8_t fill = s.fillPattern == kEmptyFill ? 0 : ColourBits(s.fillColour);
  std::vector<std::uint8_t> done(static_cast<std::size_t>(width) * height, 0);
  auto open = [&](int px, int py) {
    const std::size_t i = at(px, py);
    return !done[i] && pixels[i] != borderBits;
  };

  struct Seed {
    int x, y;
  };
  std::vector<Seed> seeds{{x, y}};
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    if (!open(seed.x, seed.y)) continue;
    int left = seed.x, right = seed.x;
    while (left > 0 && open(left - 1, seed.y)) --left;
    while (right < width - 1 && open(right + 1, seed.y)) ++right;
    std::memset(&pixels[at(left, seed.y)], fill, static_cast<std::size_t>(right - left + 1));
    std::memset(&done[at(left, seed.y)], 1, static_cast<std::size_t>(right - left + 1));
    for (const int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= height) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool o = open(px, ny);
        if (o && !inRun) seeds.push_back({px, ny});
        inRun = o;
      }
    }
  }
  vga.Touch();
}

}  // namespace graph
