/*
 * Compares the sine table, single DAC writes and the loading of a palette scheme with fixed
 * numbers. The degree functions need no set-up, while the tests that touch the DAC start the
 * machine and enter graphics mode first, then read the registers back through ThePc().
 * ApplyPalette takes the scheme from the global settings, so paletteScheme is set before each
 * call.
 */
#include "toolkit/support/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"

namespace {

TEST(SineTable, WholeDegrees) {
  struct Case {
    bool cosine;
    std::uint16_t angle;
    double value;
  };
  // Angles beyond a full turn repeat: 450 is 90, and 65535 is 182 turns of 360 plus 15 degrees.
  const Case cases[] = {
      {false, 90, 1.0},   {false, 450, 1.0},
      {false, 720, 0.0},  {false, 30, 0.5},
      {true, 0, 1.0},     {true, 270, 0.0},
      {true, 65446, 0.0},  // 65446 + 90 wraps to 0
      {true, 180, -1.0},  {false, 65535, std::sin(15 * std::numbers::pi / 180)},
  };
  for (const Case& c : cases) {
    const double v = c.cosine ? korvant::CosDeg(c.angle) : korvant::SinDeg(c.angle);
    EXPECT_NEAR(v, c.value, 1e-12) << (c.cosine ? "cos " : "sin ") << c.angle;
  }
  // By true degrees 65446 is 286, with a cosine near 0.28. The cosine is the sine at angle + 90 in
  // 16 bits, so the wrap decides the result, and it must equal the sine of 0 exactly.
  EXPECT_EQ(korvant::CosDeg(65446), korvant::SinDeg(0));
  EXPECT_EQ(korvant::sineTable[90], 1.0);
}

TEST(Dac, SetDacColourWritesThePorts) {
  korvant_test::StartMachine();
  korvant_test::EnterGraphics();
  korvant::SetDacColour(7, 63, 63, 63);
  const auto& dac = platform::ThePc().vga.Dac();
  EXPECT_EQ(dac[7].red, 63);
  EXPECT_EQ(dac[7].green, 63);
  EXPECT_EQ(dac[7].blue, 63);
  korvant::SetDacColour(0x105, 0x101, 0x102, 0x103);  // only the low bytes count
  // `dac` was bound before this second write, so the check needs it to be a live view of the
  // registers.
  EXPECT_EQ(dac[5].red, 1);
  EXPECT_EQ(dac[5].blue, 3);
}

TEST(ApplyPalette, RoundsComponentsToTheDacsSixBits) {
  struct Case {
    std::uint8_t component, level;
  };
  // The level is component * 63 / 255, rounded to nearest: 128 gives 31.6 and so 32, 4 gives 0.99
  // and so 1, 2 gives 0.49 and so 0.
  const Case cases[] = {{255, 63}, {128, 32}, {0, 0}, {4, 1}, {2, 0}, {0x0D, 3}};
  for (const Case& c : cases) EXPECT_EQ(korvant::DacLevel(c.component), c.level) << +c.component;
}

TEST(ApplyPalette, LoadsTheSchemeThroughTheColourMap) {
  korvant_test::StartMachine();
  korvant_test::EnterGraphics();
  korvant::Desktop desk;
  korvant::settings.paletteScheme = 1;
  desk.ApplyPalette();
  const auto& dac = platform::ThePc().vga.Dac();
  EXPECT_EQ(desk.colours, (std::array<std::uint8_t, 6>{4, 2, 1, 0, 5, 3}));
  // Scheme 1, colour 1 is 0000A0: blue 160 -> 39.5 -> 40, in register 1.
  EXPECT_EQ(dac[1].blue, 40);
  // Colour 6 shows register 20; scheme 1 gives it FFFF00.
  EXPECT_EQ(dac[20].red, 63);
  EXPECT_EQ(dac[20].green, 63);
  EXPECT_EQ(dac[20].blue, 0);
  // Colour 8 shows register 56: 787676.
  EXPECT_EQ(dac[56].red, 30);
  EXPECT_EQ(dac[56].green, 29);
}

TEST(ApplyPalette, SchemesOutsideOneToEightLeaveTheScreenColours) {
  for (const std::uint8_t scheme : {0, 9}) {
    korvant_test::StartMachine();
    korvant_test::EnterGraphics();
    // Held by value, unlike the references above: a reference would follow the registers and the
    // comparison would always succeed.
    const auto before = platform::ThePc().vga.Dac();
    korvant::Desktop desk;
    korvant::settings.paletteScheme = scheme;
    desk.ApplyPalette();
    EXPECT_EQ(desk.colours[2], 1) << "colours are set all the same";
    EXPECT_EQ(std::memcmp(before.data(), platform::ThePc().vga.Dac().data(), sizeof before), 0)
        << +scheme;
  }
}

}  // namespace
