/*
 * Sets single colour registers of the VGA DAC and looks up sines and cosines of whole degrees.
 * CosDeg goes through SinDeg, so both use the one table.
 */
#include "toolkit/support/palette.h"

#include <cmath>
#include <numbers>

#include "platform/services.h"

namespace korvant {
namespace {

constexpr std::uint16_t kDacWriteIndex = 0x3C8, kDacData = 0x3C9;

std::array<double, 360> BuildSineTable() {
  std::array<double, 360> table{};
  for (int k = 0; k < 360; ++k) table[k] = std::sin(k * std::numbers::pi / 180.0);
  return table;
}

}  // namespace

// Filled during static initialisation: another file's global must not use it in its own
// initialiser, where it may still hold zeros.
const std::array<double, 360> sineTable = BuildSineTable();

void SetDacColour(std::uint16_t index, std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
  platform::Out(kDacWriteIndex, static_cast<std::uint8_t>(index));
  platform::Out(kDacData, static_cast<std::uint8_t>(red));
  platform::Out(kDacData, static_cast<std::uint8_t>(green));
  platform::Out(kDacData, static_cast<std::uint8_t>(blue));
}

double SinDeg(std::uint16_t angle) {
  // The remainder keeps the index inside the table: 450 reads entry 90.
  return sineTable[angle % 360];
}

// 90 is added in 16-bit arithmetic, so 65446 wraps round to 0.
double CosDeg(std::uint16_t angle) {
  return SinDeg(static_cast<std::uint16_t>(angle + 90));
}

}  // namespace korvant
