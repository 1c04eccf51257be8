/*
 * Draws horizontal sliders, stores them in a window and turns mouse positions into values while a
 * drag lasts. RoundedRatio serves both directions: DrawTracker places the knob from the value, and
 * TrackTracker computes the value from the pointer, then has DrawTracker show it. A full drawing
 * has to come first, since the partial ones made during a drag repaint only the value text and the
 * knob's surroundings.
 */
#include "toolkit/core/trackers.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/services.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/mouse.h"

namespace korvant {
namespace {

constexpr int kNoTracker = -32768;
constexpr int kTicks = 50;  // intervals of the scale: 51 tick marks

// a x b / c rounded to the nearest integer, halves away from zero; 0 when c is 0
// (a tracker without a range keeps its knob at the left end).
int RoundedRatio(int a, int b, int c) {
  if (c == 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

// Scale and value texts: the small font, black, hanging from y.
void WriteText(int x, int y, int horizontal, const std::string& text, Desktop& desk) {
  HideMouse(desk.regs);
  gr::SetTextStyle(gr::kSmallFont, gr::kHorizDir, 0);
  gr::SetTextJustify(horizontal, gr::kTopText);
  gr::SetColor(0);
  gr::OutTextXY(x, y, text);
  ShowMouse(desk.regs);
}

void DrawScale(int x1, int y1, int x2, int minimum, int maximum, Desktop& desk) {
  const int middle = (x1 + x2) / 2;
  WriteText(x1 + 10, y1 + 8, gr::kLeftText, std::to_string(minimum), desk);
  // Integer division drops the fraction: a range of 0 to 25 is labelled 12 in the middle.
  WriteText(middle, y1 + 8, gr::kCenterText, std::to_string((minimum + maximum) / 2), desk);
  WriteText(x2 - 10, y1 + 8, gr::kRightText, std::to_string(maximum), desk);
  for (const int x : {x1 + 11, x2 - 11, middle})
    DrawLine3D(x, y1 + 15, x, y1 + 25, 0, 2, false, desk);
  HideMouse(desk.regs);
  gr::SetColor(0);
  for (int i = 0; i <= kTicks; ++i) {
    // The ticks span the same pixels as the knob's centre in DrawTracker. With x1 0 and x2 122 the
    // span is 100, so ticks are 2 pixels apart and tick 25 falls on x 61, the middle.
    const int x = x1 + 11 + RoundedRatio(x2 - x1 - 22, i, kTicks);
    gr::Line(x, y1 + 20, x, y1 + 25);
  }
  ShowMouse(desk.regs);
}

}  // namespace

void AddTracker(int x1, int y1, int x2, int minimum, int maximum, int value, Desktop& desk) {
  Window* window = RequireWindow();
  if (window == nullptr) return;
  const auto initial = static_cast<std::int16_t>(value);
  // Tracker declares maximum before minimum, so they are passed here in the reverse of the
  // parameter order.
  const Tracker& tracker = window->trackers.emplace_back(Tracker{
      static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
      static_cast<std::int16_t>(maximum), static_cast<std::int16_t>(minimum), initial, initial});
  DrawTracker(tracker.x1, tracker.y1, tracker.x2, tracker.minimum, tracker.maximum, tracker.value,
              true, desk);
}

void DrawTracker(int x1, int y1, int x2, int minimum, int maximum, int value, bool full,
                 Desktop& desk) {
  if (full) {
    DrawPanel(x1, y1, x2, y1 + Tracker::kHeight, 10, true, desk);
    DrawEdge(x1 + 2, y1 + 2, x2 - 2, y1 + 60, false, desk);
    DrawScale(x1, y1, x2, minimum, maximum, desk);
  }
  FillBar(x1 + 10, y1 + 36, x2 - 10, y1 + 58, 10, gr::kSolidFill, desk);
  WriteText((x1 + x2) / 2, y1 + 45, gr::kCenterText, "Value: " + std::to_string(value), desk);
  // Clear around the slot, where the knob was.
  struct Rect {
    int x1, y1, x2, y2;
  };
  // The knob covers rows y1 + 27 to y1 + 37 and can reach past the slot's ends. These strips erase
  // it around the slot, and the slot panel drawn next erases the rest.
  const std::array<Rect, 4> around = {{
      {x1 + 3, y1 + 27, x2 - 3, y1 + 29},
      {x1 + 3, y1 + 36, x2 - 3, y1 + 38},
      {x1 + 3, y1 + 30, x1 + 9, y1 + 35},
      {x2 - 9, y1 + 30, x2 - 3, y1 + 35},
  }};
  for (const Rect& r : around) FillBar(r.x1, r.y1, r.x2, r.y2, 10, gr::kSolidFill, desk);
  DrawPanel(x1 + 10, y1 + 30, x2 - 10, y1 + 35, 10, true, desk);
  // With x1 0, x2 122 and a range of 0 to 50, value 20 gives 20 * 100 / 50 = 40, so the knob is
  // centred on x 51.
  const int kx = x1 + 11 + RoundedRatio(value - minimum, x2 - x1 - 22, maximum - minimum);
  const int ky = y1 + 32;
  DrawPanel(kx - 4, ky - 5, kx + 4, ky + 5, 10, false, desk);
  DrawEdge(kx - 2, ky - 3, kx + 2, ky + 3, true, desk);
}

void TrackTracker(int x1, int y1, int x2, int minimum, int maximum, std::int16_t& value,
                  Desktop& desk) {
  // Starting from (0, 0) makes a first reading anywhere else count as a move, so a click without
  // dragging sets the value too. After that the inner loop waits for movement, which avoids
  // redrawing a still knob.
  int lastX = 0, lastY = 0;
  for (;;) {
    int mx = lastX, my = lastY;
    std::uint16_t buttons = 0;
    while (mx == lastX && my == lastY) {
      GetMouse(mx, my, buttons, desk.regs);
      if (buttons == 0 || platform::QuitRequested()) return;
    }
    lastX = mx;
    lastY = my;
    const bool inBand = y1 + 26 < my && my < y1 + 38 && x1 + 10 <= mx && mx <= x2 - 10;
    // Leaving the band or pressing a second button ends the tracking for good, and the last value
    // stays.
    if (buttons != kLeftButtonBit || !inBand) return;
    // The band check keeps the ratio within the range: the band's left end gives minimum, its
    // right end maximum. With x1 0, x2 122 and a range of 0 to 50, mx 51 gives 41 * 50 / 102,
    // rounded to 20.
    value = static_cast<std::int16_t>(RoundedRatio(mx - x1 - 10, maximum - minimum, x2 - x1 - 20) +
                                      minimum);
    DrawTracker(x1, y1, x2, minimum, maximum, value, false, desk);
  }
}

int TrackerValue(int index, Desktop&) {
  const Window* window = TopWindow();
  if (window == nullptr || index < 1 || index > static_cast<int>(window->trackers.size())) {
    return kNoTracker;
  }
  return window->trackers[index - 1].value;
}

}  // namespace korvant
