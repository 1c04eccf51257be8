// The packed DOS date-time: high word the date (year - 1980, month, day), low word
// the time (hour, minute, seconds / 2).
#pragma once

#include <cstdint>

namespace platform {

struct DateTime {
  int year, month, day, hour, minute, second;
};

DateTime UnpackTime(std::uint32_t packed);
std::uint32_t PackTime(const DateTime& time);

}  // namespace platform
