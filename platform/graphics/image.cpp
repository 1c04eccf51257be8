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

// Lets callers give the corners in either order; the code below relies on x1 <= x2 and y1 <= y2.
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
      // Inverting a byte also sets the bits that a 16-colour mode does not use, so they are masked
      // off: image 5 becomes 0xFA, then 10.
      return static_cast<std::uint8_t>(~image & allBits);
    default:
      return image;
  }
}

}  // namespace

// Both corners count, so (0, 0) to (9, 9) needs 4 + 10 * 10 = 104 bytes.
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
  // Low byte first, as PutImage reads it: a width of 320 is stored as 0x40, 0x01.
  out[0] = static_cast<std::uint8_t>(w), out[1] = static_cast<std::uint8_t>(w >> 8);
  out[2] = static_cast<std::uint8_t>(h), out[3] = static_cast<std::uint8_t>(h >> 8);
  std::uint8_t* rows = out + kHeader;
  const platform::Vga& vga = Screen();
  const int left = std::max(b.x1, 0), right = std::min(b.x2, vga.Width() - 1);
  const int top = std::max(b.y1, 0), bottom = std::min(b.y2, vga.Height() - 1);
  const auto width = static_cast<std::size_t>(w);
  // With nothing on the screen, the row and column counts below could turn negative and become
  // huge sizes, so this case ends here.
  if (left > right || top > bottom) {
    std::memset(rows, 0, width * h);
    return;
  }
  // Blanks the rows above and below the screen. With y1 = -5, top is 0 and five rows are cleared.
  std::memset(rows, 0, width * (top - b.y1));
  std::memset(rows + width * (bottom - b.y1 + 1), 0, width * (b.y2 - bottom));
  const std::uint8_t* screen = vga.Pixels().data();
  const auto pitch = static_cast<std::size_t>(vga.Width());
  std::uint8_t* first = rows + width * (top - b.y1);
  // Whole rows of the screen are one block in both.
  if (b.x1 == 0 && b.x2 == vga.Width() - 1) {
    std::memcpy(first, screen + pitch * top, width * (bottom - top + 1));
    return;
  }
  for (int y = top; y <= bottom; ++y) {
    std::uint8_t* row = first + width * (y - top);
    // Each row is zeros, screen pixels, zeros. For x1 = -3 and x2 = 6, three zeros come before
    // seven pixels copied from column 0.
    std::memset(row, 0, static_cast<std::size_t>(left - b.x1));
    std::memcpy(row + (left - b.x1), screen + pitch * y + left,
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
  const int top = std::max(y, 0), bottom = std::min(y + h - 1, vga.Height() - 1);
  // Whole rows of the screen are one block in both.
  if (op == kCopyPut && x == 0 && w == vga.Width() && top <= bottom) {
    std::memcpy(&vga.Pixels()[static_cast<std::size_t>(top) * vga.Width()],
                rows + static_cast<std::size_t>(top - y) * w,
                static_cast<std::size_t>(w) * (bottom - top + 1));
    vga.Touch();
    return;
  }
  // An image wholly off to one side has left > right and draws nothing, so n is at least 1 inside.
  for (int row = 0; row < h && left <= right; ++row) {
    const int sy = y + row;
    if (sy < 0 || sy >= vga.Height()) continue;
    // Skips the columns cut off at the left: x = -3 starts at the fourth pixel of the row.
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
