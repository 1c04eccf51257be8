// The editor's screen: building it, its painting and the main loop; the menus behind
// the bar's buttons are in editor_menus.h.
#pragma once

#include <cstdint>

#include "animator/screen/screen_state.h"
#include "toolkit/core/desktop.h"

namespace platform {
struct PcConfig;
}

namespace animator {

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

class EditorDesktop : public korvant::Desktop {
 public:
  void Repaint() override;
};

// Everything after Init: palette, drawing, settings, the menu bar and its buttons.
void BuildScreen(korvant::Desktop& desk);
// One wait for input and what it leads to; false once the exit was confirmed.
bool EditorStep(korvant::Desktop& desk);
void ToolDispatch(korvant::Desktop& desk);
void PrepareForTool(korvant::Desktop& desk);
void DrawFrameCounter(korvant::Desktop& desk);
void DrawBottomPanels(korvant::Desktop& desk);
// RedrawAll at the windows' kept position; RedrawKeepingPicture over the picture on the
// screen, without clearing it.
void RedrawScreen(korvant::Desktop& desk);
void RedrawKeepingPicture(korvant::Desktop& desk);

// Every piece of the editor's state as at program start, for a fresh PC.
void ResetEditor();
// A fresh headless PC (`config`'s) with the toolkit reset for the editor's build, the
// editor reset and the rendering driver registered, before any Init.
void StartHeadlessEditor(const platform::PcConfig& config);

// The editor program: starts the toolkit, builds the screen and runs until the exit
// confirmation is answered with yes.
void RunEditor();

}  // namespace animator
