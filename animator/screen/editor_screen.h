// The editor's screen: the menu bar, the bottom panels, the main loop and its menus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/core/desktop.h"

namespace platform {
struct PcConfig;
}

namespace animator {

// Bits of editor.repaintFlags.
inline constexpr std::uint16_t kKeepPicture = 1;  // Repaint neither clears nor draws the frame
inline constexpr std::uint16_t kNoPanels = 2;     // Repaint leaves out the panels and counter

// Presses in these rows go to the current tool.
struct Area {
  std::int16_t left, top, right, bottom;
};
inline constexpr Area kDrawingArea = {0, 26, 639, 446};

// Hot letters of the palette buttons, colour 0 first.
inline constexpr char kPaletteKeys[] = "0123456789!@#$%&";

// The menu bar's events (button numbers in creation order).
enum BarEvent : std::int16_t {
  kFileMenu = 1,
  kToolsMenu,
  kSetupMenu,
  kModifyMenu,
  kHelpMenu,
  kUndo,
  kOptimize,
  kRefresh,
  kSoundMenu,
  kFirstColour,  // 10..25: colours 0..15
  kPreviousFrame = 26,
  kNextFrame,
  kNewFrame,
  kDeleteFrame,
  kRunAll,
  kRunFromHere,
  kDeleteToEnd,
  kLastFrame,
  kFirstFrame,
  kRenderMenu,
};

// What the screen keeps besides the drawing model.
struct ScreenState {
  std::uint8_t currentTool = 0;  // 0 none, 1..6 drawing tools, 100 none, 101..105 modify tools
  bool romanianHelp = true;      // the Help items show the Romanian texts
  int renderDriver = 0;          // the 256-colour driver's number, for rendering
  std::string soundFileName;     // the sound file last chosen for playing
  bool exitConfirmed = false;
};
extern ScreenState screen;

class EditorDesktop : public korvant::Desktop {
 public:
  void Repaint() override;
};

// Everything after Init: palette, drawing, settings, the menu bar and its buttons.
void BuildScreen(korvant::Desktop& desk);
// One wait for input and what it leads to; false once the exit was confirmed.
bool EditorStep(korvant::Desktop& desk);
// A pull-down menu's wait: true when one of its n items was chosen.
bool MenuWait(int n, korvant::Desktop& desk);
void ToolDispatch(korvant::Desktop& desk);
void PrepareForTool(korvant::Desktop& desk);
void DrawFrameCounter(korvant::Desktop& desk);
// Until a mouse button is down (or, with `orKey`, a key is waiting, or the host asks
// to quit); the last mouse reading is left in x, y and buttons.
void WaitMouse(int& x, int& y, std::uint16_t& buttons, bool orKey, korvant::Desktop& desk);

// The mode flag the editor's own buttons are added with.
bool ButtonMode();
// Stops what plays and starts the sound file `name`.
void StartSound(std::string_view name);

// Every piece of the editor's state as at program start, for a fresh PC.
void ResetEditor();
// A fresh headless PC (`config`'s) with the toolkit reset for the editor's build, the
// editor reset and the rendering driver registered, before any Init.
void StartHeadlessEditor(const platform::PcConfig& config);

// The editor program: starts the toolkit, builds the screen and runs until the exit
// confirmation is answered with yes.
void RunEditor();

}  // namespace animator
