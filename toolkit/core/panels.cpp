// Relief panels, edges, lines and filled bars.
#include "toolkit/core/panels.h"
#include "toolkit/core/desktop.h"
#include "toolkit/graphics/graphics.h"

namespace korvant {

namespace {

constexpr int kGrooveColour = 8;

// The relief edges, bevelWidth lines on each side; the cursor is already hidden.
void Edges(int x1, int y1, int x2, int y2, bool sunken) {
  for (int i = 0; i < toolkit.bevelWidth; ++i) {
    gr::SetColor(sunken ? kDarkEdge : kLightEdge);
    gr::Line(x1, y1 + i, x2 - i, y1 + i);
    gr::Line(x1 + i, y1, x1 + i, y2 - i);
    gr::SetColor(sunken ? kLightEdge : kDarkEdge);
    gr::Line(x2 - i, y1 + i, x2 - i, y2);
    gr::Line(x1 + i, y2 - i, x2, y2 - i);
  }
}

void Panel(int x1, int y1, int x2, int y2, int colour, bool sunken) {
  const int w = toolkit.bevelWidth;
  gr::SetFillStyle(gr::kSolidFill, colour);
  gr::Bar(x1 + w, y1 + w, x2 - w, y2 - w);
  Edges(x1, y1, x2, y2, sunken);
}

// A line in `colour` with a relief line on each side of it: moved by (dx, dy) in the
// first relief colour, by (-dx, -dy) in the second.
void ReliefLine(int x1, int y1, int x2, int y2, int colour, int dx, int dy, bool sunken) {
  gr::SetColor(colour);
  gr::Line(x1, y1, x2, y2);
  gr::SetColor(sunken ? kDarkEdge : kLightEdge);
  gr::Line(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
  gr::SetColor(sunken ? kLightEdge : kDarkEdge);
  gr::Line(x1 - dx, y1 - dy, x2 - dx, y2 - dy);
}

}  // namespace

void DrawPanel(int x1, int y1, int x2, int y2, int colour, bool sunken, Desktop& desk) {
  HideMouse(desk.regs);
  Panel(x1, y1, x2, y2, colour, sunken);
  ShowMouse(desk.regs);
}

void DrawEdge(int x1, int y1, int x2, int y2, bool sunken, Desktop& desk) {
  HideMouse(desk.regs);
  Edges(x1, y1, x2, y2, sunken);
  ShowMouse(desk.regs);
}

void DrawDoublePanel(int x1, int y1, int x2, int y2, int inset, Desktop& desk) {
  HideMouse(desk.regs);
  Panel(x1, y1, x2, y2, kPanelFace, false);
  Edges(x1 + inset, y1 + inset, x2 - inset, y2 - inset, true);
  ShowMouse(desk.regs);
}

void DrawTextPanel(int x1, int y1, int x2, int y2, std::string_view text, int fill, int textColour,
                   bool sunken, Desktop& desk) {
  HideMouse(desk.regs);
  Panel(x1, y1, x2, y2, fill, sunken);
  gr::SetTextStyle(toolkit.buttonFont, gr::kHorizDir, 0);
  gr::SetTextJustify(gr::kCenterText, gr::kCenterText);
  gr::SetColor(textColour);
  gr::OutTextXY(x1 + (x2 - x1) / 2, y1 + (y2 - y1) / 2, text);
  gr::SetFillStyle(gr::kSolidFill, 7);
  ShowMouse(desk.regs);
}

void DrawCutRect(int x1, int y1, int x2, int y2, Desktop& desk) {
  HideMouse(desk.regs);
  gr::Line(x1 + 1, y1, x2 - 1, y1);
  gr::Line(x1 + 1, y2, x2 - 1, y2);
  gr::Line(x1, y1 + 1, x1, y2 - 1);
  gr::Line(x2, y1 + 1, x2, y2 - 1);
  ShowMouse(desk.regs);
}

void FillBar(int x1, int y1, int x2, int y2, int colour, int pattern, Desktop& desk) {
  HideMouse(desk.regs);
  gr::SetFillStyle(pattern, colour);
  gr::Bar(x1, y1, x2, y2);
  ShowMouse(desk.regs);
}

void DrawLine3D(int x1, int y1, int x2, int y2, int colour, int kind, bool sunken, Desktop& desk) {
  if (kind != 1 && kind != 2) return;
  HideMouse(desk.regs);
  if (kind == 1) {
    gr::SetColor(colour);
    gr::Line(x1, y1, x2, y2);
  } else {
    // Only a horizontal line takes its relief above and below; every other one
    // takes it to the right and left.
    const bool horizontal = y1 == y2 && x1 != x2;
    ReliefLine(x1, y1, x2, y2, colour, horizontal ? 0 : 1, horizontal ? 1 : 0, sunken);
  }
  ShowMouse(desk.regs);
}

void DrawVGroove(int x, int y1, int y2, bool sunken, Desktop& desk) {
  HideMouse(desk.regs);
  ReliefLine(x, y1, x, y2, kGrooveColour, 1, 0, sunken);
  ShowMouse(desk.regs);
}

void DrawHGroove(int x1, int x2, int y, bool sunken, Desktop& desk) {
  HideMouse(desk.regs);
  ReliefLine(x1, y, x2, y, kGrooveColour, 0, 1, sunken);
  ShowMouse(desk.regs);
}

}  // namespace korvant
