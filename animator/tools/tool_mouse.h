// The mouse as the editor's tools read it.
#pragma once

#include <cstdint>

#include "animator/screen/screen_state.h"
#include "toolkit/core/desktop.h"

namespace animator {

struct ToolMouse {
  int x = 0, y = 0;
  std::uint16_t buttons = 0;
  bool SamePlace(int px, int py) const { return x == px && y == py; }
  bool SamePlace(const ToolMouse& other) const { return SamePlace(other.x, other.y); }
};

inline ToolMouse ReadMouse(korvant::Desktop& desk) {
  ToolMouse m;
  korvant::GetMouse(m.x, m.y, m.buttons, desk.regs);
  return m;
}

// The mouse once a button is down: normally at once, the press that started the tool.
inline ToolMouse WaitForButton(korvant::Desktop& desk) {
  ToolMouse m;
  WaitMouse(m.x, m.y, m.buttons, false, desk);
  return m;
}

}  // namespace animator
