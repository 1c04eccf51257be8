// The Palette command: three trackers, the first choosing the palette scheme.
#include "demo/demo.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/trackers.h"
#include "toolkit/core/windows.h"

namespace demo {
namespace {

// Trackers count from 1, so this reads the first one added. Its range of 1 to 8 fits the byte it
// is cast to. The setting keeps the choice for the next opening and for the exit log.
void TakeScheme(DemoDesktop& desk) {
  korvant::settings.paletteScheme = static_cast<std::uint8_t>(korvant::TrackerValue(1, desk));
  desk.ApplyPalette();
}

}  // namespace

void PaletteCommand(DemoDesktop& desk) {
  korvant::settings.windowType = 5;
  korvant::OpenWindow(120, 110, 520, 350, "Testing Trackers ...", true, desk);
  korvant::AddTracker(160, 150, 480, 1, 8, korvant::settings.paletteScheme, desk);
  // These two start from where they were last left; their upper limits, 500 and 1400, fit the
  // 16-bit fields that store them.
  korvant::AddTracker(160, 220, 270, 10, 500, state.tracker2Value, desk);
  korvant::AddTracker(280, 220, 480, 100, 1400, state.tracker3Value, desk);
  const bool mode = korvant::settings.buttonMode != 0;
  korvant::AddButton(160, 300, 260, 320, "T~e~ster", 9, mode, "", desk);
  korvant::AddButton(270, 300, 370, 320, "C~a~ncel", 9, mode, "", desk);
  korvant::AddButton(380, 300, 480, 320, "He~l~p", 9, mode, "", desk);
  // Only the close button, event 1, ends the loop; the three buttons give 2 to 4, which are
  // ignored.
  for (;;) {
    desk.Pump();
    if (korvant::dispatch.lastEvent == 1) break;
    // The event does not say which tracker moved, so the scheme is taken again after any move.
    if (korvant::dispatch.lastEvent == korvant::kTrackerMoved) TakeScheme(desk);
  }
  // All three values must be read before CloseWindow removes the trackers.
  TakeScheme(desk);
  state.tracker2Value = static_cast<std::int16_t>(korvant::TrackerValue(2, desk));
  state.tracker3Value = static_cast<std::int16_t>(korvant::TrackerValue(3, desk));
  korvant::CloseWindow(1, desk);
}

}  // namespace demo
