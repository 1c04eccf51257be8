// Screen images: a header of width and height (16 bits each), then a byte a pixel.
#include <algorithm>
#include <cstring>

#include "platform/graphics/graph_state.h"

namespace graph {
namespace {

constexpr std::uint32_t kHeader = 4;

struct Box {
  int x1, y1, x2, y2;
};

Box Normalised(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::uint8_t Combine(std::uint8_t screen, std::uint8_t image, int op, std::uint8_t allBits) {
  switch (op) {
    case kXorPut:
      return screen ^ image;
    case kOrPut:
      return screen | image;
    case kAndPut:
      return screen & image;
    case kNotPut:
      return static_cast<std::uint8_t>(~image & allBits);
    default:
      return image;
  }
}

}  // namespace

std::uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  const Box b = Normalised(x1, y1, x2, y2);
  return kHeader + static_cast<std::uint32_t>(b.x2 - b.x1 + 1) * (b.y2 - b.y1 + 1);
}

// Pixels of the rectangle off the screen are kept as 0.
void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
  if (!RequireGraphics()) return;
  const Box b = Normalised(x1, y1, x2, y2);
  const int w = b.x2 - b.x1 + 1, h = b.y2 - b.y1 + 1;
  auto* out = static_cast<std::uint8_t*>(buffer);
  out[0] = static_cast<std::uint8_t>(w), out[1] = static_cast<std::uint8_t>(w >> 8);
  out[2] = static_cast<std::uint8_t>(h), out[3] = static_cast<std::uint8_t>(h >> 8);
  std::uint8_t* rows = out + kHeader;
  const platform::Vga& vga = Screen();
  const int left = std::max(b.x1, 0), right = std::min(b.x2, vga.Width() - 1);
  for (int y = b.y1; y <= b.y2; ++y) {
    std::uint8_t* row = rows + static_cast<std::size_t>(y - b.y1) * w;
    if (y < 0 || y >= vga.Height() || left > right) {
      std::memset(row, 0, static_cast<std::size_t>(w));
      continue;
    }
    std::memset(row, 0, static_cast<std::size_t>(left - b.x1));
    std::memcpy(row + (left - b.x1),
                &vga.Pixels()[static_cast<std::size_t>(y) * vga.Width() + left],
                static_cast<std::size_t>(right - left + 1));
    std::memset(row + (right - b.x1 + 1), 0, static_cast<std::size_t>(b.x2 - right));
  }
}

void PutImage(int x, int y, const void* buffer, int op) {
  if (!RequireGraphics()) return;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  const int w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
  const std::uint8_t* rows = in + kHeader;
  platform::Vga& vga = Screen();
  const int left = std::max(x, 0), right = std::min(x + w - 1, vga.Width() - 1);
  const auto allBits = static_cast<std::uint8_t>(GetMaxColor());
  for (int row = 0; row < h && left <= right; ++row) {
    const int sy = y + row;
    if (sy < 0 || sy >= vga.Height()) continue;
    const std::uint8_t* src = rows + static_cast<std::size_t>(row) * w + (left - x);
    std::uint8_t* dst = &vga.Pixels()[static_cast<std::size_t>(sy) * vga.Width() + left];
    const auto n = static_cast<std::size_t>(right - left + 1);
    if (op == kCopyPut) {
      std::memcpy(dst, src, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) dst[i] = Combine(dst[i], src[i], op, allBits);
    }
  }
  vga.Touch();
}

}  // namespace graph
