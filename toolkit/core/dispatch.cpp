/*
 * Waits for one key or click and offers it to the controls of the top window. Pump clears the
 * shared dispatch state, lets WaitForInput fill in the click and its position or leave a key
 * unread, and then tries buttons, title bar, check boxes, input lines and trackers in that order
 * until one takes it. The result is left in dispatch.lastEvent, where a button gives its number
 * counted from 1 and other controls give their own codes. Input that no control takes sets
 * desk.unclaimed, which EventInTopWindow requires.
 */
#include "toolkit/core/dispatch.h"

#include "platform/services.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace korvant {

DispatchState dispatch;

namespace {

// These are button numbers for GetPress and GetRelease, not the bit masks tested in a status.
constexpr int kLeft = 0, kRight = 1;

struct Mouse {
  int x, y;
  std::uint16_t status;
};

Mouse Now(Desktop& desk) {
  Mouse m{};
  GetMouse(m.x, m.y, m.status, desk.regs);
  return m;
}

// The driver's press and release data and button status.
bool LeftClickSeen(int& x, int& y, Desktop& desk) {
  int count = 0;
  std::uint16_t status = 0;
  GetPress(kLeft, count, x, y, status, desk.regs);
  // The press count is ignored: what counts is that the button is down in the returned status.
  return status & kLeftButtonBit;
}

bool RightClickSeen(int& x, int& y, Desktop& desk) {
  int count = 0;
  std::uint16_t status = 0;
  GetRelease(kRight, count, x, y, status, desk.regs);
  if (!(status & kRightButtonBit)) return false;
  // Waiting for the button to come up makes one long press a single right click.
  while (Now(desk).status & kRightButtonBit) {
  }
  return true;
}

bool OnlyLeftDown(Desktop& desk) {
  // Equality, not a bit test: left held together with right does not count.
  return Now(desk).status == kLeftButtonBit;
}

bool Inside(int x, int y, int x1, int y1, int x2, int y2) {
  // Borders are outside: between 10 and 20, only 11 to 19 hit.
  return x1 < x && x < x2 && y1 < y && y < y2;
}

bool KeyMatches(std::uint8_t key, std::uint8_t letter) {
  // Only the letter is raised to upper case here, so the key must have been through UpperKey
  // already, as Pump does.
  return key == UpperKey(letter);
}

// Step 2 of Pump: waits for a key, a left click, or a right click on a plain top
// window (a right click on a titled one is swallowed). Also ends when the host asks
// the program to quit.
void WaitForInput(Desktop& desk) {
  for (;;) {
    // A key is only noticed, not read. Both click flags stay false, which is how Pump knows to
    // read it.
    if (platform::QuitRequested() || platform::KeyPressed()) return;
    int x = 0, y = 0;
    if (LeftClickSeen(x, y, desk)) {
      dispatch.leftClick = true;
      dispatch.lastX = static_cast<std::int16_t>(x), dispatch.lastY = static_cast<std::int16_t>(y);
      return;
    }
    if (RightClickSeen(x, y, desk)) {
      const Window* top = TopWindow();
      if (top && top->titled) continue;
      dispatch.rightClick = true;
      dispatch.lastX = static_cast<std::int16_t>(x), dispatch.lastY = static_cast<std::int16_t>(y);
      return;
    }
  }
}

// The press on a tracking button: follows the mouse until the left button is up, or
// until the mouse leaves a button whose mode is the menu mode. Whether it fired.
bool TrackPress(const Button& b, bool& changed, Desktop& desk) {
  bool drawnPressed = false;
  for (;;) {
    const Mouse m = Now(desk);
    const bool inside = Inside(m.x, m.y, b.x1, b.y1, b.x2, b.y2);
    // The button is redrawn only when the mouse crosses its border, not on each poll.
    if (inside != drawnPressed) {
      drawnPressed = inside;
      changed = true;
      DrawButton(b.x1, b.y1, b.x2, b.y2, b.style, b.caption, drawnPressed, true, desk);
    }
    if (!inside && (b.Mode() ? 1 : 0) == settings.buttonMode) break;
    // This test follows the position test, so a release is judged by where the mouse was in that
    // same look.
    if (!(m.status & kLeftButtonBit)) break;
  }
  // The raised look is restored on screen, but drawnPressed stays true and is the answer.
  if (drawnPressed) DrawButton(b.x1, b.y1, b.x2, b.y2, b.style, b.caption, false, true, desk);
  return drawnPressed;
}

bool Fire(int n, Desktop& desk) {
  desk.unclaimed = false;
  dispatch.lastEvent = static_cast<std::int16_t>(n);
  return true;
}

bool OfferToButtons(Window& w, std::uint8_t key, Desktop& desk) {
  // One look at the mouse serves every button: a press is judged where it is now.
  Mouse m = dispatch.leftClick ? Now(desk) : Mouse{};
  int n = 0;
  for (const Button& b : w.buttons) {
    // Disabled buttons are counted too, so numbers match SetButtonEnabled: with button 2 disabled,
    // the next one still fires as 3.
    ++n;
    if (!b.Enabled()) continue;
    if (!dispatch.leftClick) {
      const bool extra =
          !b.extraKey.empty() && KeyMatches(key, static_cast<std::uint8_t>(b.extraKey[0]));
      if (KeyMatches(key, b.hotLetter) || extra) {
        DrawButton(b.x1, b.y1, b.x2, b.y2, b.style, b.caption, true, true, desk);
        // Without this pause the pressed look would be replaced at once and hardly be seen.
        platform::Delay(b.delay);
        DrawButton(b.x1, b.y1, b.x2, b.y2, b.style, b.caption, false, true, desk);
        return Fire(n, desk);
      }
      continue;
    }
    if (!Inside(m.x, m.y, b.x1, b.y1, b.x2, b.y2)) continue;
    // A button without tracking fires on the press itself, with no pressed look drawn.
    if (!b.Tracking()) return Fire(n, desk);
    bool changed = false;
    if (TrackPress(b, changed, desk)) return Fire(n, desk);
    m = Now(desk);
    if (changed) {
      dispatch.leftClick = dispatch.rightClick = false;
      desk.unclaimed = false;
    }
  }
  return false;
}

bool OfferToTitleBar(const Window& w, Desktop& desk) {
  if (!dispatch.leftClick || !settings.windowDrag || !w.titled) return false;
  const int f = settings.frameWidth;
  const Mouse m = Now(desk);
  // The drag strip is 16 pixels high and leaves 16 free at its left. For a frame of 4 and a window
  // at (100, 100), it takes x from 121 and y from 105 to 119.
  if (!Inside(m.x, m.y, w.x1 + f + 16, w.y1 + f, w.x2 - f, w.y1 + f + 16)) return false;
  DragWindow(desk);
  return true;
}

bool OfferToCheckBoxes(Window& w, std::uint8_t key, Desktop& desk) {
  for (CheckBox& box : w.checkBoxes) {
    auto flip = [&] {
      box.marked = !box.marked;
      DrawCheckBox(box.x, box.y, box.caption, box.kind, box.marked, desk);
    };
    if (!dispatch.leftClick) {
      if (!KeyMatches(key, box.hotLetter)) continue;
      flip();
      desk.unclaimed = false;
      dispatch.lastEvent = kCheckBoxChanged;
      return true;
    }
    const Mouse at = Now(desk);
    if (!InsideCheckBox(box, at.x, at.y)) continue;
    bool flipped = false, everFlipped = false;
    // The mark follows the mouse until the button is released: entering flips it and leaving flips
    // it back. In, out and in again makes three flips and leaves the box changed.
    for (;;) {
      const Mouse m = Now(desk);
      if (InsideCheckBox(box, m.x, m.y) != flipped) {
        flip();
        flipped = !flipped;
        everFlipped = true;
      }
      if (!(m.status & kLeftButtonBit)) break;
    }
    // The mouse may have left between the two looks; the box then takes nothing and the next one
    // is tried.
    if (!everFlipped) continue;
    desk.unclaimed = false;
    // Released outside, the mark is as it was: the click is claimed but no change is reported.
    if (flipped) dispatch.lastEvent = kCheckBoxChanged;
    return true;
  }
  return false;
}

bool OfferToInputLines(Window& w, std::uint8_t key, Desktop& desk) {
  for (InputLine& line : w.inputLines) {
    const Mouse m = Now(desk);
    const bool pressed = OnlyLeftDown(desk) && Inside(m.x, m.y, line.x1, line.y1, line.x2, line.y2);
    // A click that missed the line must not be tried as a key, so the hot key counts only without
    // a left click.
    if (!pressed && (dispatch.leftClick || !KeyMatches(key, line.hotKey))) continue;
    EditInputLine(line.x1, line.y1, line.x2, line.y2, line.text, desk);
    desk.unclaimed = false;
    dispatch.lastEvent = kInputLineEdited;
    return true;
  }
  return false;
}

bool OfferToTrackers(Window& w, Desktop& desk) {
  for (Tracker& t : w.trackers) {
    const Mouse m = Now(desk);
    // The sensitive area is a fixed 60 pixels from the top edge, and there is no key that selects
    // a tracker.
    if (!OnlyLeftDown(desk) || !Inside(m.x, m.y, t.x1, t.y1, t.x2, t.y1 + 60)) continue;
    TrackTracker(t.x1, t.y1, t.x2, t.minimum, t.maximum, t.value, desk);
    desk.unclaimed = false;
    dispatch.lastEvent = kTrackerMoved;
    return true;
  }
  return false;
}

}  // namespace

std::uint8_t UpperKey(std::uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

bool LeftButtonDown(Desktop& desk) {
  int count = 0, x = 0, y = 0;
  std::uint16_t status = 0;
  GetPress(kLeft, count, x, y, status, desk.regs);
  return status & kLeftButtonBit;
}

bool EventInTopWindow(Desktop& desk) {
  const Window* w = RequireWindow();
  if (!w || !desk.unclaimed) return false;
  // Borders count as inside here, unlike in Inside.
  return w->x1 <= dispatch.lastX && dispatch.lastX <= w->x2 && w->y1 <= dispatch.lastY &&
         dispatch.lastY <= w->y2;
}

void Pump(Desktop& desk) {
  dispatch.leftClick = dispatch.rightClick = false;
  desk.unclaimed = false;
  dispatch.lastEvent = 0;
  dispatch.lastX = dispatch.lastY = -1;
  dispatch.lastKey = 1;

  WaitForInput(desk);
  const bool click = dispatch.leftClick || dispatch.rightClick;
  // No click and no waiting key means that the wait ended on a quit request. A key already waiting
  // is handled first, even then.
  if (!click && !platform::KeyPressed()) {
    // The host asks the program to quit: a titled top window is closed by its close
    // box, so every dialog ends on the way back to the program's own loop.
    const Window* top = TopWindow();
    if (top && top->titled && !top->buttons.empty()) dispatch.lastEvent = 1;
    return;
  }
  desk.unclaimed = !dispatch.rightClick;
  std::uint8_t key = 0;
  if (!click) {
    int x = 0, y = 0;
    LeftClickSeen(x, y, desk);  // a key leaves the left button's last press position
    dispatch.lastX = static_cast<std::int16_t>(x), dispatch.lastY = static_cast<std::int16_t>(y);
    key = UpperKey(platform::ReadKey());
    // An extended key arrives as 0 followed by its code. The KeyPressed test avoids waiting for a
    // second byte that is not there.
    if (key == 0 && platform::KeyPressed()) key = UpperKey(platform::ReadKey());
  }
  dispatch.lastKey = key;

  Window* w = TopWindow();
  // The first control to take the input ends the chain, so where areas overlap a button wins over
  // the title bar and the controls after it.
  if (w && (OfferToButtons(*w, key, desk) || OfferToTitleBar(*w, desk) ||
            OfferToCheckBoxes(*w, key, desk) || OfferToInputLines(*w, key, desk) ||
            OfferToTrackers(*w, desk))) {
    return;
  }
  desk.unclaimed = true;
}

}  // namespace korvant
