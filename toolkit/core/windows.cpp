/*
 * Keeps the stack of open windows and puts it on the screen. Opening pushes a window, saves what
 * lies beneath it when asked to, and draws its frame; closing pops windows and repaints what
 * remains. Everything works on windowState.top, and a full redraw uses this by making each window
 * the top in turn and sending it through MoveWindow. The flags redrawingAll and topPass tell
 * MoveWindow which pass it is in, so that it neither restores the old background nor starts
 * another full redraw.
 */
#include "toolkit/core/windows.h"

#include <algorithm>
#include <cmath>

#include "platform/services.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/window_frames.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/sound/event_sounds.h"

namespace korvant {

// Outside RedrawAll, top is the last window of the stack, or null when the stack is empty.
WindowState windowState;

namespace {

// The close box caption: the degree sign of code page 437.
constexpr char kCloseBoxCaption[] = "\xF8";

// Both coordinates must hold the marker; one alone is taken as an ordinary position.
bool InPlace(int x, int y) {
  return x == settings.keepPosition && y == settings.keepPosition;
}

// The screen beneath the window, clipped to the screen, in four strips of rows.
void TakeStore(const Window& w) {
  const int x1 = std::clamp<int>(w.x1, 0, gr::GetMaxX()),
            x2 = std::clamp<int>(w.x2, 0, gr::GetMaxX());
  const int y1 = std::clamp<int>(w.y1, 0, gr::GetMaxY()),
            y2 = std::clamp<int>(w.y2, 0, gr::GetMaxY());
  const int h = y2 - y1;
  // Each strip begins one row below the end of the one before, and the last takes the rounding
  // remainder. Rows 0 to 10 give h = 10 and the strips 0-2, 3-5, 6-6 and 7-10.
  const int tops[] = {y1, y1 + h / 4 + 1, y1 + h / 2 + 1, y1 + (h / 4) * 3 + 1};
  const int bottoms[] = {y1 + h / 4, y1 + h / 2, y1 + (h / 4) * 3, y2};
  BackgroundStore& store = windowState.store;
  for (std::size_t i = 0; i < store.strips.size(); ++i) {
    BackgroundStore::Strip& strip = store.strips[i];
    strip.x = static_cast<std::int16_t>(x1);
    strip.y = static_cast<std::int16_t>(tops[i]);
    strip.image.clear();
    // With h = 3 the third strip would run from row 2 to row 0. Its image stays empty, which
    // RestoreStore skips, and the fourth strip covers rows 1 to 3.
    if (bottoms[i] < tops[i]) continue;  // a window too low for four strips
    strip.image.resize(gr::ImageSize(x1, tops[i], x2, bottoms[i]));
    gr::GetImage(x1, tops[i], x2, bottoms[i], strip.image.data());
  }
  store.held = true;
}

void DiscardStore() {
  for (BackgroundStore::Strip& strip : windowState.store.strips) {
    strip.image = {};
  }
  windowState.store.held = false;
}

// The saved pixels are good for one use: once the window is gone from its old place they are
// dropped, and a new store must be taken.
void RestoreStore(Desktop& desk) {
  HideMouse(desk.regs);
  for (const BackgroundStore::Strip& strip : windowState.store.strips) {
    if (!strip.image.empty()) gr::PutImage(strip.x, strip.y, strip.image.data(), gr::kCopyPut);
  }
  ShowMouse(desk.regs);
  DiscardStore();
}

template <typename Record>
void Shift(Record& r, int dx, int dy) {
  r.x1 = static_cast<std::int16_t>(r.x1 + dx);
  r.y1 = static_cast<std::int16_t>(r.y1 + dy);
  // Lets records without a y2 through the same template.
  if constexpr (requires { r.y2; }) r.y2 = static_cast<std::int16_t>(r.y2 + dy);
  r.x2 = static_cast<std::int16_t>(r.x2 + dx);
}

template <typename Record>
void ShiftCorner(Record& r, int dx, int dy) {
  r.x = static_cast<std::int16_t>(r.x + dx);
  r.y = static_cast<std::int16_t>(r.y + dy);
}

// Moves every control of the window by (dx, dy) and draws it, kind by kind.
void RedrawControls(Window& w, int dx, int dy, Desktop& desk) {
  // The order of the kinds is the painting order, so bars lie beneath everything else and images
  // end on top. A shift of (0, 0) only redraws.
  for (Bar& b : w.bars) {
    Shift(b, dx, dy);
    FillBar(b.x1, b.y1, b.x2, b.y2, b.colour, b.pattern, desk);
  }
  HideMouse(desk.regs);
  mouseState.cursorGate = 2;
  for (Line& l : w.lines) {
    Shift(l, dx, dy);
    DrawLine3D(l.x1, l.y1, l.x2, l.y2, l.colour, l.kind, l.sunken, desk);
  }
  mouseState.cursorGate = 1;
  ShowMouse(desk.regs);
  for (InputLine& line : w.inputLines) {
    Shift(line, dx, dy);
    DrawInputLine(line.x1, line.y1, line.x2, line.y2, line.text, desk);
  }
  for (Tracker& t : w.trackers) {
    Shift(t, dx, dy);
    DrawTracker(t.x1, t.y1, t.x2, t.minimum, t.maximum, t.value, true, desk);
  }
  for (Button& b : w.buttons) {
    Shift(b, dx, dy);
    DrawButton(b.x1, b.y1, b.x2, b.y2, b.style, b.caption, false, b.Enabled(), desk);
  }
  for (ProgressBar& bar : w.progressBars) {
    Shift(bar, dx, dy);
    DrawProgressBar(bar, desk);
  }
  for (CheckBox& box : w.checkBoxes) {
    ShiftCorner(box, dx, dy);
    DrawCheckBox(box.x, box.y, box.caption, box.kind, box.marked, desk);
  }
  for (Caption& c : w.captions) {
    ShiftCorner(c, dx, dy);
    DrawHotText(c.x, c.y, c.text, true, desk);
  }
  HideMouse(desk.regs);
  for (StoredImage& image : w.images) {
    ShiftCorner(image, dx, dy);
    gr::PutImage(image.x, image.y, image.picture.data(), gr::kCopyPut);
  }
  ShowMouse(desk.regs);
}

}  // namespace

bool WindowOpen() {
  return windowState.top != nullptr;
}
Window* TopWindow() {
  return windowState.top;
}

Window* RequireWindow() {
  if (!WindowOpen()) toolkit.toolkitError = true;
  return windowState.top;
}

void OpenWindow(int x1, int y1, int x2, int y2, std::string_view title, bool titled,
                Desktop& desk) {
  PlaySound(settings.openSound, desk);
  Window* old = TopWindow();
  // There is one store for all windows, so the old top window gives up its background here. If it
  // comes back to the top without a repaint, its next move goes through RedrawAll.
  if (old && settings.saveUnder && old->titled) DiscardStore();
  // A plain window opened on top leaves the title bar below as it was.
  if (old && old->titled && titled) DrawTitleBar(*old, TitleLook::Covered, desk);

  auto window = std::make_unique<Window>();
  Window& w = *window;
  w.x1 = static_cast<std::int16_t>(x1), w.y1 = static_cast<std::int16_t>(y1);
  w.x2 = static_cast<std::int16_t>(x2), w.y2 = static_cast<std::int16_t>(y2);
  w.title = std::string(title.substr(0, Window::kTitleLength));
  w.titled = titled;
  // The type is fixed at opening; later changes of the setting do not reach this window.
  w.type = static_cast<std::uint16_t>(settings.windowType);
  w.style = static_cast<std::uint16_t>(settings.windowStyle);
  windowState.stack.push_back(std::move(window));
  // The reference stays good after the move into the stack, because only the pointer moved, not
  // the Window.
  windowState.top = &w;

  // Must come before the zoom and the frame, or the store would hold the window's own pixels.
  if (titled && settings.saveUnder) TakeStore(w);
  if (settings.zoomOpen) ZoomRect(x1, y1, x2, y2, settings.zoomSteps, desk);
  DrawFrame(w, TitleLook::Active, desk);
  // AddButton works on the top window, so top has to be set by now. The close box is the window's
  // first control, which is why dialogs can count it as event 1.
  if (titled) {
    const Rect box = CloseBoxRect(w);
    AddButton(box.x1, box.y1, box.x2, box.y2, kCloseBoxCaption, 0, settings.buttonMode != 0, "",
              desk);
  }
}

// A count larger than the stack closes all windows. The close sound comes before the check for an
// open window, so it is asked for even when there is none.
void CloseWindow(int count, Desktop& desk) {
  if (!settings.closeEnabled) return;
  PlaySound(settings.closeSound, desk);
  if (!RequireWindow()) return;
  if (TopWindow()->titled && settings.saveUnder) DiscardStore();
  for (int i = 0; i < count && WindowOpen(); ++i) {
    const Window& w = *TopWindow();
    if (!settings.repaintOnClose) {
      HideMouse(desk.regs);
      gr::SetFillStyle(gr::kSolidFill, settings.backgroundColour);
      gr::Bar(w.x1, w.y1, w.x2, w.y2);
      ShowMouse(desk.regs);
    }
    // Destroys the window that w refers to, so w must not be used after this and top is set anew
    // at once.
    windowState.stack.pop_back();
    windowState.top = windowState.stack.empty() ? nullptr : windowState.stack.back().get();
  }
  if (!WindowOpen()) return;
  // One repaint after the loop serves all the windows closed.
  if (settings.repaintOnClose) RedrawInPlace(desk);
  const Window& top = *TopWindow();
  if (top.titled) {
    // The repaint above leaves the bar in its redrawn look, so the restored look goes over it. The
    // box is then drawn but not added, as the window still owns its button.
    DrawTitleBar(top, TitleLook::Restored, desk);
    const Rect box = CloseBoxRect(top);
    DrawButton(box.x1, box.y1, box.x2, box.y2, 0, kCloseBoxCaption, false, true, desk);
  }
}

// Moves the top window with its controls. A titled window with saveUnder first puts its old
// background back; otherwise a direct call draws at the new place without clearing the old one,
// which is why DragWindow calls RedrawAll when saveUnder is off.
void MoveWindow(int x, int y, Desktop& desk) {
  Window* w = RequireWindow();
  if (!w) return;
  const bool fromRedrawAll = windowState.redrawingAll || windowState.topPass;
  if (!fromRedrawAll && w->titled && settings.saveUnder) {
    if (!windowState.store.held) {
      // RedrawAll calls back into this function with its flags set, so this branch is not taken a
      // second time.
      RedrawAll(x, y, desk);
      return;
    }
    RestoreStore(desk);
  }
  const bool inPlace = InPlace(x, y);
  if (inPlace) x = w->x1, y = w->y1;
  // Taken before Shift changes the window: from (100, 50) to (130, 40) the differences are 30 and
  // -10, and the controls need the same two.
  const int dx = x - w->x1, dy = y - w->y1;
  // Stays set after the call, so a caller that needs its own type later has to save it, as
  // ClockWindow does.
  settings.windowType = static_cast<std::int16_t>(w->type);
  Shift(*w, dx, dy);
  // Skipped for the windows below the top one, since the store belongs to the top window alone.
  if (!windowState.redrawingAll && w->titled && settings.saveUnder) TakeStore(*w);
  DrawFrame(*w, inPlace ? TitleLook::Redrawn : TitleLook::Active, desk);
  RedrawControls(*w, dx, dy, desk);
}

// Repaints the desktop, then the windows from the bottom up, and puts only the top one at (x, y).
void RedrawAll(int x, int y, Desktop& desk) {
  if (!RequireWindow()) return;
  Window* const top = TopWindow();
  windowState.redrawingAll = true;
  desk.Repaint();
  for (const std::unique_ptr<Window>& w : windowState.stack) {
    if (w.get() == top) break;
    // MoveWindow knows no window but the top one, so each lower window takes that role for its
    // pass.
    windowState.top = w.get();
    MoveWindow(settings.keepPosition, settings.keepPosition, desk);
  }
  windowState.top = top;
  // Cleared before the last pass so that MoveWindow takes a new store, now that everything beneath
  // the top window is on the screen.
  windowState.redrawingAll = false;
  windowState.topPass = true;
  MoveWindow(x, y, desk);
  windowState.topPass = false;
}

void RedrawInPlace(Desktop& desk) {
  RedrawAll(settings.keepPosition, settings.keepPosition, desk);
}

// Draws filled rectangles growing from the centre. For x from 100 to 300 in 10 steps, they run
// from 190-210 to 110-290; the full size is left to the frame drawn next. A single step draws
// nothing.
void ZoomRect(int x1, int y1, int x2, int y2, int steps, Desktop& desk) {
  if (steps <= 0) return;
  HideMouse(desk.regs);
  gr::SetFillStyle(gr::kSolidFill, 11);
  const int cx = x1 + (x2 - x1) / 2, cy = y1 + (y2 - y1) / 2;
  const double sx = (x2 - x1) / (2.0 * steps), sy = (y2 - y1) / (2.0 * steps);
  auto round = [](double v) { return static_cast<int>(std::lround(v)); };
  for (int i = 1; i < steps; ++i) {
    gr::Bar(round(cx - i * sx), round(cy - i * sy), round(cx + i * sx), round(cy + i * sy));
    if (toolkit.build == Build::Editor) {
      platform::Delay(static_cast<std::uint32_t>(std::max<int>(settings.zoomSlowdown, 0)));
    } else if (settings.zoomSlowdown != 0) {
      // Here the wait grows with each step and shrinks with a larger setting: step 5 with a
      // setting of 2 gives 2.5, rounded to 3, times 6 = 18. A negative setting waits 0.
      platform::Delay(static_cast<std::uint32_t>(
          std::max(0L, std::lround(static_cast<double>(i) / settings.zoomSlowdown)) * 6));
    }
  }
  ShowMouse(desk.regs);
}

// An estimate: strings and pictures count their capacity, lists only the elements in use, and the
// saved background is left out.
std::size_t WindowBytes() {
  std::size_t bytes = 0;
  for (const std::unique_ptr<Window>& w : windowState.stack) {
    bytes += sizeof(Window) + w->title.capacity();
    for (const Button& b : w->buttons) bytes += sizeof b + b.caption.capacity();
    for (const InputLine& l : w->inputLines) bytes += sizeof l + l.text.capacity();
    for (const CheckBox& c : w->checkBoxes) bytes += sizeof c + c.caption.capacity();
    for (const Caption& c : w->captions) bytes += sizeof c + c.text.capacity();
    for (const StoredImage& i : w->images) bytes += sizeof i + i.picture.capacity();
    bytes += w->lines.size() * sizeof(Line) + w->bars.size() * sizeof(Bar) +
             w->trackers.size() * sizeof(Tracker) + w->progressBars.size() * sizeof(ProgressBar);
  }
  return bytes;
}

}  // namespace korvant
