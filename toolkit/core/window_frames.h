// The looks of window frames and title bars.
#pragma once

#include "toolkit/core/windows.h"

namespace korvant {

struct Rect {
  int x1, y1, x2, y2;
};

// How a titled window's title bar is drawn.
enum class TitleLook {
  Active,    // drawn by OpenWindow or moved by MoveWindow
  Redrawn,   // redrawn in place
  Covered,   // a new titled window went on top
  Restored,  // back on top after the windows above it closed
};

Rect TitleBarRect(const Window& window);
Rect CloseBoxRect(const Window& window);
void DrawTitleBar(const Window& window, TitleLook look, Desktop& desk);
// The frame of the window's type; a titled window's title bar in `look`.
void DrawFrame(const Window& window, TitleLook look, Desktop& desk);

}  // namespace korvant
