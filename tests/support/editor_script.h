// Phrases of the editor's scripts that several tests say: leaving it, drawing a
// rectangle, and choosing a file name in its file dialog.
#pragma once

#include <string>

namespace korvant_test {

// File, Exit: the exit question open.
inline constexpr char kExitQuestion[] = "key f\nwait 300\nkey x\nwait 500\n";
// File, Exit, then Yes.
inline const std::string kEditorExit = std::string(kExitQuestion) + "key y\n";

// The Rectangle tool, and a rectangle from (100, 100) to (200, 200): five points.
inline constexpr char kRectangle[] =
    "key t\nwait 300\nkey r\nwait 300\ndrag 100 100 200 200 10\nwait 300\n";

// Where a click lands on the name line of a file dialog whose corner is (left, top).
struct ScreenPoint {
  int x, y;
};
constexpr ScreenPoint NameFieldOf(int left, int top) {
  return {left + 20, top + 87};
}

// Clicks the name line of the file dialog at (left, top) once it has opened, types
// `name` and takes it; `settleMs` is how long the dialog is given to open and to close.
inline std::string ChooseName(const std::string& name, int left = 50, int top = 50,
                              int settleMs = 800) {
  const ScreenPoint field = NameFieldOf(left, top);
  const std::string settle = "wait " + std::to_string(settleMs) + "\n";
  return settle + "click " + std::to_string(field.x) + " " + std::to_string(field.y) +
         "\nwait 300\ntype " + name + "\nwait 100\nkey Enter\n" + settle;
}

// File, Save, and `name` chosen in the dialog at (50, 50).
inline std::string SaveAs(const std::string& name) {
  return "key f\nwait 300\nkey s\n" + ChooseName(name);
}

}  // namespace korvant_test
