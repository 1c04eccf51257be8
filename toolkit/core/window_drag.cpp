// Dragging the top window by its title bar: a dotted outline in XOR follows the
// mouse until the button is released, then the window moves there.
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace korvant {
namespace {

constexpr std::uint16_t kDotted = 0xAAAA;

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

// One outline of frameWidth nested rectangles; drawn twice it is gone again.
void DrawOutline(Point p, int w, int h, Desktop& desk) {
  HideMouse(desk.regs);
  gr::SetLineStyle(gr::kUserBitLn, kDotted, 1);
  for (int e = 0; e < settings.frameWidth; ++e) {
    gr::Rectangle(p.x + e, p.y + e, p.x + w - e, p.y + h - e);
  }
  ShowMouse(desk.regs);
}

Point Mouse(bool& leftDown, Desktop& desk) {
  int x = 0, y = 0;
  std::uint16_t status = 0;
  GetMouse(x, y, status, desk.regs);
  leftDown = status & kLeftButtonBit;
  return {x, y};
}

}  // namespace

void DragWindow(Desktop& desk) {
  Window* window = RequireWindow();
  if (!window) return;
  gr::SetWriteMode(gr::kXorPut);
  gr::SetColor(14);
  const int w = window->x2 - window->x1, h = window->y2 - window->y1;
  bool leftDown = false;
  const Point grab = Mouse(leftDown, desk);
  const Point offset{grab.x - window->x1, grab.y - window->y1};
  auto place = [&](Point mouse) { return Point{mouse.x - offset.x, mouse.y - offset.y}; };

  Point p = place(Mouse(leftDown, desk));
  DrawOutline(p, w, h, desk);
  for (;;) {
    const Point q = place(Mouse(leftDown, desk));
    if (q == p && leftDown) continue;
    DrawOutline(p, w, h, desk);
    DrawOutline(q, w, h, desk);
    p = q;
    if (!leftDown) break;
  }
  DrawOutline(p, w, h, desk);
  gr::SetLineStyle(gr::kSolidLn, 0, 1);
  gr::SetWriteMode(gr::kCopyPut);
  desk.unclaimed = false;

  if (p == Point{window->x1, window->y1}) return;
  if (settings.saveUnder) {
    MoveWindow(p.x, p.y, desk);
  } else {
    RedrawAll(p.x, p.y, desk);
  }
}

}  // namespace korvant
