/*
 * Exercises a mouse driver through its register interface: a test puts a function number in ax,
 * calls Interrupt and reads the answers from the same registers. Movement and buttons come in from
 * the other side through MoveTo and SetButton, as a real mouse would supply them. Each test builds
 * its own memory and driver, so no counts or positions carry over. The memory matters to the shape
 * test, where the driver fetches the cursor masks from it.
 */
#include "platform/input/mouse_driver.h"

#include <gtest/gtest.h>

namespace {

using platform::ConventionalMemory;
using platform::MouseDriver;
using platform::Registers;

// The returned copy holds whatever the driver wrote over the inputs. bx carries the button number
// for 0x05 and 0x06; tests that need cx, dx or es fill Registers themselves.
Registers Call(MouseDriver& driver, std::uint16_t function, std::uint16_t bx = 0) {
  Registers regs;
  regs.ax = function;
  regs.bx = bx;
  driver.Interrupt(regs);
  return regs;
}

TEST(MouseDriver, ResetAnswersPresentWithTwoButtonsAndHidesTheCursor) {
  ConventionalMemory memory;
  MouseDriver driver(memory);
  const Registers regs = Call(driver, 0x00);
  EXPECT_EQ(regs.ax, 0xFFFF);
  EXPECT_EQ(regs.bx, 2);
  EXPECT_FALSE(driver.CursorVisible());
  Call(driver, 0x01);
  EXPECT_TRUE(driver.CursorVisible());
  // The driver counts: two hides need two shows.
  Call(driver, 0x02);
  Call(driver, 0x02);
  Call(driver, 0x01);
  EXPECT_FALSE(driver.CursorVisible());
  Call(driver, 0x01);
  EXPECT_TRUE(driver.CursorVisible());
}

TEST(MouseDriver, WithoutADriverTheRegistersStayAsTheyWere) {
  ConventionalMemory memory;
  MouseDriver driver(memory);
  driver.SetInstalled(false);
  // With a driver ax would come back as 0xFFFF. Finding the 0x0000 that was passed in is how a
  // caller learns that nothing answered.
  const Registers regs = Call(driver, 0x00);
  EXPECT_EQ(regs.ax, 0x0000);
  Call(driver, 0x01);
  EXPECT_FALSE(driver.CursorVisible());
}

TEST(MouseDriver, PressAndReleaseDataCountSinceTheLastQuery) {
  ConventionalMemory memory;
  MouseDriver driver(memory);
  Call(driver, 0x00);
  driver.MoveTo(10, 20);
  driver.SetButton(0, true);
  driver.MoveTo(30, 40);
  driver.SetButton(0, false);
  driver.SetButton(0, true);

  // Two presses since the reset, at (10, 20) and (30, 40): the count is 2 and the position is that
  // of the later one. The query also clears the count.
  Registers press = Call(driver, 0x05, 0);
  EXPECT_EQ(press.ax, 1) << "left button down now";
  EXPECT_EQ(press.bx, 2);
  EXPECT_EQ(press.cx, 30);
  EXPECT_EQ(press.dx, 40);
  // Held, no new press: status still shows it, the count is 0.
  press = Call(driver, 0x05, 0);
  EXPECT_EQ(press.ax, 1);
  EXPECT_EQ(press.bx, 0);

  // Releases have a count and position of their own, so the two press queries above have not
  // cleared them.
  const Registers release = Call(driver, 0x06, 0);
  EXPECT_EQ(release.bx, 1);
  EXPECT_EQ(release.cx, 30);
  EXPECT_EQ(release.dx, 40);

  driver.SetButton(1, true);
  const Registers status = Call(driver, 0x03);
  // Button 0 is still held and button 1 has joined it: bits 0 and 1 give 1 + 2 = 3.
  EXPECT_EQ(status.bx, 3);
  EXPECT_EQ(status.cx, 30);
  EXPECT_EQ(status.dx, 40);
}

TEST(MouseDriver, PositionIsSetAndKeptOnTheScreen) {
  ConventionalMemory memory;
  MouseDriver driver(memory);
  Registers regs;
  regs.ax = 0x04;
  regs.cx = 700;
  // -5 enters the 16-bit register as 0xFFFB. The driver has to read it as signed to arrive at 0;
  // as 65531 it would end at the opposite edge.
  regs.dx = static_cast<std::uint16_t>(-5);
  driver.Interrupt(regs);
  EXPECT_EQ(driver.X(), 639);
  EXPECT_EQ(driver.Y(), 0);
}

TEST(MouseDriver, CursorShapeIsReadFromMemoryAndDrawnWithAndThenXor) {
  ConventionalMemory memory;
  MouseDriver driver(memory);
  Call(driver, 0x00);
  // The block takes two masks of 16 two-byte rows: screen masks at offsets 0 to 31, cursor masks
  // at 32 to 63.
  const std::uint16_t segment = memory.Allocate(64);
  ASSERT_NE(segment, 0);
  std::uint8_t* masks = memory.At(segment, 0);
  // Row 0: screen mask 0x7FFF (clear the first pixel), cursor mask 0xC000 (invert
  // the first two). Every other row keeps the screen.
  for (int row = 0; row < 16; ++row) {
    const std::uint16_t screen = row == 0 ? 0x7FFF : 0xFFFF;
    const std::uint16_t cursor = row == 0 ? 0xC000 : 0x0000;
    // Words are stored low byte first, so 0x7FFF becomes FF 7F.
    masks[2 * row] = screen & 0xFF, masks[2 * row + 1] = screen >> 8;
    masks[32 + 2 * row] = cursor & 0xFF, masks[32 + 2 * row + 1] = cursor >> 8;
  }
  Registers regs;
  regs.ax = 0x09, regs.bx = 1, regs.cx = 0, regs.es = segment, regs.dx = 0;
  driver.Interrupt(regs);
  EXPECT_EQ(driver.Shape().hotX, 1);
  driver.MoveTo(11, 5);  // the shape's left edge at x = 10
  Call(driver, 0x01);

  std::vector<std::uint8_t> pixels(640 * 480, 6);
  driver.DrawCursor(pixels, 640, 480, 0x0F);
  // Each pixel becomes (old AND screen bit) XOR cursor bit in the given colour. At x = 10 the 6 is
  // cleared to 0 and turns 0x0F; at x = 11 it stays 6 and turns 9; at x = 12 neither mask touches
  // it.
  EXPECT_EQ(pixels[5 * 640 + 10], 0x0F) << "cleared, then inverted";
  EXPECT_EQ(pixels[5 * 640 + 11], 6 ^ 0x0F) << "kept, then inverted";
  EXPECT_EQ(pixels[5 * 640 + 12], 6);
  EXPECT_EQ(pixels[6 * 640 + 10], 6);
}

}  // namespace
