#include "toolkit/core/progress_bars.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/mouse.h"

namespace korvant {
namespace {

constexpr int kFull = 100;
constexpr int kScaleColour = 8;

// The scale's labels: the small font at size 4, black, hanging from y.
void WriteLabel(int x, int y, const std::string& text, Desktop& desk) {
  HideMouse(desk.regs);
  gr::SetTextStyle(gr::kSmallFont, gr::kHorizDir, 4);
  gr::SetTextJustify(gr::kLeftText, gr::kTopText);
  gr::SetColor(0);
  gr::OutTextXY(x, y, text);
  ShowMouse(desk.regs);
}

void ScaleLine(int x, int yTop, int yBottom, Desktop& desk) {
  DrawLine3D(x, yTop, x, yBottom, kScaleColour, 2, false, desk);
}

// Percent scale in the 19 rows above the bar: labels and relief lines at every ten
// percent, five black ticks between them.
void DrawScale(const ProgressBar& bar, Desktop& desk) {
  const int x1 = bar.x1, y1 = bar.y1, x2 = bar.x2;
  const int middle = x1 + (x2 - x1) / 2;
  // The x of the mark at i tenths of the bar.
  auto mark = [&](int i) { return x1 + static_cast<int>(std::lround((x2 - x1) * i / 10.0)); };
  WriteLabel(x1 - 1, y1 - 19, "0", desk);
  WriteLabel(middle - 5, y1 - 19, "50", desk);
  WriteLabel(x2 - 10, y1 - 19, "100", desk);
  for (const int x : {x1 + 1, middle, x2 - 1}) ScaleLine(x, y1 - 12, y1 - 2, desk);
  for (int i = 1; i <= 9; ++i) {
    if (i == 5) continue;
    WriteLabel(mark(i) - 5, y1 - 14, std::to_string(10 * i), desk);
    ScaleLine(mark(i), y1 - 8, y1 - 2, desk);
  }
  HideMouse(desk.regs);
  gr::SetColor(0);
  for (int i = 1; i <= 10; ++i) {
    for (int j = 1; j <= 5; ++j) {
      const int q = mark(i) + static_cast<int>(std::lround((mark(i) - mark(i + 1)) * j / 6.0));
      gr::Line(q, y1 - 2, q, y1 - 5);
    }
  }
  ShowMouse(desk.regs);
}

// The filled part, the rest of the slot and the number below the bar's right part.
void DrawFilling(const ProgressBar& bar, Desktop& desk) {
  const int x1 = bar.x1, y1 = bar.y1, x2 = bar.x2, y2 = bar.y2;
  const int v = std::min<int>(bar.value, kFull);
  // An empty bar keeps a sliver of its colour at the left.
  const double xf = v == 0 ? x1 + 1 : x1 + (x2 - x1 - 1) / 100.0 * v;
  const int xr = static_cast<int>(std::lround(xf));
  const std::int16_t bevel = toolkit.bevelWidth;
  toolkit.bevelWidth = 0;
  // The filled part goes last so that it keeps the column where the two meet.
  DrawPanel(xr, y1 + 3, x2 - 1, y2 - 3, 10, false, desk);
  DrawPanel(x1 + 1, y1 + 3, xr, y2 - 3, bar.colour, false, desk);
  toolkit.bevelWidth = bevel;

  gr::SetTextStyle(gr::kDefaultFont, gr::kHorizDir, 0);
  gr::SetTextJustify(gr::kLeftText, gr::kCenterText);
  const std::string number = std::to_string(v) + "%";
  const int w = gr::TextWidth(number);
  const int ty = y2 + 10;
  const int tx = x2 - (x2 - x1 - w) / 4;
  FillBar(tx - w, ty - 5, tx + w + 10, ty + 5, kPanelFace, gr::kSolidFill, desk);
  HideMouse(desk.regs);
  gr::SetColor(0);
  gr::OutTextXY(tx, ty, number);
  ShowMouse(desk.regs);
}

}  // namespace

void AddProgressBar(int x1, int y1, int x2, int y2, int value, int colour, Desktop& desk) {
  Window* window = RequireWindow();
  if (window == nullptr) return;
  DrawProgressBar(window->progressBars.emplace_back(ProgressBar{
                      static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                      static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2),
                      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(colour)}),
                  desk);
}

void SetProgress(int index, int value, Desktop& desk) {
  Window* window = TopWindow();
  if (window == nullptr || index < 0 || index >= static_cast<int>(window->progressBars.size())) {
    return;
  }
  ProgressBar& bar = window->progressBars[index];
  bar.value = static_cast<std::uint8_t>(value);
  DrawFilling(bar, desk);
}

void RedrawProgressBar(Desktop& desk) {
  const Window* window = TopWindow();
  if (window == nullptr || window->progressBars.empty()) return;
  DrawProgressBar(window->progressBars.back(), desk);
}

void DrawProgressBar(const ProgressBar& bar, Desktop& desk) {
  DrawPanel(bar.x1, bar.y1, bar.x2, bar.y2, kPanelFace, true, desk);
  DrawScale(bar, desk);
  DrawFilling(bar, desk);
}

}  // namespace korvant
