/*
 * Converts between split date-times and the packed DOS form by shifts and masks, with no calendar
 * checks.
 */
#include "platform/dos/dos_time.h"

#include <algorithm>

namespace platform {

DateTime UnpackTime(std::uint32_t packed) {
  // 0x1E67732F splits into date 0x1E67 and time 0x732F: 1995-03-07, 14:25:30.
  const std::uint32_t date = packed >> 16, time = packed & 0xFFFF;
  return {static_cast<int>(1980 + (date >> 9)), static_cast<int>((date >> 5) & 15),
          static_cast<int>(date & 31),          static_cast<int>(time >> 11),
          static_cast<int>((time >> 5) & 63),   static_cast<int>((time & 31) * 2)};
}

std::uint32_t PackTime(const DateTime& t) {
  // Seven bits hold 0 to 127, so years outside 1980 to 2107 take the nearer end.
  const auto year = static_cast<std::uint32_t>(std::clamp(t.year, 1980, 2107) - 1980);
  const std::uint32_t date = year << 9 | static_cast<std::uint32_t>(t.month & 15) << 5 |
                             static_cast<std::uint32_t>(t.day & 31);
  const std::uint32_t time = static_cast<std::uint32_t>(t.hour & 31) << 11 |
                             static_cast<std::uint32_t>(t.minute & 63) << 5 |
                             static_cast<std::uint32_t>((t.second / 2) & 31);
  return date << 16 | time;
}

}  // namespace platform
