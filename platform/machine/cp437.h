// Code page 437, the character set of every text the programs keep, and UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character that code page 437 shows for `code` (0x01..0x1F as the
// graphic symbols, 0x00 as a space).
char32_t Cp437ToUnicode(std::uint8_t code);
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// For the host console: control codes 07h..0Dh stay controls.
std::string Cp437ToUtf8(std::string_view text);
// Characters code page 437 lacks become '?'.
std::string Utf8ToCp437(std::string_view text);

}  // namespace platform
