/*
 * Covers the simulated VGA card: mode setting, the palette path from a pixel to a shown colour,
 * and the text screen. In 16 colours a pixel goes through the attribute palette to a DAC register,
 * while in 256 colours it names the register itself. The text tests write strings and read them
 * back with Line, which matches the pixels against the font. TextScreen draws into a pixel buffer
 * supplied by its caller, and Vga passes its own text through one while in text mode.
 */
#include "platform/video/vga.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine/port_bus.h"
#include "platform/video/text_font.h"
#include "platform/video/text_screen.h"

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
  // A default register number is six bits, a strong (42) and a weak (21) one for each component.
  // Register 63 has them all, so 42 + 21 = 63, and register 1 has only the strong blue.
  EXPECT_EQ(vga.Dac()[63].red, 63);
  EXPECT_EQ(vga.Dac()[63].blue, 63);
  EXPECT_EQ(vga.Dac()[1].blue, 42);
}

TEST(Vga, DacWritesThroughPortsStepThroughComponentsAndRegisters) {
  Vga vga;
  vga.SetMode(VideoMode::Planar16);
  platform::PortBus bus;
  // Maps just the index and data ports, which is why the status port 3DAh, read at the end,
  // answers as unmapped.
  bus.Map(Vga::kDacWriteIndex, Vga::kDacData, &vga);
  bus.Out(0x3C8, 7);
  // The index is written once; after red, green and blue the card moves to the next register by
  // itself.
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
  // FFh keeps its low six bits, 63, and 40h has only bit 6 set, so nothing of it remains.
  for (std::uint8_t v : {0xFF, 0x40, 0x3F}) bus.Out(0x3C9, v);
  EXPECT_EQ(vga.Dac()[9].red, 63);
  EXPECT_EQ(vga.Dac()[9].green, 0);
  EXPECT_EQ(bus.In(0x3DA), 0xFF) << "an unmapped port reads as FFh";
}

TEST(Vga, ScreenShowsDacThroughAttributeIn16ColoursAndDirectIn256) {
  Vga vga;
  vga.SetMode(VideoMode::Planar16);
  // Registers 56 and 8 get different colours, so the result shows which one colour 8 went through:
  // red by way of the attribute palette, green directly.
  vga.SetDac(56, DacColour{63, 0, 0});  // colour 8 shows register 56
  vga.SetDac(8, DacColour{0, 63, 0});
  EXPECT_EQ(vga.ScreenColours()[8], 0xFF0000u);
  vga.SetMode(VideoMode::Linear256);
  // 320 by 200 pixels at one byte each.
  EXPECT_EQ(vga.Pixels().size(), 64000u);
  // Written again after the mode change, so the check does not depend on whether a mode set keeps
  // the DAC.
  vga.SetDac(8, DacColour{0, 63, 0});
  EXPECT_EQ(vga.ScreenColours()[8], 0x00FF00u);
  // The output needs three bytes per pixel. A six-bit 63 comes out as a full 255.
  std::vector<std::uint8_t> rgb(3);
  const std::uint8_t pixel = 8;
  vga.ToRgb(std::span(&pixel, 1), rgb);
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{0, 255, 0}));
}

TEST(Vga, ModeSetClearsTheScreenAndCountsAsAChange) {
  Vga vga;
  vga.SetMode(VideoMode::Planar16);
  vga.Pixels()[100] = 5;
  // Read after the pixel was written, so any increase comes from the mode set, which counts even
  // when the mode stays the same.
  const auto before = vga.Version();
  vga.SetMode(VideoMode::Planar16);
  EXPECT_EQ(vga.Pixels()[100], 0);
  EXPECT_GT(vga.Version(), before);
}

// The characters a text screen shows, one line: each cell is compared with the glyphs.
std::string Line(const std::vector<std::uint8_t>& pixels, int row) {
  using platform::TextScreen;
  std::string line;
  for (int column = 0; column < TextScreen::kColumns; ++column) {
    // The lowest code wins where glyphs look alike. A blank cell therefore matches code 0 before
    // the space, and is turned into a space below. A cell that matches no glyph adds no character.
    for (int code = 0; code < 256; ++code) {
      bool same = true;
      for (int y = 0; y < TextScreen::kCellHeight && same; ++y) {
        for (int x = 0; x < TextScreen::kCellWidth && same; ++x) {
          const std::size_t at =
              static_cast<std::size_t>(row * TextScreen::kCellHeight + y) * TextScreen::kWidth +
              column * TextScreen::kCellWidth + x;
          // The leftmost pixel of a glyph row is its highest bit, hence 7 - x.
          const bool lit = (platform::kTextFont8x16[code][y] >> (7 - x)) & 1;
          same = pixels[at] == (lit ? TextScreen::kInk : TextScreen::kPaper);
        }
      }
      if (!same) continue;
      line += code == 0 ? ' ' : static_cast<char>(code);
      break;
    }
  }
  // Drops trailing blanks. On a wholly blank line the search returns npos, and npos + 1 wraps to
  // 0, giving an empty string.
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(TextScreen, WritesAtTheCursorLikeTheConsole) {
  // A bare line feed also returns to column 0. In the third case X replaces a, the backspace steps
  // back so that y replaces X, and the tab moves to column 8 without erasing "bc"; the bell prints
  // nothing. The last text has 82 characters, so 80 fill row 0 and two wrap.
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    int row, column;
  } cases[] = {
      {"Hello", {"Hello"}, 0, 5},
      {"one\r\ntwo\nthree", {"one", "two", "three"}, 2, 5},
      {"abc\rX\by\tz\a", {"ybc     z"}, 0, 9},
      {"\xB3\xC4\xFB", {"\xB3\xC4\xFB"}, 0, 3},
      {"0123456789012345678901234567890123456789012345678901234567890123456789012345678901",
       {"01234567890123456789012345678901234567890123456789012345678901234567890123456789", "01"},
       1,
       2},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pixels(platform::TextScreen::kWidth * platform::TextScreen::kHeight);
    platform::TextScreen screen;
    // Clear comes first so that untouched cells hold the paper colour, which Line needs to
    // recognise them as blank.
    screen.Clear(pixels);
    screen.Write(c.text, pixels);
    for (std::size_t row = 0; row < c.lines.size(); ++row) {
      EXPECT_EQ(Line(pixels, static_cast<int>(row)), c.lines[row]) << c.text;
    }
    EXPECT_EQ(screen.CursorRow(), c.row) << c.text;
    EXPECT_EQ(screen.CursorColumn(), c.column) << c.text;
  }
}

TEST(TextScreen, ScrollsUpBelowTheLastLineAndShowsItsCursor) {
  Vga vga;
  ASSERT_EQ(vga.Width(), 640);
  ASSERT_EQ(vga.Height(), 400);
  for (int n = 0; n < 26; ++n) vga.WriteText("line " + std::to_string(n) + "\n");
  const std::vector<std::uint8_t> pixels(vga.Pixels().begin(), vga.Pixels().end());
  EXPECT_EQ(Line(pixels, 0), "line 2");
  EXPECT_EQ(Line(pixels, 23), "line 25");
  EXPECT_EQ(Line(pixels, 24), "");
  EXPECT_EQ(vga.Text().CursorRow(), 24);
  // The cursor is drawn into a copy. Its cell on row 24 covers pixel rows 384 to 399, and only the
  // lower part is lit.
  std::vector<std::uint8_t> lit = pixels;
  vga.Text().DrawCursor(lit);
  EXPECT_EQ(lit[399 * 640 + 3], platform::TextScreen::kInk) << "the cursor's bottom row";
  EXPECT_EQ(lit[384 * 640 + 3], platform::TextScreen::kPaper);

  vga.SetMode(VideoMode::Planar16);
  const std::uint64_t version = vga.Version();
  vga.WriteText("not on the graphics screen");
  // Text written in a graphics mode is ignored, so it does not even count as a change.
  EXPECT_EQ(vga.Version(), version);
  vga.SetMode(VideoMode::Text);
  EXPECT_EQ(Line({vga.Pixels().begin(), vga.Pixels().end()}, 0), "") << "a mode set clears";
}

}  // namespace
