// Caption text with hot-letter markup, and text with a relief rim.
#include <string>

#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"
#include "toolkit/graphics/graphics.h"

namespace korvant {

namespace {

// A segment's colour: hot letters stand out only when they are shown in colour.
int SegmentColour(bool hot, bool enabled) {
  if (!enabled) return settings.disabledColour;
  return hot && settings.hotLetterInColour ? settings.hotLetterColour : 0;
}

// Relief text without touching the cursor, for callers that already hid it.
void OutReliefText(int x, int y, std::string_view text, bool sunken, int colour) {
  struct Offset {
    int dx, dy;
  };
  // The rim: up and left of the text in one relief colour, down and right in the other.
  static constexpr Offset kUpperLeft[] = {{-1, -1}, {0, -1}, {-1, 0}};
  static constexpr Offset kLowerRight[] = {{0, 1}, {1, 1}, {1, 0}};
  gr::SetColor(sunken ? kDarkEdge : kLightEdge);
  for (const Offset& o : kUpperLeft) gr::OutTextXY(x + o.dx, y + o.dy, text);
  gr::SetColor(sunken ? kLightEdge : kDarkEdge);
  for (const Offset& o : kLowerRight) gr::OutTextXY(x + o.dx, y + o.dy, text);
  gr::SetColor(colour);
  gr::OutTextXY(x, y, text);
}

}  // namespace

void DrawHotText(int x, int y, std::string_view text, bool enabled, Desktop& desk) {
  gr::SetTextStyle(settings.captionFont, gr::kHorizDir, 0);
  gr::SetTextJustify(gr::kLeftText, gr::kCenterText);
  HideMouse(desk.regs);
  bool hot = false;
  int colour = SegmentColour(hot, enabled);
  int cx = x;
  std::string segment;
  // Draws the segment collected so far at cx and moves cx past it; a hot segment is
  // underlined at underscoreY unless its letters are in colour.
  auto drawSegment = [&](int underscoreY) {
    if (toolkit.reliefText) {
      OutReliefText(cx, y, segment, false, colour);
    } else {
      gr::SetColor(colour);
      gr::OutTextXY(cx, y, segment);
    }
    if (hot && !settings.hotLetterInColour) gr::OutTextXY(cx, underscoreY, Underscores(segment));
    cx += gr::TextWidth(segment);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '~') {
      segment += text[i];
      continue;
    }
    drawSegment(y);
    segment.clear();
    hot = !hot;
    colour = SegmentColour(hot, enabled);
    // The character after a tilde is always text, even another tilde.
    if (i + 1 < text.size()) segment += text[++i];
  }
  // A hot segment without its closing tilde has its underscores lower.
  drawSegment(y + 2);
  ShowMouse(desk.regs);
}

void DrawReliefText(int x, int y, std::string_view text, bool sunken, int colour, Desktop& desk) {
  HideMouse(desk.regs);
  OutReliefText(x, y, text, sunken, colour);
  ShowMouse(desk.regs);
}

std::string StripTildes(std::string_view text) {
  std::string stripped;
  for (const char ch : text) {
    if (ch != '~') stripped += ch;
  }
  return stripped;
}

std::string Underscores(std::string_view text) {
  return std::string(text.size(), '_');
}

}  // namespace korvant
