// Optimize: removes from the current frame the middle point of every three consecutive
// collinear line points, then reports what it removed.
#pragma once

#include <cstdint>
#include <string>

namespace korvant {
class Desktop;
}

namespace animator {

// What the last run reached; the report is built from it.
struct OptimizeRun {
  std::int16_t deleted = 0;    // points removed so far
  std::int32_t remaining = 0;  // points left in the frame
  std::int16_t pass = 1;       // the pass under way, from 1
  std::int64_t freed = 0;      // growth of the free heap, never negative
  bool interrupted = false;    // a control of the window ended the run early
};
extern OptimizeRun optimizeRun;

// The menu bar's "O~p~timize": the window, and the run when its button is pressed.
void OptimizeCommand(korvant::Desktop& desk);

// The run over the current frame from point `start` on, with the Optimize window on top;
// it ends with the report, which closes that window too.
void Optimize(std::int16_t start, korvant::Desktop& desk);

// The report's message box text: three lines with the numbers highlighted.
std::string OptimizeReport(std::int32_t total, std::int16_t deleted, std::int32_t remaining,
                           std::int64_t freed);

}  // namespace animator
