/*
 * Checks the simulated PC through the platform services that a program calls: clock, screen,
 * keyboard, mouse and scripted input. StartTestPc must run before any service is used, since it
 * takes the script and the settings; the services then act on the one PC that ThePc returns. The
 * clock is virtual and moves as the program delays or polls, so scripted events fall due at exact
 * times and the clock can be compared for equality.
 */
#include "platform/pc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/services.h"
#include "tests/support/test_pc.h"

namespace {

using korvant_test::StartTestPc;
using platform::ThePc;

TEST(PcTime, DelaysMoveVirtualTimeAndEmptyPollsMoveItByOne) {
  StartTestPc("wait 100000\nkey a");
  EXPECT_EQ(ThePc().host->Now(), 0u);
  platform::Delay(250);
  EXPECT_EQ(ThePc().host->Now(), 250u);
  EXPECT_FALSE(platform::KeyPressed());
  EXPECT_EQ(ThePc().host->Now(), 251u);
  const std::uint64_t t = platform::Ticks();
  EXPECT_EQ(platform::Ticks(), t + 1) << "the clock moves when it is polled";
}

// What the program code above the platform reads and changes of the PC goes through
// the services, and lands in the PC's own devices and settings.
TEST(PcServices, ReachTheFramebufferTheHeapAndTheQuitRequest) {
  platform::PcConfig config;
  config.heapBytes = 12345;
  StartTestPc("", config);
  EXPECT_EQ(platform::HeapBytes(), 12345u);

  // The version is read before the pixel is written, so the later count of exactly one more shows
  // that a write alone does not raise it; only ScreenChanged does.
  const std::uint64_t version = ThePc().vga.Version();
  platform::ScreenPixels()[7] = 9;
  EXPECT_EQ(ThePc().vga.Pixels()[7], 9);
  EXPECT_EQ(platform::ScreenPixels().size(), ThePc().vga.Pixels().size());
  platform::ScreenChanged();
  EXPECT_EQ(ThePc().vga.Version(), version + 1) << "the host sees the change";
  EXPECT_EQ(platform::ScreenColours(), ThePc().vga.ScreenColours());

  ThePc().quitRequested = true;
  EXPECT_TRUE(platform::QuitRequested());
  platform::ClearQuitRequest();
  EXPECT_FALSE(platform::QuitRequested());
}

TEST(PcTime, ScriptEventsArriveAtTheirDueTime) {
  StartTestPc("wait 40\nkey x\nwait 10\nmove 100 200");
  // Stops one short of the key's due time: the poll at 39 finds nothing but moves the clock to 40,
  // where the next poll finds the key.
  platform::Delay(39);
  EXPECT_FALSE(platform::KeyPressed());
  EXPECT_TRUE(platform::KeyPressed()) << "due at 40, the poll at 40 finds it";
  EXPECT_EQ(platform::ReadKey(), 'x');
  // Waits add up, so the move is due at 40 + 10 = 50, and ten more from 40 or later reaches it.
  platform::Delay(10);
  platform::Registers regs;
  regs.ax = 3;
  platform::MouseInterrupt(regs);
  EXPECT_EQ(regs.cx, 100);
  EXPECT_EQ(regs.dx, 200);
}

TEST(PcTime, TimeOfDayStartsAtTheClockOption) {
  platform::PcConfig config;
  // One second before midnight, 86399 s. A delay of 1500 ms leads to 86400.5 s, which wraps to
  // 0:00:00 and 50 hundredths.
  config.clockStartSeconds = 23 * 3600 + 59 * 60 + 59;
  StartTestPc("wait 100000\nkey a", config);
  platform::Delay(1500);
  const platform::TimeOfDay t = platform::GetTime();
  EXPECT_EQ(t.hour, 0) << "wrapped past midnight";
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 50);
}

TEST(PcKeyboard, ExtendedKeysReadAsZeroThenScanCode) {
  StartTestPc("key Up\nkey 0x00 0x3b\nkey Enter");
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_EQ(platform::ReadKey(), 0x48);
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_EQ(platform::ReadKey(), 0x3B);
  EXPECT_EQ(platform::ReadKey(), 13);
}

// Keys typed faster than the program reads wait for room in the buffer: none is lost.
TEST(PcKeyboard, TheBufferHoldsSixteenKeysAndTheRestWait) {
  StartTestPc("type abcdefghijklmnopqrst");
  ASSERT_TRUE(platform::KeyPressed());
  EXPECT_TRUE(platform::ThePc().keyboard.Full());
  // Of the twenty letters sixteen fill the buffer, and four stay queued in the input until reads
  // make room.
  EXPECT_EQ(platform::ThePc().input.Size(), 4u);
  std::string typed;
  while (platform::KeyPressed()) typed.push_back(static_cast<char>(platform::ReadKey()));
  EXPECT_EQ(typed, "abcdefghijklmnopqrst");
}

TEST(PcScript, IdleAfterTheScriptEndsHaltsWithStatusThree) {
  platform::PcConfig config;
  config.idleExitMs = 50;
  StartTestPc("key a", config);
  EXPECT_TRUE(platform::KeyPressed());
  platform::ReadKey();
  try {
    // Each empty poll moves the clock by one, so the halt comes long before the loop's bound,
    // which is there to keep a missing halt from hanging the test.
    for (int i = 0; i < 1000; ++i) platform::KeyPressed();
    FAIL() << "the run did not stop";
  } catch (const platform::HaltRequest& halt) {
    EXPECT_EQ(halt.code, 3);
    EXPECT_EQ(ThePc().host->Now(), 50u);
  }
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PcScript, DumpWritesColourNumbersAndShotLeavesTheCursorOut) {
  const auto dir = std::filesystem::temp_directory_path() / "korvant_pc_test";
  // A failed ASSERT returns before the removal at the end, so captures left by an earlier run are
  // cleared here too.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  platform::PcConfig config;
  config.shotsDir = dir.string();
  korvant_test::StartTestPc("wait 5\ndump screen\nshot screen", config);
  platform::Pc& pc = ThePc();
  pc.vga.SetMode(platform::VideoMode::Planar16);
  pc.vga.Pixels()[0] = 9;
  platform::Registers regs;
  regs.ax = 0x01;  // show the cursor over the top left corner
  pc.mouse.Interrupt(regs);
  pc.mouse.MoveTo(0, 0);
  // The captures are due at 5, so the mode, the pixel and the cursor must all be set before this
  // delay carries the clock past them.
  platform::Delay(10);

  const std::string pgm = ReadAll(dir / "screen.pgm");
  const std::string header = "P5\n640 480\n255\n";
  ASSERT_EQ(pgm.size(), header.size() + 640 * 480);
  EXPECT_EQ(pgm.substr(0, header.size()), header);
  EXPECT_EQ(pgm[header.size()], 9) << "the cursor never reaches the framebuffer";
  EXPECT_TRUE(std::filesystem::exists(dir / "screen.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
