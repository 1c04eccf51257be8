// Windows: a stack of titled and plain windows, each owning its controls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/buttons.h"
#include "toolkit/core/check_boxes.h"
#include "toolkit/core/decorations.h"
#include "toolkit/core/input_lines.h"
#include "toolkit/core/progress_bars.h"
#include "toolkit/core/trackers.h"

namespace korvant {

class Desktop;

struct Window {
  static constexpr std::size_t kTitleLength = 80;
  std::int16_t x1, y1, x2, y2;  // outer rectangle, corners included
  std::string title;
  std::uint16_t type;  // frame look 0..6
  std::uint16_t style;
  // Every list keeps creation order.
  std::vector<Button> buttons;
  std::vector<Line> lines;
  std::vector<Bar> bars;
  std::vector<InputLine> inputLines;
  std::vector<Tracker> trackers;
  std::vector<Caption> captions;
  std::vector<StoredImage> images;
  std::vector<CheckBox> checkBoxes;
  std::vector<ProgressBar> progressBars;
  bool titled;
};

// The screen beneath the titled top window, in four strips of rows.
struct BackgroundStore {
  struct Strip {
    std::int16_t x, y;
    std::vector<std::uint8_t> image;
  };
  std::array<Strip, 4> strips;
  bool held = false;  // holds the top window's background
};

struct WindowState {
  std::vector<std::unique_ptr<Window>> stack;  // bottom first; owns the windows
  Window* top = nullptr;                       // the window the add operations and Pump work on
  BackgroundStore store;
  bool redrawingAll = false;  // RedrawAll's passes under the top window
  bool topPass = false;       // RedrawAll's pass for the top window
};
extern WindowState windowState;

bool WindowOpen();
Window* TopWindow();  // nullptr when none is open
// The top window for an operation that needs one: with none open, sets
// toolkitError and answers nullptr.
Window* RequireWindow();

void OpenWindow(int x1, int y1, int x2, int y2, std::string_view title, bool titled, Desktop& desk);
void CloseWindow(int count, Desktop& desk);
void MoveWindow(int x, int y, Desktop& desk);
void RedrawAll(int x, int y, Desktop& desk);
// RedrawAll with every window kept where it stands: the desktop and all windows
// repainted in place.
void RedrawInPlace(Desktop& desk);
void DragWindow(Desktop& desk);
void ZoomRect(int x1, int y1, int x2, int y2, int steps, Desktop& desk);

// Bytes held by the records of every open window (for "free heap memory").
std::size_t WindowBytes();

}  // namespace korvant
