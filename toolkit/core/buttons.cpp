/*
 * Adds push buttons to the top window and switches them on and off. A button is stored first and
 * then drawn from its record through DrawButton, so the screen shows the clipped caption and the
 * 16-bit coordinates that later clicks are tested against. Adding and switching both do nothing
 * when RequireWindow gives no window.
 */
#include "toolkit/core/buttons.h"

#include <utility>

#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"

namespace korvant {

void AddButton(int x1, int y1, int x2, int y2, std::string_view caption, int style, bool mode,
               std::string_view extraKey, Desktop& desk) {
  Window* window = RequireWindow();
  if (window == nullptr) return;
  // The hot letter comes from the stored caption, the one that is drawn.
  std::string text(caption.substr(0, Button::kCaptionLength));
  const std::uint8_t hotLetter = HotLetterOf(text);
  // The delay and the tracking flag are copied from the settings now; changing those settings
  // later leaves this button as it is.
  window->buttons.push_back({
      .x1 = static_cast<std::int16_t>(x1),
      .y1 = static_cast<std::int16_t>(y1),
      .x2 = static_cast<std::int16_t>(x2),
      .y2 = static_cast<std::int16_t>(y2),
      .delay = static_cast<std::uint16_t>(settings.pressDelay),
      .style = static_cast<std::uint16_t>(style),
      .hotLetter = hotLetter,
      .extraKey = std::string(extraKey.substr(0, 1)),
      .caption = std::move(text),
      .flags = static_cast<std::uint8_t>((settings.pressTracking ? Button::kTracking : 0) |
                                         (mode ? Button::kMode : 0) | Button::kEnabled),
  });
  const Button& added = window->buttons.back();
  DrawButton(added.x1, added.y1, added.x2, added.y2, added.style, added.caption, false, true, desk);
}

void SetButtonEnabled(int n, bool enabled, Desktop& desk) {
  Window* window = RequireWindow();
  // The test for n below 1 matters for 0, which would pass the size test and then index before the
  // first button.
  if (window == nullptr || n < 1 || static_cast<std::size_t>(n) > window->buttons.size()) return;
  Button& button = window->buttons[static_cast<std::size_t>(n) - 1];
  // Tracking and mode survive the switch: flags 7 become 3 when disabled and 7 again when enabled.
  button.flags = static_cast<std::uint8_t>((button.flags & (Button::kTracking | Button::kMode)) |
                                           (enabled ? Button::kEnabled : 0));
  DrawButton(button.x1, button.y1, button.x2, button.y2, button.style, button.caption, false,
             enabled, desk);
}

std::uint8_t HotLetterOf(std::string_view caption) {
  // "~S~ave" gives 83, the S as written; "Save~" has nothing after its tilde and gives 255.
  const std::size_t tilde = caption.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= caption.size()) return Button::kNoHotLetter;
  return static_cast<std::uint8_t>(caption[tilde + 1]);
}

}  // namespace korvant
