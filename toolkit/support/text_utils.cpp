/*
 * Turns file attributes, packed DOS date-times and integers into text, and lower-cases and
 * searches strings. The functions keep no state between calls; the time and date texts unpack
 * their value through the platform and pad it with TwoDigits.
 */
#include "toolkit/support/text_utils.h"

#include <array>
#include <utility>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_time.h"
#include "platform/machine/cp437.h"

namespace korvant {
namespace {

// The attribute letters in the order the file list shows them.
constexpr std::array<std::pair<std::uint8_t, char>, 4> kAttributeLetters{{
    {platform::kReadOnly, 'r'},
    {platform::kArchive, 'a'},
    {platform::kSystem, 's'},
    {platform::kHidden, 'h'},
}};

std::string TwoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

// The text has four places whatever is set, so columns line up: read-only and hidden together give
// "r__h".
std::string AttrText(std::uint8_t attributes) {
  std::string text;
  for (const auto& [bit, letter] : kAttributeLetters) text += (attributes & bit) ? letter : '_';
  return text;
}

char LowerChar(char c) {
  return platform::Cp437Lower(c);
}

std::string LowerText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerChar(c);
  return lower;
}

std::string TimeText(std::uint32_t packed) {
  const platform::DateTime t = platform::UnpackTime(packed);
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

// Month comes first and the year is not padded: 3 February 1996 with '-' gives "02-03-1996".
std::string DateText(std::uint32_t packed, char separator) {
  const platform::DateTime t = platform::UnpackTime(packed);
  return TwoDigits(t.month) + separator + TwoDigits(t.day) + separator + std::to_string(t.year);
}

std::uint8_t LastPos(std::string_view sub, std::string_view s) {
  // The last start that still leaves room for `sub`, counted from 1: "bc" in "abcabc" gives 6 - 2
  // + 1 = 5, which is also the match kept. The signed casts let a longer `sub` give 0 or less, so
  // the loop is skipped and the answer is 0.
  const int last = static_cast<int>(s.size()) - static_cast<int>(sub.size()) + 1;
  std::uint8_t found = 0;
  for (int i = 1; i <= last; ++i) {
    if (s.substr(static_cast<std::size_t>(i - 1), sub.size()) == sub) {
      found = static_cast<std::uint8_t>(i);
    }
  }
  return found;
}

std::string IntegerToText(std::int16_t value) {
  return std::to_string(value);
}

std::string LongToText(std::int32_t value) {
  return std::to_string(value);
}

}  // namespace korvant
