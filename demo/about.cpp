// The About command: what the toolkit is, and who makes it.
#include "demo/demo.h"
#include "toolkit/core/decorations.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace demo {
namespace {

// Captions are all drawn from one x, so the spaces inside the strings do the centring. Keep the
// lines equally long when editing them.
constexpr const char* kPurpose[] = {
    "    Korvant 1.0 - a small graphical toolkit for the VGA     ",
    " Windows, buttons, check boxes, trackers and dialogs on a   ",
    " 640 x 480 screen in 16 colours, driven by the mouse and    ",
    " the keyboard. This demo shows each of its parts in turn:   ",
    " pick a command from the menu bar, close a window to return.",
};

// A caption line; y is a screen coordinate, not an offset from the window's top.
struct Line {
  int y;
  const char* text;
};
constexpr Line kMakers[] = {
    {190, "                    Korvant toolkit 1.0                    "},
    {220, "                    The Korvant team                       "},
    {235, "              windows, controls and dispatch               "},
    {260, "                    The Korvant team                       "},
    {275, "             graphics, fonts, mouse and sound              "},
    {300, "                    The Korvant team                       "},
    {315, "            the editor, the dialogs and this demo          "},
};

}  // namespace

void AboutCommand(DemoDesktop& desk) {
  // The setting is shared by the whole toolkit and is not put back afterwards, so it is set here,
  // before the window opens.
  korvant::settings.windowType = 5;
  korvant::OpenWindow(40, 70, 520, 350, "About Korvant - Demo (" + FreeMemoryText() + ")", true,
                      desk);
  korvant::AddFrame(60, 105, 500, 165, 10, 2, false, desk);
  korvant::AddFrame(120, 175, 440, 330, 10, 2, true, desk);
  korvant::AddBar(62, 107, 498, 163, 12, korvant::gr::kSolidFill, desk);
  int y = 115;
  for (const char* line : kPurpose) {
    korvant::DrawCaption(70, y, line, desk);
    y += 10;
  }
  for (const Line& line : kMakers) korvant::DrawCaption(80, line.y, line.text, desk);
  // Whatever event comes first ends the window, since its number is not looked at.
  do {
    desk.Pump();
  } while (korvant::dispatch.lastEvent == 0);
  korvant::CloseWindow(1, desk);
  // Leaves no event behind for the menu loop, where the same numbers mean commands: a 1 there is
  // File.
  korvant::dispatch.lastEvent = 0;
}

}  // namespace demo
