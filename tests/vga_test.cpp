#include "platform/video/vga.h"

#include <gtest/gtest.h>

#include "platform/machine/port_bus.h"

namespace {

using platform::DacColour;
using platform::Vga;
using platform::VideoMode;

TEST(Vga, ModeSetLoadsDefaultAttributesAndEgaColours) {
  Vga vga;
  vga.SetMode(VideoMode::Planar16);
  EXPECT_EQ(vga.Width(), 640);
  EXPECT_EQ(vga.Height(), 480);
  const std::array<std::uint8_t, 16> expected = {0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(vga.AttributePalette(), expected);
  // Colour 6 shows register 20: brown, red two thirds and green one third.
  EXPECT_EQ(vga.Dac()[20].red, 42);
  EXPECT_EQ(vga.Dac()[20].green, 21);
  EXPECT_EQ(vga.Dac()[20].blue, 0);
  EXPECT_EQ(vga.Dac()[63].red, 63);
  EXPECT_EQ(vga.Dac()[63].blue, 63);
  EXPECT_EQ(vga.Dac()[1].blue, 42);
}

TEST(Vga, DacWritesThroughPortsStepThroughComponentsAndRegisters) {
  Vga vga;
  vga.SetMode(VideoMode::Planar16);
  platform::PortBus bus;
  bus.Map(Vga::kDacWriteIndex, Vga::kDacData, &vga);
  bus.Out(0x3C8, 7);
  for (std::uint8_t v : {63, 63, 63, 10, 20, 30}) bus.Out(0x3C9, v);
  EXPECT_EQ(vga.Dac()[7].red, 63);
  EXPECT_EQ(vga.Dac()[7].green, 63);
  EXPECT_EQ(vga.Dac()[7].blue, 63);
  // The fourth to sixth bytes went on to register 8.
  EXPECT_EQ(vga.Dac()[8].red, 10);
  EXPECT_EQ(vga.Dac()[8].green, 20);
  EXPECT_EQ(vga.Dac()[8].blue, 30);
  // Only six bits reach the register.
  bus.Out(0x3C8, 9);
  for (std::uint8_t v : {0xFF, 0x40, 0x3F}) bus.Out(0x3C9, v);
  EXPECT_EQ(vga.Dac()[9].red, 63);
  EXPECT_EQ(vga.Dac()[9].green, 0);
  EXPECT_EQ(bus.In(0x3DA), 0xFF) << "an unmapped port reads as FFh";
}

TEST(Vga, ScreenShowsDacThroughAttributeIn16ColoursAndDirectIn256) {
  Vga vga;
  vga.SetMode(VideoMode::Planar16);
  vga.SetDac(56, DacColour{63, 0, 0});  // colour 8 shows register 56
  vga.SetDac(8, DacColour{0, 63, 0});
  EXPECT_EQ(vga.ScreenColours()[8], 0xFF0000u);
  vga.SetMode(VideoMode::Linear256);
  EXPECT_EQ(vga.Pixels().size(), 64000u);
  vga.SetDac(8, DacColour{0, 63, 0});
  EXPECT_EQ(vga.ScreenColours()[8], 0x00FF00u);
  std::vector<std::uint8_t> rgb(3);
  const std::uint8_t pixel = 8;
  vga.ToRgb(std::span(&pixel, 1), rgb);
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{0, 255, 0}));
}

TEST(Vga, ModeSetClearsTheScreenAndCountsAsAChange) {
  Vga vga;
  vga.SetMode(VideoMode::Planar16);
  vga.Pixels()[100] = 5;
  const auto before = vga.Version();
  vga.SetMode(VideoMode::Planar16);
  EXPECT_EQ(vga.Pixels()[100], 0);
  EXPECT_GT(vga.Version(), before);
}

}  // namespace
