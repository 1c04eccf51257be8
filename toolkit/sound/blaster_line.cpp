/*
 * Cuts the line at spaces into fields, where the first character picks the setting in either case
 * and the rest is its value. A value is kept only if it parses to its last character and lies
 * within its range. Failure travels as an empty optional, so nothing here reports an error.
 */
#include "toolkit/sound/blaster_line.h"

#include <cctype>
#include <charconv>

namespace korvant {
namespace {

// Text left over after the digits, an empty text or a sign makes the whole value invalid, so "7x"
// gives nothing rather than 7.
std::optional<unsigned> Number(std::string_view text, int base, unsigned highest) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc{} || end != text.data() + text.size() || value > highest) return {};
  return value;
}

std::optional<std::uint8_t> Byte(std::optional<unsigned> value) {
  if (!value) return {};
  return static_cast<std::uint8_t>(*value);
}

}  // namespace

BlasterLine ParseBlasterLine(std::string_view line) {
  BlasterLine result;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::string_view field = line.substr(0, line.find(' '));
    line.remove_prefix(field.size());
    const std::string_view value = field.substr(1);
    switch (std::toupper(static_cast<unsigned char>(field[0]))) {
      case 'A':
        // "A220" reads as 0x220, and (0x220 - 0x200) / 16 stores 2.
        if (const auto port = Number(value, 16, 0x2F0); port && *port >= 0x200 && *port % 16 == 0) {
          result.portCode = static_cast<std::uint8_t>((*port - 0x200) / 16);
        }
        break;
      case 'I':
        result.irq = Byte(Number(value, 10, 15));
        break;
      case 'D':
        result.dma8 = Byte(Number(value, 10, 7));
        break;
      case 'H':
        result.dma16 = Byte(Number(value, 10, 7));
        break;
      default:  // the card type and settings of other devices
        break;
    }
  }
  return result;
}

}  // namespace korvant
