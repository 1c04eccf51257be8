// The graphics library: the drawing operations the toolkit uses, over the VGA adapter.
//
// Drivers and fonts are linked into the program as images and registered before
// graphics starts. Two drivers: the 16-colour VGA driver (mode 2, 640 x 480) and the
// 256-colour driver (mode 0, 320 x 200). Three fonts: the 8 x 8 bitmap font (0), the
// small stroked font (2) and user fonts installed by name. Coordinates are pixels
// from the top left; both corners of a rectangle are included; everything is
// clipped to the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/video/vga.h"

namespace graph {

// Error codes, as GraphResult gives them.
enum : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grInvalidMode = -10,
  grError = -11,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
};

constexpr int kDetect = 0;
constexpr int kVgaDriver = 9;
constexpr int kVgaHiMode = 2;  // 640 x 480, 16 colours
constexpr int kSvga320x200 = 0;

constexpr int kDefaultFont = 0;
constexpr int kSmallFont = 2;
constexpr int kHorizDir = 0, kVertDir = 1;
constexpr int kLeftText = 0, kCenterText = 1, kRightText = 2;
constexpr int kBottomText = 0, kTopText = 2;
constexpr int kEmptyFill = 0, kSolidFill = 1;
constexpr int kSolidLn = 0, kDottedLn = 1, kCenterLn = 2, kDashedLn = 3, kUserBitLn = 4;
constexpr int kNormWidth = 1, kThickWidth = 3;
constexpr int kCopyPut = 0, kXorPut = 1, kOrPut = 2, kAndPut = 3, kNotPut = 4;

// A driver or font image linked into the program (platform/graphics/linked_images.h).
struct LinkedImage;

// Start-up and modes.
int InstallUserDriver(std::string_view name);
int RegisterDriver(const LinkedImage& image);
int InstallUserFont(std::string_view name);
int RegisterFont(const LinkedImage& image);
void InitGraph(int& driver, int& mode, std::string_view path);
void CloseGraph();
int GraphResult();  // the current error code; reading it resets it to grOk
std::string GraphErrorMsg(int code);
bool GraphicsActive();
int GetMaxX();
int GetMaxY();
int GetMaxColor();

// Drawing state.
void SetColor(int colour);
int GetColor();
void SetFillStyle(int pattern, int colour);
void SetLineStyle(int style, std::uint16_t pattern, int thickness);
void SetWriteMode(int mode);  // kCopyPut or kXorPut: lines and rectangles only

// Drawing.
void ClearDevice();
namespace detail {
void NoGraphics();  // sets grNoInitGraph
}  // namespace detail
// Inline, one test and one store: programs put whole drawings a pixel at a time.
inline void PutPixel(int x, int y, int colour) {
  const platform::DrawnScreen screen = platform::drawnScreen;
  if (static_cast<unsigned>(x) < static_cast<unsigned>(screen.width) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(screen.height)) {
    screen.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width) +
                  static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(colour & screen.allBits);
    screen.vga->Touch();
  } else if (screen.vga == nullptr) {
    detail::NoGraphics();
  }
}
int GetPixel(int x, int y);
void Line(int x1, int y1, int x2, int y2);
void MoveTo(int x, int y);
void LineTo(int x, int y);
void Rectangle(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);
void FillEllipse(int x, int y, int xRadius, int yRadius);

struct PointType {
  int x, y;
};
void DrawPoly(std::span<const PointType> points);
void FillPoly(std::span<const PointType> points);
void FloodFill(int x, int y, int border);

// Images: a 4-byte header (width, height) and a byte a pixel.
std::uint32_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* buffer);
void PutImage(int x, int y, const void* buffer, int op);

// Text.
void SetTextStyle(int font, int direction, int size);
void SetTextJustify(int horizontal, int vertical);
void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

// Starts the library afresh: nothing registered, not in graphics.
void ResetGraphics();

}  // namespace graph
