// The toolkit's demonstration program.
#include <string>

#include "demo/demo.h"
#include "platform/host/runner.h"
#include "platform/services.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/decorations.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/clock_window.h"
#include "toolkit/dialogs/text_viewer.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/heap.h"
#include "toolkit/support/text_utils.h"

namespace demo {

// Starts with the defaults in demo.h; the commands write to it and PrintExitLog reads it once the
// desktop is done.
DemoState state;

namespace {

// The values are the events of the menu buttons. The menu window is opened without a close button,
// so its first button already gives event 1, and this list must keep the order of kMenu.
enum Command {
  kFile = 1,
  kClock,
  kAbout,
  kReadme,
  kShowWindows,
  kShowButtons,
  kPalette,
  kQuit,
  kHelp
};

// Only the horizontal extent varies; OpenMenuBar gives every entry the rows 2 to 18.
struct MenuEntry {
  int x1, x2;
  const char* caption;
};
// Events 1 to 9, in this order.
constexpr MenuEntry kMenu[] = {
    {2, 52, "~F~ile"},       {52, 102, "~C~lock"},     {102, 152, "~A~bout"},
    {152, 212, "~R~eadme"},  {212, 282, "S~h~ow win"}, {282, 352, "S~h~ow but"},
    {352, 412, "~P~alette"}, {482, 522, "~Q~uit"},     {580, 635, "~H~elp"},
};

void OpenMenuBar(DemoDesktop& desk) {
  // The window is only the top strip, 20 high, yet the status line's frames and bar at the bottom
  // of the screen are added to it too, so they belong to the same window as the menu.
  korvant::OpenWindow(0, 0, korvant::gr::GetMaxX(), 20, "", false, desk);
  korvant::AddFrame(0, 455, 639, 479, 0, 1, false, desk);
  korvant::AddBar(1, 456, 638, 478, 10, korvant::gr::kSolidFill, desk);
  korvant::AddFrame(2, 457, 520, 476, 0, 1, true, desk);
  korvant::AddFrame(530, 457, 637, 476, 0, 1, true, desk);
  for (const MenuEntry& entry : kMenu) {
    korvant::AddButton(entry.x1, 2, entry.x2, 18, entry.caption, 4,
                       korvant::settings.buttonMode != 0, "", desk);
  }
  korvant::SetButtonEnabled(kHelp, false, desk);
}

const char* TrueOrFalse(bool value) {
  return value ? "TRUE" : "FALSE";
}

// Collects the whole log in one string and writes it with a single call. The names stand in the
// order of boxStates, whose size bounds the loop, so a seventh box needs a seventh name here.
void PrintExitLog() {
  constexpr const char* kBoxLines[] = {"Low Level formatting ", "Prompt ",     "Format boot ",
                                       "Unconditional ",        "Format all ", "Put system "};
  std::string log;
  for (std::size_t i = 0; i < state.boxStates.size(); ++i) {
    log += std::string(kBoxLines[i]) + TrueOrFalse(state.boxStates[i]) + "\n";
  }
  log += "Log file: " + state.logFileName + "\n";
  log += "Returned: 0\n";
  const std::string rule(31, '=');
  log += rule + "\n" + rule + "\n";
  log += "Tracker 1 : " + korvant::IntegerToText(korvant::settings.paletteScheme) + "\n";
  log += "Tracker 2 : " + korvant::IntegerToText(state.tracker2Value) + "\n";
  log += "Tracker 3 : " + korvant::IntegerToText(state.tracker3Value) + "\n";
  platform::ConsoleWrite(log);
}

void RunDemo() {
  korvant::SelectBuild(korvant::Build::Demo);
  DemoDesktop desk;
  korvant::settings.soundOn = false;
  desk.Init();
  // Setting the scheme alone does not put it in force; ApplyPalette has to follow, as it does in
  // the Palette command.
  korvant::settings.paletteScheme = 3;
  desk.ApplyPalette();
  // These are shared settings, made before the menu bar opens so that it is drawn with them. They
  // stay for the commands, except where a command sets its own, such as windowType.
  korvant::settings.windowType = 0;
  korvant::settings.hotLetterInColour = true;
  korvant::settings.saveUnder = true;
  korvant::toolkit.reliefText = false;
  korvant::settings.zoomSteps = 10;
  OpenMenuBar(desk);

  // Closing the host window quits like the menu's Quit.
  for (bool quit = false; !quit;) {
    desk.Pump();
    // A closed host window takes precedence over whatever event Pump left. The braces give both
    // arms the type int, as one is an enumerator and the other a toolkit integer.
    switch (platform::QuitRequested() ? int{kQuit} : int{korvant::dispatch.lastEvent}) {
      case kFile:
        FileCommand(desk);
        break;
      case kClock:
        korvant::ClockWindow(180, 100, 460, 370, "Clock - " + FreeMemoryText(), desk);
        break;
      case kAbout:
        AboutCommand(desk);
        break;
      case kReadme:
        korvant::ShowTextFile(60, 80, "New viewer...", "korvant.doc", desk);
        break;
      case kShowWindows:
        ShowWindowsCommand(desk);
        break;
      case kShowButtons:
        ShowButtonsCommand(desk);
        break;
      case kPalette:
        PaletteCommand(desk);
        break;
      case kQuit:
        // A flag is needed because break leaves only the switch, not the loop.
        quit = true;
        break;
      default:
        break;
    }
  }
  korvant::CloseWindow(1, desk);
  desk.Done();
  // Written after Done, once the toolkit has finished with the screen.
  PrintExitLog();
}

}  // namespace

// Paints the whole screen in colour 0. The mouse pointer is hidden meanwhile, so that the fill
// does not paint over it, and shown again on top.
void DemoDesktop::Repaint() {
  korvant::HideMouse(regs);
  korvant::gr::SetFillStyle(korvant::gr::kSolidFill, 0);
  korvant::gr::Bar(0, 0, korvant::gr::GetMaxX(), korvant::gr::GetMaxY());
  korvant::ShowMouse(regs);
}

// The figure is taken at the moment of the call, so a window title keeps the value from when it
// was opened.
std::string FreeMemoryText() {
  return korvant::LongToText(static_cast<std::int32_t>(korvant::FreeHeapMemory()));
}

}  // namespace demo

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, {"demo", "A tour of the Korvant toolkit."},
                              demo::RunDemo);
}
