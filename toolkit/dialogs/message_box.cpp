// The message box, the dialogs' text drawer and the viewer's about box.
#include "toolkit/dialogs/message_box.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/services.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/decorations.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace korvant {
namespace {

constexpr char kLineBreak = '`';
constexpr int kFramedBox = 3;  // the window type of both boxes

// The about box's lines, each as wide as the box's text column.
constexpr std::size_t kAboutWidth = 38;
constexpr std::array<std::string_view, 4> kAboutLines = {
    "Korvant text viewer        version 1.0",
    "Part of the Korvant toolkit for DOS.  ",
    "Free to use, copy and share; no fee.  ",
    "Given as it is, without any warranty. ",
};
static_assert(std::all_of(std::begin(kAboutLines), std::end(kAboutLines),
                          [](std::string_view line) { return line.size() == kAboutWidth; }));

// The lines of a message text; an empty text is one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find(kLineBreak);
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

// Pumps until `done` says the control that fired ends the box (or the host asks the
// program to quit).
template <typename Done>
void PumpUntil(Done done, Desktop& desk) {
  do {
    desk.Pump();
  } while (!done(dispatch.lastEvent) && !platform::QuitRequested());
}

// A box's button: its caption and its offset from the box's centre.
struct BoxButton {
  std::string_view caption;
  int left;
};
constexpr BoxButton kOkButton[] = {{"~O~k", -30}};
constexpr BoxButton kYesNoButtons[] = {{"~Y~es", -70}, {"~N~o", 10}};

// A box sized to `text`, centred on the screen, with `buttons` along its foot; returns
// the event that ended it once any of its controls is pressed (the close box is 1, the
// buttons follow).
int TextBox(std::string_view title, std::string_view text, std::span<const BoxButton> buttons,
            Desktop& desk) {
  const bool savedDrag = settings.windowDrag;
  gr::SetTextStyle(settings.captionFont, gr::kHorizDir, 0);
  const int w = gr::TextWidth("A");
  const std::vector<std::string_view> lines = SplitLines(text);
  const std::size_t longest =
      std::max_element(lines.begin(), lines.end(), [](std::string_view a, std::string_view b) {
        return a.size() < b.size();
      })->size();
  const int n = static_cast<int>(lines.size());
  // Wide enough for the text; a box of two buttons for them too, 20 pixels either side.
  const int buttonsWidth =
      buttons.size() > 1 ? buttons.back().left - buttons.front().left + 100 : 0;
  const int width = std::max(static_cast<int>(longest) * w + 60, buttonsWidth);
  const int height = 2 * settings.frameWidth + 16 + 50 + 15 * n;
  const int cx = gr::GetMaxX() / 2, cy = gr::GetMaxY() / 2;
  const int x1 = cx - width / 2, x2 = cx + width / 2, y1 = cy - height / 2, y2 = cy + height / 2;
  const int centre = (x1 + x2) / 2;

  settings.windowType = kFramedBox;
  OpenWindow(x1, y1, x2, y2, title, true, desk);
  for (int k = 1; k <= n; ++k) {
    const std::string_view line = lines[static_cast<std::size_t>(k) - 1];
    DrawCaption(centre - static_cast<int>(line.size()) * w / 2,
                y1 + 2 * settings.frameWidth + 16 + 15 * k, line, desk);
  }
  for (const BoxButton& button : buttons) {
    AddButton(centre + button.left, y2 - 30, centre + button.left + 60, y2 - 10, button.caption, 1,
              settings.dialogButtonMode != 0, "", desk);
  }
  settings.windowDrag = true;
  PumpUntil([](int event) { return event != 0; }, desk);
  const int event = dispatch.lastEvent;
  settings.windowDrag = savedDrag;
  CloseWindow(1, desk);
  return event;
}

}  // namespace

void MessageBox(std::string_view title, std::string_view text, Desktop& desk) {
  TextBox(title, text, kOkButton, desk);
}

bool AskYesNo(std::string_view title, std::string_view text, Desktop& desk) {
  constexpr int kYes = 2;
  return TextBox(title, text, kYesNoButtons, desk) == kYes;
}

void DrawDialogText(int x, int y, std::string_view text, Desktop& desk) {
  gr::SetTextStyle(gr::kSmallFont, gr::kHorizDir, 4);
  HideMouse(desk.regs);
  gr::SetColor(0);
  bool hot = false;
  int pen = x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The character after a tilde is drawn whatever it is.
    if (text[i] == '~') {
      hot = !hot;
      ++i;
      gr::SetColor(hot && settings.hotLetterInColour ? settings.hotLetterColour : 0);
    }
    if (i >= text.size()) break;
    const std::string_view character = text.substr(i, 1);
    gr::OutTextXY(pen, y, character);
    if (hot && !settings.hotLetterInColour) gr::OutTextXY(pen, y + 1, "_");
    pen += gr::TextWidth(character);
  }
  ShowMouse(desk.regs);
}

void ShowViewerAbout(Desktop& desk) {
  constexpr int kOk = 1;
  settings.windowType = kFramedBox;
  OpenWindow(140, 140, 500, 300, "About", false, desk);
  AddButton(290, 260, 350, 285, "~O~k", 3, settings.buttonMode != 0, "\r", desk);
  int y = 170;
  for (const std::string_view line : kAboutLines) {
    DrawCaption(185, y, line, desk);
    y += 20;
  }
  PumpUntil([](int event) { return event == kOk; }, desk);
  // The box closes even while its caller has closing turned off.
  const bool savedClose = settings.closeEnabled;
  settings.closeEnabled = true;
  CloseWindow(1, desk);
  settings.closeEnabled = savedClose;
}

}  // namespace korvant
