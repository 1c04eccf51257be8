// The value dialog: a whole number picked on a vertical scale, by steps or by typing.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvant {

class Desktop;

// Opens a plain window over (x1, y1)-(x2, y2) and returns the value shown when its
// "~O~k" button fires; it starts at `current` brought into minimum..maximum. The
// caller gives minimum < maximum. Leaves windowType 6, pressDelay 150 and
// pressTracking on.
std::uint16_t AskValue(int x1, int y1, int x2, int y2, std::uint16_t minimum, std::uint16_t maximum,
                       std::uint16_t current, std::string_view title, Desktop& desk);

}  // namespace korvant
