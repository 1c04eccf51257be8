/*
 * Thins out straight runs of points in the current frame, from a window with a progress bar.
 * OptimizeCommand opens the window and waits for a choice; Optimize then repeats passes until one
 * removes nothing or a control stops it, and reports either way. The passes move the editor's own
 * cursor, so its index is saved first and sought again at the end. The counts are shared through
 * optimizeRun, and progress is drawn in whichever window is on top, which must be the Optimize
 * window.
 */
#include "animator/tools/optimize.h"

#include "animator/screen/screen_state.h"

#include <algorithm>

#include "animator/model/drawing.h"
#include "animator/tools/modify_tools.h"
#include "platform/services.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/decorations.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/progress_bars.h"
#include "toolkit/core/settings.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/sound/sound_player.h"
#include "toolkit/support/heap.h"
#include "toolkit/support/mouse.h"
#include "toolkit/support/text_utils.h"

namespace animator {

OptimizeRun optimizeRun;

namespace {

namespace kv = korvant;
namespace gr = korvant::gr;

constexpr int kOptimizeButton = 2;
constexpr int kCancelButton = 3;
constexpr int kButtonStyle = 7;
constexpr int kBarColour = 1;
constexpr int kPassColour = 14;

// q, between line points p and r on one line, adds nothing to the picture.
bool MiddleIsSpare(const PointNode& p) {
  // Both following points must exist; RunPass checks this before each call.
  const PointNode& q = *p.next;
  const PointNode& r = *q.next;
  return p.kind == KindLine && q.kind == KindLine && r.kind == KindLine &&
         Collinear(p.x, p.y, q.x, q.y, r.x, r.y);
}

void ShowProgress(kv::Desktop& desk) {
  const kv::Window& w = *kv::TopWindow();
  const std::int64_t reached = editor.currentPointIndex;
  // Rounds to the nearest percent by way of half percents: point 2 of 3 gives 400 / 3 = 133, then
  // 134 / 2 = 67.
  const auto percent = static_cast<int>((reached * 200 / optimizeRun.remaining + 1) / 2);
  kv::SetProgress(0, percent, desk);
  kv::HideMouse(desk.regs);
  // The bar covers the previous pass number, which would otherwise show through the new one.
  gr::SetFillStyle(gr::kSolidFill, kPassColour);
  gr::Bar(w.x1 + 20, w.y1 + 143, w.x1 + 240, w.y1 + 155);
  gr::OutTextXY(w.x1 + 20, w.y1 + 150, "Pass " + kv::IntegerToText(optimizeRun.pass));
  kv::ShowMouse(desk.regs);
}

// Input waiting for the window: a key or a held mouse button.
bool InputWaiting(kv::Desktop& desk) {
  int x = 0, y = 0;
  std::uint16_t buttons = 0;
  kv::GetMouse(x, y, buttons, desk.regs);
  return platform::KeyPressed() || buttons != 0;
}

// Removes the point after the cursor, which stays. DeletePoint counts from the frame's
// first point and walks there and back; with the cursor point seen as the first, the
// removal costs no walk however far into the frame the cursor is.
void DeleteAfterCursor() {
  FrameNode& frame = *editor.currentFrame;
  PointNode* const first = frame.first;
  PointNode* const cursor = editor.currentPoint;
  const std::int16_t index = editor.currentPointIndex;
  frame.first = cursor;
  editor.currentPointIndex = 1;
  DeletePoint(2);
  // Without this the points before the cursor would drop out of the frame. The saved index still
  // holds, as the removed point lay after the cursor.
  frame.first = first;
  editor.currentPoint = cursor;
  editor.currentPointIndex = index;
}

// One pass from `start`; false when a control of the window asked to stop.
bool RunPass(std::int16_t start, std::int32_t step, std::int32_t& counter, bool& changed,
             kv::Desktop& desk) {
  changed = false;
  SeekPoint(start);
  while (editor.currentPoint->next && editor.currentPoint->next->next) {
    if (MiddleIsSpare(*editor.currentPoint)) {
      DeleteAfterCursor();
      ++optimizeRun.deleted;
      --optimizeRun.remaining;
      changed = true;
    }
    // After a removal this lands on the triple's far point, so a pass thins a straight run by
    // about half: 9 points become 5, then 3, then 2, and a fourth pass finds nothing.
    editor.currentPoint = editor.currentPoint->next;
    ++editor.currentPointIndex;
    // Progress and input are handled every step + 1 moves, counted on across passes: 1000 points
    // give step 5, so every sixth move; below 200 points, every move.
    if (counter != step) {
      ++counter;
      continue;
    }
    ShowProgress(desk);
    counter = 0;
    if (InputWaiting(desk)) {
      kv::Pump(desk);
      if (kv::dispatch.lastEvent != 0 && kv::dispatch.lastEvent != -1) return false;
    }
  }
  return true;
}

void Report(std::int64_t freeBefore, kv::Desktop& desk) {
  kv::settings.closeEnabled = false;
  optimizeRun.freed = std::max<std::int64_t>(0, kv::FreeHeapMemory() - freeBefore);
  kv::MessageBox("Raport",
                 OptimizeReport(optimizeRun.remaining + optimizeRun.deleted, optimizeRun.deleted,
                                optimizeRun.remaining, optimizeRun.freed),
                 desk);
  // Undo now takes off just the cursor point, not a count from before the removals.
  editor.undoCount = 1;
  kv::settings.closeEnabled = true;
  kv::CloseWindow(2, desk);
}

}  // namespace

std::string OptimizeReport(std::int32_t total, std::int16_t deleted, std::int32_t remaining,
                           std::int64_t freed) {
  // Tildes enclose the highlighted numbers and backquotes separate the lines.
  return "Total points: ~" + kv::LongToText(total) + "~`Deleted: ~" + kv::IntegerToText(deleted) +
         "~, Remaining: ~" + kv::LongToText(remaining) + "~`Memory Freed: ~" +
         kv::LongToText(static_cast<std::int32_t>(freed)) + "~ bytes";
}

void Optimize(std::int16_t start, kv::Desktop& desk) {
  if (!editor.currentFrame || !editor.currentFrame->first || start == 0) {
    kv::CloseWindow(1, desk);
    return;
  }
  // RunPass pumps events during the run, so the button must not be pressed a second time.
  kv::SetButtonEnabled(kOptimizeButton, false, desk);
  const std::int16_t saved = editor.currentPointIndex;
  const std::int64_t freeBefore = kv::FreeHeapMemory();
  // Seeking the highest index stops at the last point, whose index is the number of points.
  SeekPoint(kMostPoints);
  optimizeRun.remaining = editor.currentPointIndex;
  optimizeRun.pass = 1;
  optimizeRun.interrupted = false;
  const std::int32_t step = optimizeRun.remaining / 200;
  std::int32_t counter = 0;
  bool changed = true;
  while (changed) {
    if (!RunPass(start, step, counter, changed, desk)) {
      optimizeRun.interrupted = true;
      break;
    }
    ++optimizeRun.pass;
  }
  Report(freeBefore, desk);
  SeekPoint(saved);
}

void OptimizeCommand(kv::Desktop& desk) {
  kv::settings.windowType = 7;
  if (kv::settings.soundOn) {
    if (kv::soundPlayer.soundPlaying) kv::PauseSound();
    kv::PlaySoundFile("optim.rpd");
  }
  kv::OpenWindow(140, 120, 500, 320, "Optimize", true, desk);
  kv::DrawCaption(160, 160, "Aceasta optiune reduce punctele  inutile", desk);
  kv::DrawCaption(160, 173, "desenate in imaginea curenta. Rezultatul", desk);
  kv::DrawCaption(160, 186, "va fi,  marirea vitezei  de  reafisare a", desk);
  kv::DrawCaption(160, 199, "desenului   si   eliberearea   memoriei.", desk);
  const kv::Window& w = *kv::TopWindow();
  kv::AddProgressBar(w.x1 + 20, w.y1 + 120, w.x2 - 20, w.y1 + 140, 0, kBarColour, desk);
  // Optimize does not reset this count itself, and the report adds it to the remaining points to
  // get the total.
  optimizeRun.deleted = 0;
  kv::AddButton(160, 290, 300, 310, "~O~ptimize", kButtonStyle, ButtonMode(), "\r", desk);
  kv::AddButton(330, 290, 480, 310, "~C~ancel", kButtonStyle, ButtonMode(), "\x1b", desk);
  do {
    kv::Pump(desk);
  } while (kv::dispatch.lastEvent < 1 || kv::dispatch.lastEvent > kCancelButton);
  if (kv::dispatch.lastEvent == kOptimizeButton) {
    Optimize(1, desk);
  } else {
    kv::CloseWindow(1, desk);
  }
}

}  // namespace animator
