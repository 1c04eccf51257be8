// The BLASTER line of the DOS environment, where the card's installer wrote where the
// card is: "A220 I7 D1 H5 T6" (base port in hex, IRQ, 8-bit and 16-bit DMA channels,
// card type).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvant {

struct BlasterLine {
  std::optional<std::uint8_t> portCode;  // the base port 2x0h as x
  std::optional<std::uint8_t> irq, dma8, dma16;
};

// The settings the line gives; a field that is missing, or not a number of its range,
// is left out. The channels are taken as they are written: the player refuses one it
// cannot use.
BlasterLine ParseBlasterLine(std::string_view line);

}  // namespace korvant
