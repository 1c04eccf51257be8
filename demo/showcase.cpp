// The Show win and Show but commands: every window frame type and every button look.
#include <string>

#include "demo/demo.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/decorations.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"
#include "toolkit/support/text_utils.h"

namespace demo {
namespace {

// Counts, not highest numbers: the window types run from 0 to 6 and the button styles from 0 to
// 10.
constexpr int kWindowTypes = 7, kButtonStyles = 11;
constexpr char kNoKey[] = "\xFF";  // an extra key no keyboard gives

// Corners in screen coordinates, the colour, and whether the frame looks pressed in.
struct Frame {
  int x1, y1, x2, y2, colour;
  bool sunken;
};
// Nested frames: the second lies 3 pixels inside the first and is raised where that one is sunken.
// The last three step inwards by 2 pixels each, 210, 212, 214, around the buttons.
constexpr Frame kFrames[] = {
    {218, 60, 422, 142, 10, true}, {221, 63, 419, 139, 10, false}, {210, 150, 430, 430, 0, true},
    {212, 152, 428, 428, 0, true}, {214, 154, 426, 426, 0, true},
};

struct Line {
  int y;
  const char* text;
};
constexpr Line kNote[] = {
    {80, " For testing the buttons  "},
    {95, "just push it with for exit"},
    {110, "  please push the close   "},
    {125, " button from thw window.  "},
};

}  // namespace

// Opens one window of each type, each 30 right of and 20 below the last, so the seventh spans 210
// to 380 by 140 to 350. All stay open together until the second loop.
void ShowWindowsCommand(DemoDesktop& desk) {
  for (int t = 0; t < kWindowTypes; ++t) {
    korvant::settings.windowType = static_cast<std::int16_t>(t);
    korvant::OpenWindow(30 + 30 * t, 20 + 20 * t, 200 + 30 * t, 230 + 20 * t,
                        "Window type " + korvant::IntegerToText(static_cast<std::int16_t>(t)), true,
                        desk);
  }
  // Each event, whatever its number, closes one window, so seven events clear the screen. The
  // event is reset each time so that the next wait starts from nothing.
  for (int t = 0; t < kWindowTypes; ++t) {
    do {
      desk.Pump();
    } while (korvant::dispatch.lastEvent == 0);
    korvant::dispatch.lastEvent = 0;
    korvant::CloseWindow(1, desk);
  }
}

void ShowButtonsCommand(DemoDesktop& desk) {
  korvant::settings.windowType = 6;
  korvant::OpenWindow(200, 20, 440, 450, "Testing window", true, desk);
  for (const Frame& f : kFrames)
    korvant::AddFrame(f.x1, f.y1, f.x2, f.y2, f.colour, 1, f.sunken, desk);
  for (const Line& line : kNote) korvant::DrawCaption(230, line.y, line.text, desk);
  // The index is both the style and the row: rows are 24 apart, so style 10 sits at 400 to 419,
  // still inside the innermost frame.
  for (int i = 0; i < kButtonStyles; ++i) {
    const std::string number = korvant::IntegerToText(static_cast<std::int16_t>(i));
    korvant::AddButton(220, 160 + 24 * i, 310, 179 + 24 * i, "But.OS/2 ~" + number + "~", i,
                       korvant::settings.buttonMode != 0, kNoKey, desk);
  }
  // The same styles again in a second column, this time with the dialogs' button mode instead of
  // the general one.
  for (int i = 0; i < kButtonStyles; ++i) {
    // Consecutive characters starting from the space: style 1 gets an exclamation mark and style
    // 10, character 42, an asterisk.
    const std::string letter(1, static_cast<char>(32 + i));
    korvant::AddButton(330, 160 + 24 * i, 420, 179 + 24 * i, "But.DOZE ~" + letter + "~", i,
                       korvant::settings.dialogButtonMode != 0, kNoKey, desk);
  }
  // The 22 buttons give events 2 to 23, which do not end the loop, so each can be tried repeatedly
  // until the close button gives 1.
  do {
    desk.Pump();
  } while (korvant::dispatch.lastEvent != 1);
  korvant::CloseWindow(1, desk);
}

}  // namespace demo
