/*
 * Stores text fields in a window, paints them and edits one in a polling loop that keeps control
 * until the edit ends. EditInputLine gives EditCopy a copy of the caller's string and stores it
 * back only when the edit is accepted, so abandoning needs no undo. DrawInputLine does all the
 * painting; the loop passes it the text plus an underscore as cursor, which never enters the
 * edited copy.
 */
#include "toolkit/core/input_lines.h"

#include "platform/services.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/mouse.h"

namespace korvant {
namespace {

constexpr std::uint8_t kExtendedKey = 0, kBackspace = 8, kEnter = 13, kEsc = 27;

void DrawWithCursor(int x1, int y1, int x2, int y2, const std::string& copy, Desktop& desk) {
  DrawInputLine(x1, y1, x2, y2, copy + "_", desk);
}

// Takes keys into `copy` until the edit ends; whether the copy is accepted. Closing
// the host window abandons the edit.
bool EditCopy(int x1, int y1, int x2, int y2, std::string& copy, Desktop& desk) {
  DrawWithCursor(x1, y1, x2, y2, copy, desk);
  while (!platform::QuitRequested()) {
    int mx = 0, my = 0;
    std::uint16_t buttons = 0;
    GetMouse(mx, my, buttons, desk.regs);
    const bool inside = x1 < mx && mx < x2 && y1 < my && my < y2;
    // The comparisons above are strict, so the border counts as outside. Left must be the only
    // button down to accept; left and right together abandon the edit.
    if (buttons != 0 && !inside) return buttons == kLeftButtonBit;
    // Polling instead of waiting in ReadKey lets clicks and a quit request be noticed while no key
    // is pending.
    if (!platform::KeyPressed()) continue;
    const std::uint8_t key = platform::ReadKey();
    if (key == kExtendedKey) {
      // The second code of the pair is read and dropped, or the next pass would take it for typed
      // text.
      platform::ReadKey();
    } else if (key == kEnter) {
      return true;
    } else if (key == kEsc) {
      return false;
    } else if (key == kBackspace) {
      if (copy.empty()) continue;
      copy.pop_back();
      DrawWithCursor(x1, y1, x2, y2, copy, desk);
    } else if (copy.size() < InputLine::kTextLength) {
      copy.push_back(static_cast<char>(key));
      DrawWithCursor(x1, y1, x2, y2, copy, desk);
    }
  }
  return false;
}

}  // namespace

void AddInputLine(int x1, int y1, int x2, int y2, std::string_view text, std::uint8_t hotKey,
                  Desktop& desk) {
  Window* window = RequireWindow();
  if (window == nullptr) return;
  const InputLine& line = window->inputLines.emplace_back(InputLine{
      static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
      static_cast<std::int16_t>(y2), hotKey, std::string(text.substr(0, InputLine::kTextLength))});
  DrawInputLine(line.x1, line.y1, line.x2, line.y2, line.text, desk);
}

void DrawInputLine(int x1, int y1, int x2, int y2, std::string_view text, Desktop& desk) {
  DrawPanel(x1, y1, x2, y2, 63, true, desk);
  if (text.empty()) return;
  HideMouse(desk.regs);
  gr::SetTextStyle(gr::kSmallFont, gr::kHorizDir, 0);
  gr::SetTextJustify(gr::kLeftText, gr::kCenterText);
  gr::SetColor(0);
  // The field shows as many characters as fit, and one more: a long text keeps its
  // tail in view, where the typing goes on.
  const std::size_t fit = static_cast<std::uint8_t>((x2 - x1 - 6) / gr::TextWidth("A"));
  // With x2 - x1 at 106 and an 8-pixel letter, fit is 12, so a 20-character text loses its first 7
  // and shows the last 13.
  if (text.size() > fit) text = text.substr(text.size() - (fit + 1));
  gr::OutTextXY(x1 + 3, (y1 + y2) / 2, text);
  ShowMouse(desk.regs);
}

void EditInputLine(int x1, int y1, int x2, int y2, std::string& text, Desktop& desk) {
  std::string copy = text;
  if (EditCopy(x1, y1, x2, y2, copy, desk)) text = copy;
  // Needed after either result: it removes the cursor, and after an abandoned edit it brings the
  // old text back.
  DrawInputLine(x1, y1, x2, y2, text, desk);
}

std::string InputText(int index, Desktop&) {
  const Window* window = TopWindow();
  if (window == nullptr || index < 1 || index > static_cast<int>(window->inputLines.size())) {
    return {};
  }
  return window->inputLines[index - 1].text;
}

}  // namespace korvant
