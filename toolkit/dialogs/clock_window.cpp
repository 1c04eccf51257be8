// The clock window. The second hand is erased and drawn again every second; the
// minute and hour hands are only ever cleaned by drawing the whole dial again, once a
// minute, at second 0.
#include "toolkit/dialogs/clock_window.h"

#include <array>
#include <cmath>

#include "platform/services.h"
#include "toolkit/core/check_boxes.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/palette.h"

namespace korvant {
namespace {

constexpr int kTitleBar = 16;        // the dial area starts below it
constexpr int kInk = 0, kFace = 10;  // hands drawn, second hand erased
constexpr int kHandFill = 4, kHandOutline = 8;
constexpr int kKnobRadius = 2;  // the circular check-box knob at the centre

struct ClockTime {
  std::int16_t hour, minute, second;  // hour 0..11
};

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

std::int16_t Short(int v) {
  return static_cast<std::int16_t>(v);
}

double Sin(int degrees) {
  return SinDeg(static_cast<std::uint16_t>(degrees));
}
double Cos(int degrees) {
  return CosDeg(static_cast<std::uint16_t>(degrees));
}

ClockTime ReadTime() {
  const platform::TimeOfDay t = platform::GetTime();
  return {Short(t.hour > 11 ? t.hour - 12 : t.hour), Short(t.minute), Short(t.second)};
}

void Disc(int x, int y, int radius, int colour) {
  gr::SetColor(colour);
  gr::SetFillStyle(gr::kSolidFill, colour);
  gr::FillEllipse(x, y, radius, radius);
}

// A hand's point: angle t (whole degrees once rounded) and length d from the centre.
gr::PointType HandPoint(const ClockState& clock, double t, int d) {
  const int angle = Round(t);
  return {clock.cx + Round(Sin(angle) * d), clock.cy + Round(Cos(angle) * d)};
}

void DrawDial(const ClockState& clock, Desktop& desk) {
  const int rim = clock.radius + 8;
  HideMouse(desk.regs);
  Disc(clock.cx - 2, clock.cy - 2, rim, 11);
  Disc(clock.cx + 2, clock.cy + 2, rim, 12);
  Disc(clock.cx, clock.cy, rim, kFace);
  ShowMouse(desk.regs);
  const int savedColour = gr::GetColor();
  gr::SetColor(0);
  auto markAt = [&](int degrees, int half, int colour, bool sunken) {
    const int px = clock.cx + Round(clock.radius * Cos(degrees));
    const int py = clock.cy + Round(clock.radius * Sin(degrees));
    DrawPanel(px - half, py - half, px + half, py + half, colour, sunken, desk);
  };
  for (int i = 1; i <= 60; ++i) {
    if (i % 5 != 0) markAt(6 * i, 1, 5, true);
  }
  for (int i = 1; i <= 12; ++i) markAt(30 * i, i % 3 == 0 ? 3 : 2, 4, false);
  gr::SetColor(savedColour);
}

void DrawHand(const std::array<gr::PointType, 5>& outline) {
  gr::SetFillStyle(gr::kSolidFill, kHandFill);
  gr::SetColor(kHandOutline);
  gr::FillPoly(outline);
}

// The hands of `time` with the second hand in `colour`: kInk draws it, kFace erases
// it. The minute and hour hands are drawn either way.
void DrawHands(const ClockState& clock, ClockTime time, int colour, Desktop& desk) {
  const int h = 11 - time.hour, m = 60 - time.minute, s = 60 - time.second;
  HideMouse(desk.regs);
  const int savedColour = gr::GetColor();
  gr::SetColor(colour);

  const int ts = 6 * s + 180;
  const int tail = clock.secondLength - 5;
  const gr::PointType tip = HandPoint(clock, ts, clock.secondLength);
  gr::Line(clock.cx - Round(Sin(ts) * tail), clock.cy - Round(Cos(ts) * tail), tip.x, tip.y);
  if (s == 60) {
    DrawDial(clock, desk);
    HideMouse(desk.regs);
    gr::SetColor(colour);
    gr::Line(clock.cx, clock.cy, tip.x, tip.y);
  }

  const int tm = 6 * m, ml = clock.minuteLength;
  DrawHand({HandPoint(clock, tm + 180, ml), HandPoint(clock, tm + 270, ml / 12),
            HandPoint(clock, tm, ml / 5), HandPoint(clock, tm + 90, ml / 12),
            HandPoint(clock, tm + 180, ml)});
  // Seven steps of 30/7 degrees an hour.
  const double th = (7 * h + m / 10) * 30 / 7.0;
  const int hl = clock.hourLength;
  DrawHand({HandPoint(clock, th + 90, hl / 7), HandPoint(clock, th, hl / 4),
            HandPoint(clock, th + 270, hl / 7), HandPoint(clock, th + 180, hl),
            HandPoint(clock, th + 90, hl / 7)});

  gr::SetColor(savedColour);
  DrawKnob(clock.cx, clock.cy, kKnobRadius, false, desk);
  ShowMouse(desk.regs);
}

// Waits for the next second or for the left button alone; whether it was the button.
bool WaitForTick(int shownSecond, Desktop& desk) {
  for (;;) {
    const ClockTime now = ReadTime();
    int x = 0, y = 0;
    std::uint16_t status = 0;
    GetMouse(x, y, status, desk.regs);
    if (status == kLeftButtonBit) return true;
    if (now.second != shownSecond || platform::QuitRequested()) return false;
  }
}

}  // namespace

ClockState MeasureClock(int x1, int y1, int x2, int y2) {
  ClockState clock{};
  clock.x1 = Short(x1), clock.y1 = Short(y1), clock.x2 = Short(x2), clock.y2 = Short(y2);
  const int width = x2 - x1, height = y2 - y1 - kTitleBar;
  clock.clockWidth = Short(width), clock.clockHeight = Short(height);
  clock.cx = Short(x1 + width / 2);
  clock.cy = Short(y1 + kTitleBar + height / 2);
  const int radius = width < height ? width / 2 - 25 : height / 2 - settings.frameWidth - 21;
  clock.radius = Short(radius);
  clock.hourLength = Short(Round(radius * 6 / 11.0));
  clock.minuteLength = Short(Round(radius * 8 / 11.0));
  clock.secondLength = Short(Round(radius * 5 / 6.0));
  return clock;
}

void ClockWindow(int x1, int y1, int x2, int y2, std::string_view title, Desktop& desk) {
  const std::int16_t savedType = settings.windowType;
  settings.windowType = 1;
  OpenWindow(x1, y1, x2, y2, title, true, desk);
  ClockState clock = MeasureClock(x1, y1, x2, y2);
  DrawDial(clock, desk);
  for (;;) {
    const ClockTime shown = ReadTime();
    DrawHands(clock, shown, kInk, desk);
    const bool clicked = WaitForTick(shown.second, desk);
    if (clicked) {
      desk.Pump();
      const Window& window = *TopWindow();
      if (window.x1 != clock.x1 || window.y1 != clock.y1) {
        // Dragged by the title bar: the same dial at the new place.
        clock = MeasureClock(window.x1, window.y1, window.x1 + clock.clockWidth,
                             window.y1 + clock.clockHeight + kTitleBar);
        DrawDial(clock, desk);
      }
    }
    DrawHands(clock, shown, kFace, desk);
    if ((clicked && dispatch.lastEvent != 0) || platform::QuitRequested()) break;
  }
  CloseWindow(1, desk);
  dispatch.lastEvent = 0;
  settings.windowType = savedType;
}

}  // namespace korvant
