// Text helpers: attribute texts, lower-casing that knows the code page's accented
// capitals, time and date texts of packed DOS date-times, and decimal texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvant {

std::string AttrText(std::uint8_t attributes);
char LowerChar(char c);
std::string LowerText(std::string_view text);
std::string TimeText(std::uint32_t packed);
std::string DateText(std::uint32_t packed, char separator);
// Position 1.. of the last occurrence of `sub` in `s`; 0 when none.
std::uint8_t LastPos(std::string_view sub, std::string_view s);
std::string IntegerToText(std::int16_t value);
std::string LongToText(std::int32_t value);

}  // namespace korvant
