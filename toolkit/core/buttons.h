// Push buttons: records, the operations on the top window's buttons and their looks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvant {

class Desktop;

struct Button {
  static constexpr std::uint8_t kTracking = 1, kMode = 2, kEnabled = 4;  // flags bits
  static constexpr std::uint8_t kNoHotLetter = 255;
  static constexpr std::size_t kCaptionLength = 40;

  std::int16_t x1, y1, x2, y2;
  std::uint16_t delay;
  std::uint16_t style;
  std::uint8_t hotLetter;
  std::string extraKey;  // at most one character
  std::string caption;
  std::uint8_t flags;

  bool Tracking() const { return flags & kTracking; }
  bool Mode() const { return flags & kMode; }
  bool Enabled() const { return flags & kEnabled; }
};

void AddButton(int x1, int y1, int x2, int y2, std::string_view caption, int style, bool mode,
               std::string_view extraKey, Desktop& desk);
// Button n of the top window, counted from 1 (the close box of a titled window is 1).
void SetButtonEnabled(int n, bool enabled, Desktop& desk);
void DrawButton(int x1, int y1, int x2, int y2, int style, std::string_view caption, bool pressed,
                bool enabled, Desktop& desk);
// The character after the first tilde that is not the caption's last character, or
// kNoHotLetter.
std::uint8_t HotLetterOf(std::string_view caption);

}  // namespace korvant
