/*
 * Checks the small text helpers against tables of inputs and expected strings: file attributes,
 * lower case, DOS dates and times, last position and decimal numbers. Each test walks its table
 * and adds the input to the failure message, so a failing row can be told from the others. Letters
 * beyond ASCII are given as single-byte codes, not as UTF-8.
 */
#include "toolkit/support/text_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The packed DOS date-time of a moment, put together field by field.
std::uint32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  // The year takes the top 7 bits as an offset from 1980, so 1980 to 2107 fit. 7 March 1996
  // becomes (16 << 9) | (3 << 5) | 7 = 8295.
  const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  // Five bits are left for the seconds, so they are stored halved: 59 becomes 29 and reads back as
  // 58.
  const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}

TEST(AttrText, ShowsReadOnlyArchiveSystemHiddenInThatOrder) {
  struct Case {
    std::uint8_t attributes;
    const char* text;
  };
  // The letters do not follow the bit order: archive is 0x20 but comes second. 0x21 is archive
  // with read-only, hence "ra__".
  const Case cases[] = {
      {0x27, "rash"}, {0x10, "____"}, {0x00, "____"}, {0x21, "ra__"},
      {0x02, "___h"}, {0x04, "__s_"}, {0x3F, "rash"},  // directory and volume bits unshown
  };
  // The unary plus makes the message show the attribute as a number, not as a character.
  for (const Case& c : cases) EXPECT_EQ(korvant::AttrText(c.attributes), c.text) << +c.attributes;
}

TEST(LowerChar, LowersAsciiAndTheSevenAccentedCapitals) {
  struct Case {
    std::uint8_t capital, small;
  };
  // After A, M and Z: Ç Ä Å É Ö Ü Ñ.
  const Case cases[] = {{'A', 'a'}, {'M', 'm'}, {'Z', 'z'}, {128, 135}, {142, 132},
                        {143, 134}, {144, 130}, {153, 148}, {154, 129}, {165, 164}};
  for (const Case& c : cases) {
    // Compared as unsigned bytes, because where char is signed a code such as 135 would be
    // negative and never equal its table entry.
    EXPECT_EQ(static_cast<std::uint8_t>(korvant::LowerChar(static_cast<char>(c.capital))), c.small)
        << +c.capital;
    EXPECT_EQ(static_cast<std::uint8_t>(korvant::LowerChar(static_cast<char>(c.small))), c.small)
        << "small letters stay: " << +c.small;
  }
}

TEST(LowerChar, LeavesEveryOtherCharacter) {
  // 64 and 91 lie just outside A..Z; Æ (146) has no small letter here.
  const std::uint8_t unchanged[] = {64, 91, '0', '9', ' ', '.', '\\', 146, 255, 0};
  for (const std::uint8_t code : unchanged) {
    EXPECT_EQ(static_cast<std::uint8_t>(korvant::LowerChar(static_cast<char>(code))), code)
        << +code;
  }
}

TEST(LowerText, LowersEachCharacter) {
  struct Case {
    std::string text, lower;
  };
  // The second row holds codes 142, 153 and 154, which must become 132, 148 and 129, the same
  // pairs as in the LowerChar table.
  const Case cases[] = {
      {"README.TXT", "readme.txt"},
      {"\x8E\x99\x9A", "\x84\x94\x81"},  // Ä Ö Ü
      {"C:\\Dos\\Games", "c:\\dos\\games"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(korvant::LowerText(c.text), c.lower) << c.text;
}

TEST(TimeAndDateText, TwoDigitFieldsAndTheFullYear) {
  struct Case {
    std::uint32_t packed;
    char separator;
    const char *time, *date;
  };
  // Dates read month first. 2107 is the last year that the packed form can hold, 1980 + 127.
  const Case cases[] = {
      {Packed(1980, 1, 1, 0, 0, 0), '-', "00:00:00", "01-01-1980"},
      {Packed(1996, 3, 7, 9, 5, 0), '-', "09:05:00", "03-07-1996"},
      {Packed(2023, 11, 25, 23, 59, 58), '/', "23:59:58", "11/25/2023"},
      {Packed(2107, 12, 31, 12, 30, 10), '.', "12:30:10", "12.31.2107"},
      {Packed(1990, 6, 15, 14, 7, 59), '-', "14:07:58", "06-15-1990"},  // seconds are even
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvant::TimeText(c.packed), c.time) << c.date;
    EXPECT_EQ(korvant::DateText(c.packed, c.separator), c.date) << c.time;
  }
}

TEST(LastPos, FindsTheLastOccurrence) {
  struct Case {
    std::string sub, s;
    int position;
  };
  // Positions count from 1, and 0 means not found, also for an empty text or a part longer than
  // the text. Matches may overlap: "AA" is found at 2 in "AAA". Case counts, so "ab" is not in
  // "ABAB".
  const Case cases[] = {
      {"\\", "C:\\DOS\\GAMES", 7},
      {"\\", "NAME.EXT", 0},
      {"AB", "ABAB", 3},
      {"A", "", 0},
      {"ABC", "AB", 0},
      {"ab", "ABAB", 0},
      {"\\", "\\", 1},
      {"AA", "AAA", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvant::LastPos(c.sub, c.s), c.position) << c.sub << " in " << c.s;
  }
}

TEST(LastPos, CountsToTheEndOfALongText) {
  // The backslash follows 250 characters, so it stands at 251, beyond the range of a signed byte.
  const std::string path = std::string(250, 'x') + "\\NAME";
  EXPECT_EQ(korvant::LastPos("\\", path), 251);
}

TEST(NumberText, PlainDecimal) {
  struct Case {
    std::int32_t value;
    const char* text;
  };
  // Includes both ends of the 16-bit range, so the cast below loses nothing.
  const Case shorts[] = {{-1, "-1"}, {-32768, "-32768"}, {32767, "32767"}, {0, "0"}, {7, "7"}};
  for (const Case& c : shorts) {
    EXPECT_EQ(korvant::IntegerToText(static_cast<std::int16_t>(c.value)), c.text) << c.value;
  }
  // The smallest value is written as a subtraction because 2147483648 itself does not fit a 32-bit
  // int.
  const Case longs[] = {{65536, "65536"},
                        {-65536, "-65536"},
                        {-2147483647 - 1, "-2147483648"},
                        {2147483647, "2147483647"},
                        {-40, "-40"}};
  for (const Case& c : longs) EXPECT_EQ(korvant::LongToText(c.value), c.text) << c.value;
}

}  // namespace
