// Code page 437, the character set of every text the programs keep, and UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// For the host console: control codes 07h..0Dh stay controls.
std::string Cp437ToUtf8(std::string_view text);
// Characters code page 437 lacks become '?'.
std::string Utf8ToCp437(std::string_view text);

// The letters of code page 437 in the other case: A-Z and the accented letters
// Ç Ä Å É Ö Ü Ñ; every other code as it is.
char Cp437Upper(char c);
char Cp437Lower(char c);
// `text` with every letter upper-cased: two names are the same to DOS when these are.
std::string Cp437Fold(std::string_view text);

}  // namespace platform
