// The VGA colour registers and the sine table of whole degrees.
#pragma once

#include <array>
#include <cstdint>

namespace korvant {

// Writes `index` to port 3C8h, then red, green and blue (0..63) to port 3C9h; the low
// byte of each value is used.
void SetDacColour(std::uint16_t index, std::uint16_t red, std::uint16_t green, std::uint16_t blue);

// Entry k holds sin(k * pi / 180); filled when the program starts.
extern const std::array<double, 360> sineTable;

double SinDeg(std::uint16_t angle);
double CosDeg(std::uint16_t angle);

}  // namespace korvant
