// Text in the bitmap font and the stroked fonts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/bitmap_font.h"
#include "platform/graphics/graph_state.h"

namespace graph {
namespace {

// The stroked font that `font` names, or nullptr for the bitmap font.
const StrokeFontData* StrokeFont(int font) {
  const GraphState& s = State();
  if (font == kSmallFont) return s.smallFont;
  const int index = font - GraphState::kFirstUserFont;
  if (index >= 0 && index < static_cast<int>(s.userFonts.size())) {
    return s.userFonts[index].data;
  }
  return nullptr;
}

// Stroked fonts: size 0 draws as the natural size 4; font units are quarter pixels
// at size 4, so a size's units are sixteenths of a pixel, rounded to the nearest.
int StrokeScale() {
  return State().size == 0 ? 4 : State().size;
}
int Units(int units) {
  return (units * StrokeScale() + 8) >> 4;
}

// Glyph `code` of `font` at `scale`, started `phase` sixteenths of a pixel along:
// its strokes drawn into a scratch the size of their box and read back as runs. The
// pen starts at the glyph's origin.
void MakeGlyph(const StrokeFontData& font, int scale, bool vertical, int phase, int code,
               StrokeGlyphs& glyphs) {
  const StrokeGlyph& glyph = font.glyphs[static_cast<std::size_t>(code)];
  const std::span<const StrokeMove> moves = font.moves.subspan(glyph.first, glyph.count);
  std::vector<PointType> points;
  points.reserve(moves.size());
  int left = 0, top = 0, right = 0, bottom = 0;
  for (const StrokeMove& move : moves) {
    const int along = (phase + move.x * scale + 8) >> 4, across = Units(move.y);
    const PointType p = vertical ? PointType{across, -along} : PointType{along, across};
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    points.push_back(p);
  }
  const int width = right - left + 1, height = bottom - top + 1;
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(width * height));
  const Surface box{scratch.data(), width, height, 0xFF};
  const Pen pen{1, 0xFFFF, kCopyPut};
  PointType last{0, 0};
  for (std::size_t m = 0; m < moves.size(); ++m) {
    if (moves[m].draw) {
      RasterLine(box, last.x - left, last.y - top, points[m].x - left, points[m].y - top, pen,
                 true);
    }
    last = points[m];
  }
  GlyphPixels& pixels =
      glyphs.glyphs[static_cast<std::size_t>(phase)][static_cast<std::size_t>(code)];
  pixels = {true, static_cast<std::uint32_t>(glyphs.runs.size()), 0, left, top, right, bottom};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!box.At(x, y)) continue;
      const int start = x;
      while (x < width && box.At(x, y)) ++x;
      glyphs.runs.push_back({static_cast<std::int16_t>(start + left),
                             static_cast<std::int16_t>(y + top),
                             static_cast<std::int16_t>(x - start)});
    }
  }
  pixels.count = static_cast<std::uint32_t>(glyphs.runs.size()) - pixels.first;
}

// A glyph's runs with its origin at (x, y), each pixel tested only when its box
// reaches off the screen.
void DrawGlyph(const Surface& screen, const StrokeGlyphs& glyphs, const GlyphPixels& pixels, int x,
               int y, std::uint8_t colour) {
  const std::span<const GlyphRun> runs(glyphs.runs.data() + pixels.first, pixels.count);
  if (screen.Contains(x + pixels.left, y + pixels.top) &&
      screen.Contains(x + pixels.right, y + pixels.bottom)) {
    for (const GlyphRun& run : runs) {
      std::uint8_t* row = &screen.At(x + run.x, y + run.y);
      for (int i = 0; i < run.length; ++i) row[i] = colour;
    }
    return;
  }
  for (const GlyphRun& run : runs) {
    const int at = y + run.y;
    if (at < 0 || at >= screen.height) continue;
    const int end = std::min(x + run.x + run.length, screen.width);
    for (int px = std::max(x + run.x, 0); px < end; ++px) screen.At(px, at) = colour;
  }
}

int BitmapScale() {
  return State().size == 0 ? 1 : State().size;
}

int StrokeAdvance(const StrokeFontData& font, std::string_view text) {
  int units = 0;
  for (const char ch : text) units += font.glyphs[static_cast<std::uint8_t>(ch)].advance;
  return units;
}

// Where the text starts along its direction, and the top line of its glyphs across
// it, for the current justification.
struct Origin {
  int along, across;
};

Origin Justify(int along, int across, int width, int top, int centre, int bottom) {
  const GraphState& s = State();
  if (s.horizontal == kCenterText) along -= width / 2;
  if (s.horizontal == kRightText) along -= width;
  const int offset = s.vertical == kTopText ? top : s.vertical == kCenterText ? centre : bottom;
  return {along, across - offset};
}

// Calls put(along, across) for each pixel of a bitmap glyph drawn n times as large,
// from its top left corner.
template <typename Put>
void EachBitmapPixel(const BitmapGlyph& glyph, int n, Put put) {
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      if (!((glyph[row] >> (7 - col)) & 1)) continue;
      for (int py = 0; py < n; ++py) {
        for (int px = 0; px < n; ++px) put(col * n + px, row * n + py);
      }
    }
  }
}

void DrawBitmapText(const Surface& screen, int x, int y, std::string_view text,
                    std::uint8_t colour) {
  const GraphState& s = State();
  const bool vertical = s.direction == kVertDir;
  const int n = BitmapScale();
  const int width = 8 * n * static_cast<int>(text.size());
  // Vertical text runs upwards: its start is the bottom end.
  const Origin o = vertical ? Justify(-y, x, width, 0, 4 * n, 8 * n - 1)
                            : Justify(x, y, width, 0, 4 * n, 8 * n - 1);
  // Along the text and across it on the screen, as steps between pixels.
  const std::ptrdiff_t alongStep = vertical ? -screen.width : 1;
  const std::ptrdiff_t acrossStep = vertical ? 1 : screen.width;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const BitmapGlyph& glyph = kBitmapFont8x8[static_cast<std::uint8_t>(text[i])];
    const int along = o.along + static_cast<int>(i) * 8 * n, far = along + 8 * n - 1;
    const int acrossFar = o.across + 8 * n - 1;
    const bool inside = vertical
                            ? screen.Contains(o.across, -far) && screen.Contains(acrossFar, -along)
                            : screen.Contains(along, o.across) && screen.Contains(far, acrossFar);
    if (inside) {
      std::uint8_t* corner = vertical ? &screen.At(o.across, -along) : &screen.At(along, o.across);
      EachBitmapPixel(glyph, n,
                      [&](int a, int c) { corner[a * alongStep + c * acrossStep] = colour; });
    } else {
      EachBitmapPixel(glyph, n, [&](int a, int c) {
        if (vertical) {
          Plot(screen, o.across + c, -(along + a), colour, kCopyPut);
        } else {
          Plot(screen, along + a, o.across + c, colour, kCopyPut);
        }
      });
    }
  }
}

void DrawStrokeText(const Surface& screen, int x, int y, std::string_view text,
                    const StrokeFontData& font, std::uint8_t colour) {
  const GraphState& s = State();
  const bool vertical = s.direction == kVertDir;
  const int width = Units(StrokeAdvance(font, text));
  const int top = Units(font.capTop), bottom = Units(font.baseline);
  const int centre = Units((font.capTop + font.baseline) / 2);
  const Origin o = vertical ? Justify(-y, x, width, top, centre, bottom)
                            : Justify(x, y, width, top, centre, bottom);
  const int scale = StrokeScale();
  StrokeGlyphs& glyphs = State().strokeGlyphs[{&font, scale, vertical}];
  int advance = 0;  // in sixteenths of a pixel
  for (const char ch : text) {
    const int code = static_cast<std::uint8_t>(ch), phase = advance & 15;
    const GlyphPixels& pixels =
        glyphs.glyphs[static_cast<std::size_t>(phase)][static_cast<std::size_t>(code)];
    if (!pixels.made) MakeGlyph(font, scale, vertical, phase, code, glyphs);
    const int along = o.along + (advance >> 4);
    if (vertical) {
      DrawGlyph(screen, glyphs, pixels, o.across, -along, colour);
    } else {
      DrawGlyph(screen, glyphs, pixels, along, o.across, colour);
    }
    advance += font.glyphs[static_cast<std::size_t>(code)].advance * scale;
  }
}

}  // namespace

void SetTextStyle(int font, int direction, int size) {
  GraphState& s = State();
  if (font != kDefaultFont && StrokeFont(font) == nullptr) {
    s.error = grFontNotFound;
    font = kDefaultFont;
  }
  s.font = font;
  s.direction = direction == kVertDir ? kVertDir : kHorizDir;
  s.size = std::clamp(size, 0, 10);
}

void SetTextJustify(int horizontal, int vertical) {
  GraphState& s = State();
  if (horizontal < kLeftText || horizontal > kRightText || vertical < kBottomText ||
      vertical > kTopText) {
    s.error = grError;
    return;
  }
  s.horizontal = horizontal;
  s.vertical = vertical;
}

void OutTextXY(int x, int y, std::string_view text) {
  if (!RequireGraphics()) return;
  const Surface screen = Target();
  const auto colour = static_cast<std::uint8_t>(State().colour & screen.allBits);
  if (const StrokeFontData* font = StrokeFont(State().font)) {
    DrawStrokeText(screen, x, y, text, *font, colour);
  } else {
    DrawBitmapText(screen, x, y, text, colour);
  }
  Screen().Touch();
}

int TextWidth(std::string_view text) {
  if (const StrokeFontData* font = StrokeFont(State().font)) {
    return Units(StrokeAdvance(*font, text));
  }
  return 8 * BitmapScale() * static_cast<int>(text.size());
}

int TextHeight(std::string_view /*text*/) {
  if (const StrokeFontData* font = StrokeFont(State().font)) {
    return Units(font->baseline - font->capTop);
  }
  return 8 * BitmapScale();
}

}  // namespace graph
