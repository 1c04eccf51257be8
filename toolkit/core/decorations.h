// The passive contents of a window: captions, relief lines, filled bars and stored
// screen images. Each is kept in the top window and drawn again when it moves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvant {

class Desktop;

struct Caption {
  static constexpr std::size_t kTextLength = 255;
  std::int16_t x, y;  // left end and vertical centre
  std::string text;   // with hot-letter markup
};

struct Line {
  std::int16_t x1, y1, x2, y2;
  std::uint8_t colour;
  std::uint8_t kind;  // 1 plain, 2 relief
  bool sunken;
};

struct Bar {
  std::int16_t x1, y1, x2, y2;
  std::uint8_t colour;
  std::uint8_t pattern;  // the graphics library's fill pattern, 1 solid
};

struct StoredImage {
  std::int16_t x, y;                  // top-left corner
  std::vector<std::uint8_t> picture;  // the graphics library's image buffer
  std::uint16_t size;
};

void DrawCaption(int x, int y, std::string_view text, Desktop& desk);
void AddLine3D(int x1, int y1, int x2, int y2, int colour, int kind, bool sunken, Desktop& desk);
void AddFrame(int x1, int y1, int x2, int y2, int colour, int kind, bool sunken, Desktop& desk);
void AddBar(int x1, int y1, int x2, int y2, int colour, int pattern, Desktop& desk);
void AddImage(int x1, int y1, int x2, int y2, Desktop& desk);

}  // namespace korvant
