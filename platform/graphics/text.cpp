// Text in the bitmap font and the stroked fonts.
#include <algorithm>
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

// The font's moves at the current size, scaled once.
const std::vector<ScaledMove>& ScaledMoves(const StrokeFontData& font) {
  const int scale = StrokeScale();
  auto [found, fresh] = State().scaledMoves.try_emplace({&font, scale});
  if (fresh) {
    found->second.reserve(font.moves.size());
    for (const StrokeMove& move : font.moves) {
      found->second.push_back({move.x * scale + 8, Units(move.y), move.draw});
    }
  }
  return found->second;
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

void DrawBitmapText(const Surface& screen, int x, int y, std::string_view text,
                    std::uint8_t colour) {
  const GraphState& s = State();
  const bool vertical = s.direction == kVertDir;
  const int n = BitmapScale();
  const int width = 8 * n * static_cast<int>(text.size());
  // Vertical text runs upwards: its start is the bottom end.
  const Origin o = vertical ? Justify(-y, x, width, 0, 4 * n, 8 * n - 1)
                            : Justify(x, y, width, 0, 4 * n, 8 * n - 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const BitmapGlyph& glyph = kBitmapFont8x8[static_cast<std::uint8_t>(text[i])];
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (!((glyph[row] >> (7 - col)) & 1)) continue;
        for (int py = 0; py < n; ++py) {
          for (int px = 0; px < n; ++px) {
            const int along = o.along + (static_cast<int>(i) * 8 + col) * n + px;
            const int across = o.across + row * n + py;
            if (vertical) {
              Plot(screen, across, -along, colour, kCopyPut);
            } else {
              Plot(screen, along, across, colour, kCopyPut);
            }
          }
        }
      }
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
  const std::vector<ScaledMove>& moves = ScaledMoves(font);
  const int scale = StrokeScale();
  const Pen pen{colour, 0xFFFF, kCopyPut};
  int advance = 0;  // in sixteenths of a pixel
  for (const char ch : text) {
    const StrokeGlyph& glyph = font.glyphs[static_cast<std::uint8_t>(ch)];
    int lastX = 0, lastY = 0;
    for (int m = 0; m < glyph.count; ++m) {
      const ScaledMove& move = moves[glyph.first + m];
      const int along = o.along + ((advance + move.x) >> 4), across = o.across + move.y;
      const int sx = vertical ? across : along, sy = vertical ? -along : across;
      if (move.draw) RasterLine(screen, lastX, lastY, sx, sy, pen, true);
      lastX = sx, lastY = sy;
    }
    advance += glyph.advance * scale;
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
