// The value dialog: a scale whose knob stands for the value, two step buttons that
// fire while held, a number field to type into and "~O~k", the only way out.
#include "toolkit/dialogs/value_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/services.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/text_utils.h"

namespace korvant {
namespace {

constexpr int kIntervals = 30;  // the scale's tick intervals
constexpr int kStepUp = 1, kStepDown = 2, kOk = 3;
constexpr int kFieldFill = 10, kEntryText = 1;
constexpr std::uint8_t kEnter = 13, kEsc = 27, kBackspace = 8;

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

// Decimal digits with an optional sign; anything else is no number. Long texts
// saturate, far outside any 16-bit range.
std::optional<long> ParseNumber(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = std::min(number * 10 + (c - '0'), 1000000L);
  }
  return negative ? -number : number;
}

class ValueDialog {
 public:
  ValueDialog(std::uint16_t minimum, std::uint16_t maximum, std::uint16_t current, Desktop& desk)
      : desk_(desk), minimum_(minimum), maximum_(maximum) {
    const Window& w = *TopWindow();
    f_ = settings.frameWidth;
    wx1_ = w.x1, wy1_ = w.y1, wx2_ = w.x2, wy2_ = w.y2;
    left_ = wx1_ + 2 * f_, top_ = wy1_ + 2 * f_, right_ = wx2_ - 2 * f_, bottom_ = wy2_ - 9 * f_;
    mid_ = (left_ + right_) / 2;
    field_ = {wx1_ + 5 * f_, wy2_ - 8 * f_, wx2_ - 2 * f_, wy2_ - 5 * f_ - 1};
    spacing_ = (bottom_ - top_ - 2 * f_) / static_cast<double>(kIntervals);
    value_ = current < minimum ? minimum : current > maximum ? maximum : current;
    percentage_ = PercentageOf(value_);
  }

  void AddButtons() {
    const bool mode = settings.buttonMode != 0;
    settings.pressDelay = 0;
    settings.pressTracking = false;
    AddButton(wx1_ + 2 * f_, wy2_ - 8 * f_, wx1_ + 5 * f_, wy2_ - 5 * f_ - 1, "\x1E", 8, mode, "+",
              desk_);
    AddButton(wx1_ + 2 * f_, wy2_ - 5 * f_ + 1, wx1_ + 5 * f_, wy2_ - 2 * f_, "\x1F", 8, mode, "-",
              desk_);
    settings.pressDelay = 150;
    settings.pressTracking = true;
    AddButton(wx1_ + 5 * f_, wy2_ - 5 * f_ + 1, wx2_ - 2 * f_, wy2_ - 2 * f_, "~O~k", 8, mode, "\r",
              desk_);
  }

  void DrawFull() {
    DrawScaleFrame();
    HideMouse(desk_.regs);
    for (int i = 0; i <= kIntervals; ++i) {
      const int y = top_ + Round(i * spacing_ + f_);
      // The long ticks' grooves leave their own colours behind.
      gr::SetColor(0);
      gr::Line(mid_ + 2 * f_, y, mid_ + 3 * f_, y);
      gr::Line(mid_ - 2 * f_, y, mid_ - 3 * f_, y);
      if (i % (kIntervals / 2) == 0) {
        DrawHGroove(mid_ + 2 * f_, mid_ + 4 * f_, y, false, desk_);
        DrawHGroove(mid_ - 2 * f_, mid_ - 4 * f_, y, false, desk_);
      }
    }
    DrawKnobAndNumber();
  }

  // One turn of the dialog's loop after Pump; false once "~O~k" fired.
  bool Handle(int event) {
    switch (event) {
      case kOk:
        return false;
      case kStepUp:
        ShowValue(value_ < maximum_ ? value_ + 1 : value_);
        break;
      case kStepDown:
        ShowValue(value_ > minimum_ ? value_ - 1 : value_);
        break;
      default:
        ActAtPointer();
        break;
    }
    return true;
  }

  std::uint16_t value() const { return value_; }

 private:
  double PercentageOf(std::uint16_t value) const {
    return (value - minimum_) / static_cast<double>(maximum_ - minimum_) * 100;
  }

  void ShowValue(int value) {
    value_ = static_cast<std::uint16_t>(value);
    percentage_ = PercentageOf(value_);
    DrawPartial();
  }

  // Any input no button took acts where the pointer is now.
  void ActAtPointer() {
    int x = 0, y = 0;
    std::uint16_t status = 0;
    GetMouse(x, y, status, desk_.regs);
    dispatch.lastX = static_cast<std::int16_t>(x), dispatch.lastY = static_cast<std::int16_t>(y);
    if (mid_ - 2 * f_ < x && x < mid_ + 2 * f_ && top_ + f_ <= y && y <= bottom_ - f_) {
      // The knob goes exactly where the pointer is; the value is the nearest.
      percentage_ =
          std::abs(bottom_ - (y + f_)) / static_cast<double>(bottom_ - top_ - 2 * f_) * 100;
      value_ =
          static_cast<std::uint16_t>(Round((maximum_ - minimum_) / 100.0 * percentage_ + minimum_));
      DrawPartial();
    } else if (field_.x1 < x && x < field_.x2 && field_.y1 < y && y < field_.y2) {
      const std::optional<long> typed = ParseNumber(EnterNumber());
      const bool inRange = typed && minimum_ <= *typed && *typed <= maximum_;
      ShowValue(inRange ? static_cast<int>(*typed) : value_);
    }
  }

  // The text typed into the number field; empty when abandoned.
  std::string EnterNumber() {
    // The text style is the number field's own, left by its last drawing.
    const auto capacity =
        static_cast<std::size_t>((field_.x2 - field_.x1 - 10) / gr::TextWidth("A"));
    std::string text;
    auto draw = [&](bool cursor) { DrawField(cursor ? text + "_" : text, kEntryText); };
    draw(true);
    for (;;) {
      if (!platform::KeyPressed()) {
        int x = 0, y = 0;
        std::uint16_t status = 0;
        GetMouse(x, y, status, desk_.regs);
        if (status != kRightButtonBit && !platform::QuitRequested()) continue;
        text.clear();
        draw(false);
        return text;
      }
      const std::uint8_t key = platform::ReadKey();
      if (key == kEsc) text.clear();
      if (key == kEsc || key == kEnter) {
        draw(false);
        return text;
      }
      if (key == kBackspace) {
        if (text.empty()) continue;
        text.pop_back();
      } else if (text.size() < capacity) {
        text += static_cast<char>(key);
      } else {
        continue;
      }
      draw(true);
    }
  }

  void DrawScaleFrame() {
    DrawEdge(left_, top_ - 2, right_, bottom_ + 2, true, desk_);
    DrawPanel(mid_ - f_ / 2, top_ + f_, mid_ + f_ / 2, bottom_ - f_, 0, true, desk_);
  }

  void DrawPartial() {
    const int inner = f_ / 2;
    gr::SetFillStyle(gr::kSolidFill, kFieldFill);
    HideMouse(desk_.regs);
    gr::Bar(mid_ - inner - f_, top_, mid_ - inner - 1, bottom_);
    gr::Bar(mid_ + inner + 1, top_, mid_ + inner + f_, bottom_);
    gr::Bar(mid_ - inner - f_, top_, mid_ + inner + f_, top_ + f_);
    gr::Bar(mid_ - inner - f_, bottom_ - f_, mid_ + inner + f_, bottom_);
    DrawScaleFrame();
    DrawKnobAndNumber();
  }

  void DrawField(std::string_view text, int colour) {
    DrawTextPanel(field_.x1, field_.y1, field_.x2, field_.y2, text, kFieldFill, colour, true,
                  desk_);
  }

  // The end of every drawing: the pointer back, the knob on the scale and the number.
  void DrawKnobAndNumber() {
    ShowMouse(desk_.regs);
    const int ky = Round((bottom_ - f_) - kIntervals * spacing_ / 100 * percentage_);
    DrawPanel(mid_ - f_ - 2, ky - f_, mid_ + f_ + 2, ky + f_, 5, false, desk_);
    DrawEdge(mid_ - f_, ky - f_ / 2, mid_ + f_, ky + f_ / 2, true, desk_);
    DrawField(LongToText(value_), 0);
  }

  Desktop& desk_;
  std::uint16_t minimum_, maximum_, value_;
  double percentage_;  // the knob's place: 0 at the minimum, 100 at the maximum
  int f_;
  int wx1_, wy1_, wx2_, wy2_;        // the dialog's window
  int left_, top_, right_, bottom_;  // the scale
  int mid_;                          // the slot's, the knob's and the ticks' x
  struct {
    int x1, y1, x2, y2;
  } field_;         // the number field
  double spacing_;  // between two ticks
};

}  // namespace

std::uint16_t AskValue(int x1, int y1, int x2, int y2, std::uint16_t minimum, std::uint16_t maximum,
                       std::uint16_t current, std::string_view title, Desktop& desk) {
  settings.windowType = 6;
  OpenWindow(x1, y1, x2, y2, title, false, desk);
  ValueDialog dialog(minimum, maximum, current, desk);
  dialog.AddButtons();
  dialog.DrawFull();
  do {
    desk.Pump();
  } while (dialog.Handle(dispatch.lastEvent) && !platform::QuitRequested());
  CloseWindow(1, desk);
  return dialog.value();
}

}  // namespace korvant
