// The File command: six check boxes, a warning, the file viewer and the progress bars.
#include "demo/demo.h"
#include "platform/services.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/check_boxes.h"
#include "toolkit/core/decorations.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/progress_bars.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/file_dialog.h"
#include "toolkit/dialogs/text_viewer.h"

namespace demo {
namespace {

// One check box: its screen row, caption, the kind handed to AddCheckBox, and whether it starts
// marked.
struct Box {
  int y;
  const char* caption;
  int kind;
  bool marked;
};
// The order is shared: row i is box i for CheckBoxState, element i of state.boxStates and line i
// of the exit log. The marks also repeat the first values of boxStates in demo.h, so change them
// together.
constexpr Box kBoxes[] = {
    {90, " ~L~ow level formatting your HDD", 3, true},
    {110, " Prompt before ~b~eginning", 2, false},
    {130, " Format boot and ~p~artition table", 1, true},
    {150, " Perform ~u~nconditional format", 1, true},
    {170, " Format all your ~f~ixed drives", 3, true},
    {190, " Put ~s~ystem back to disk", 2, false},
};

struct Line {
  int x, y;
  const char* text;
};
constexpr Line kWarning[] = {
    {53, 230, "  WARNING!!! This program is just about  "},
    {53, 240, " to format your HDD. Stay cool! You will "},
    {56, 250, "have the entire HDD's space just fou you"},
};

// Event 1 is the window's own close button, so the buttons count from 2 in the order they are
// added. Adding a button before these shifts the numbers.
enum { kViewFile = 2, kProcent = 3 };
enum { kOk = 2, kCancel = 3 };

bool Mode() {
  return korvant::settings.buttonMode != 0;
}

// Pumps at least once before asking, so an event left from earlier is not tested before new input
// had its turn. The parameter is a plain function pointer, so a lambda passed here cannot capture.
void PumpUntil(DemoDesktop& desk, bool (*done)(int event)) {
  do {
    desk.Pump();
  } while (!done(korvant::dispatch.lastEvent));
}

// Runs its own event loop on top of the File window, with event numbers that belong to this
// window. Bars are numbered from 0 in the order added: 0 fills up while 1 empties.
void ProgressDemo(DemoDesktop& desk) {
  korvant::settings.windowType = 6;
  korvant::OpenWindow(70, 90, 415, 320, FreeMemoryText(), true, desk);
  korvant::AddProgressBar(80, 160, 400, 175, 0, 1, desk);
  korvant::AddProgressBar(80, 230, 400, 245, 0, 4, desk);
  korvant::SetProgress(1, 100, desk);
  korvant::DrawCaption(80, 130, "~Progress:~", desk);
  korvant::DrawCaption(80, 200, "~Remaining:~", desk);
  korvant::AddButton(110, 280, 230, 300, "~O~K", 10, Mode(), "\r", desk);
  korvant::AddButton(250, 280, 370, 300, "~C~ancel", 10, Mode(), "\x1B", desk);
  // OK stays disabled until the count is complete, so until then the window ends by Cancel or its
  // close button.
  korvant::SetButtonEnabled(kOk, false, desk);

  // Declared outside the loop because its last value tells how the loop ended: 101 after a full
  // run, 100 or less after a break.
  int p = 1;
  for (; p <= 100; ++p) {
    korvant::SetProgress(0, p, desk);
    korvant::SetProgress(1, 100 - p, desk);
    platform::Delay(10);
    // Pump is called only when there is input, so steps without any go straight on to the next.
    // Events 0 and -1 do not stop the count.
    if (platform::KeyPressed() || korvant::LeftButtonDown(desk)) {
      desk.Pump();
      const int event = korvant::dispatch.lastEvent;
      if (event != 0 && event != -1) break;
    }
  }
  if (p > 100) {
    korvant::SetButtonEnabled(kOk, true, desk);
    korvant::SetButtonEnabled(kCancel, false, desk);
    // With Cancel now disabled, only the close button or OK leaves the window.
    PumpUntil(desk, [](int event) { return event == 1 || event == kOk; });
  }
  for (int i = 0; i < 3; ++i) korvant::RedrawProgressBar(desk);
  korvant::CloseWindow(1, desk);
  // A 2 means OK here but View file in the window below, and a 3 means Cancel here but Procent
  // there, so the number is cleared before returning.
  korvant::dispatch.lastEvent = 0;
}

}  // namespace

void FileCommand(DemoDesktop& desk) {
  korvant::settings.windowType = 5;
  korvant::settings.windowStyle = 5;
  korvant::OpenWindow(40, 40, 350, 320, FreeMemoryText(), true, desk);
  korvant::AddFrame(55, 80, 335, 213, 10, 2, false, desk);
  for (const Box& box : kBoxes)
    korvant::AddCheckBox(75, box.y, box.caption, box.kind, box.marked, desk);
  for (const Line& line : kWarning) korvant::DrawCaption(line.x, line.y, line.text, desk);
  korvant::AddFrame(50, 260, 340, 300, 10, 2, true, desk);
  korvant::AddButton(80, 270, 180, 290, "Vi~e~w file", 9, Mode(), "", desk);
  korvant::AddButton(210, 270, 310, 290, "~P~rocent", 9, Mode(), "", desk);

  for (;;) {
    desk.Pump();
    const int event = korvant::dispatch.lastEvent;
    if (event == 1) break;
    if (event == kViewFile) {
      // The name is replaced even when nothing was chosen: an empty answer opens no viewer and is
      // also what the exit log will print.
      state.logFileName = korvant::ChooseFile(120, 50, "*.*", FreeMemoryText(), desk);
      if (!state.logFileName.empty()) {
        korvant::ShowTextFile(50, 70, state.logFileName, state.logFileName, desk);
      }
      korvant::dispatch.lastEvent = 0;
    } else if (event == kProcent) {
      ProgressDemo(desk);
    }
  }
  // The states are read while the window is still open, because closing it takes its boxes away.
  // Boxes count from 0, unlike buttons and trackers.
  for (std::size_t i = 0; i < state.boxStates.size(); ++i) {
    state.boxStates[i] = korvant::CheckBoxState(static_cast<int>(i), desk);
  }
  korvant::CloseWindow(1, desk);
  korvant::dispatch.lastEvent = 0;
}

}  // namespace demo
