/*
 * Stores check boxes in the top window, draws them and answers two questions: whether a box is
 * marked and whether a point lies on it. AddCheckBox records the box and draws it from the record;
 * DrawCheckBox keeps no state, so the same call serves to show a box whose mark has been flipped.
 * Size and caption font come from the shared settings at each call, so drawing and hit testing
 * agree only while those stay the same.
 */
#include "toolkit/core/check_boxes.h"

#include <array>

#include "toolkit/core/buttons.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/settings.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/mouse.h"

namespace korvant {
namespace {

constexpr int kSquare = 1, kWhiteSquare = 2, kKnob = 3;
constexpr std::string_view kCheckMark = "\xFB", kDegreeSign = "\xF8";

// The knob's relief: discs moved up-left in the dark colour and down-right in the
// light one, the white face drawn over them.
struct ReliefDisc {
  int dx, dy, colour;
};
constexpr std::array<ReliefDisc, 6> kKnobRelief = {{
    {-1, 0, 11},
    {-1, -1, 11},
    {0, -1, 11},
    {1, 0, 12},
    {1, 1, 12},
    {0, 1, 12},
}};

void Disc(int cx, int cy, int radius, int colour) {
  gr::SetColor(colour);
  gr::SetFillStyle(gr::kSolidFill, colour);
  gr::FillEllipse(cx, cy, radius, radius);
}

}  // namespace

void DrawKnob(int cx, int cy, int r, bool marked, Desktop& desk) {
  HideMouse(desk.regs);
  // The six shifted discs must come before the face: it covers all but a rim one pixel wide, which
  // makes the knob reach r pixels from its centre.
  for (const ReliefDisc& disc : kKnobRelief) Disc(cx + disc.dx, cy + disc.dy, r - 1, disc.colour);
  Disc(cx, cy, r - 1, 63);
  if (marked) Disc(cx, cy, r / 3 + 1, 0);
  ShowMouse(desk.regs);
}

void AddCheckBox(int x, int y, std::string_view caption, int kind, bool marked, Desktop& desk) {
  Window* window = RequireWindow();
  if (window == nullptr) return;
  // The caption is cut before the hot letter is sought, so a tilde past the 80th character gives
  // no key.
  const std::string_view kept = caption.substr(0, CheckBox::kCaptionLength);
  const CheckBox& box = window->checkBoxes.emplace_back(
      CheckBox{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
               static_cast<std::uint8_t>(kind), std::string(kept), marked, HotLetterOf(kept)});
  DrawCheckBox(box.x, box.y, box.caption, box.kind, box.marked, desk);
}

void DrawCheckBox(int x, int y, std::string_view caption, int kind, bool marked, Desktop& desk) {
  const int s = settings.checkSize;
  const int w = toolkit.bevelWidth;
  // The caption starts two bevel widths right of the square: with checkSize 16 and bevelWidth 1,
  // at x + 18, centred on y + 9.
  if (!caption.empty()) DrawHotText(x + s + 2 * w, y + (s + 2 * w) / 2, caption, true, desk);
  if (kind == kSquare || kind == kWhiteSquare) {
    const bool white = kind == kWhiteSquare;
    const std::string_view mark = white ? kDegreeSign : kCheckMark;
    DrawTextPanel(x + 1, y + 1, x + s - 1, y + s - 1, marked ? mark : "", white ? 63 : 10, 0, true,
                  desk);
  } else if (kind == kKnob) {
    // With checkSize 16 the knob gets radius 6, so its face has radius 5 and its mark 6 / 3 + 1 =
    // 3. A kind other than 1 to 3 draws the caption alone.
    DrawKnob((s + 2 * x) / 2, (s + 2 * y) / 2, s / 2 - 2, marked, desk);
  }
}

bool CheckBoxState(int index, Desktop&) {
  const Window* window = TopWindow();
  if (window == nullptr || index < 0 || index >= static_cast<int>(window->checkBoxes.size())) {
    return false;
  }
  return window->checkBoxes[index].marked;
}

bool InsideCheckBox(const CheckBox& box, int mx, int my) {
  const int s = settings.checkSize;
  // TextWidth measures in the current style, so the caption font must be set first.
  gr::SetTextStyle(settings.captionFont, gr::kHorizDir, 0);
  // The two markup tildes are counted in the caption's width and taken off again.
  const int captionWidth = gr::TextWidth(box.caption) - gr::TextWidth("~~");
  return box.x < mx && mx < box.x + s + captionWidth && box.y < my && my < box.y + s;
}

}  // namespace korvant
