/*
 * Checks how the desktop starts and ends, and how the toolkit's state is set back to its defaults.
 * RunInit calls Init on a test desktop and turns a halt into a number, so a start that gives up
 * can be checked like one that succeeds. The tests then read the console text, the video mode, the
 * mouse and the palette from the simulated machine. StartMachine has to come first, since Init
 * acts on that machine.
 */
#include "toolkit/core/desktop.h"

#include <gtest/gtest.h>

#include "platform/graphics/graph.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/heap.h"

namespace {

using korvant::settings;
using korvant::toolkit;
using platform::ThePc;

// A program's desktop: paints its background in colour 3 and counts the calls.
class TestDesktop : public korvant::Desktop {
 public:
  // Colour 3 over the full screen is easy to tell from a cleared one, and the counter shows
  // whether Init got as far as painting.
  void Repaint() override {
    ++repaints;
    korvant::gr::SetFillStyle(korvant::gr::kSolidFill, 3);
    korvant::gr::Bar(0, 0, korvant::gr::GetMaxX(), korvant::gr::GetMaxY());
  }
  int repaints = 0;
};

// Runs Init (and Done when it returns); the halt code, or -1 when none.
int RunInit(TestDesktop& desk) {
  // Init gives up by throwing HaltRequest, whose code is returned. Halts here carry code 0, so -1
  // is free to mean that Init returned. The desktop is then still in graphics mode, which lets a
  // test look at the screen before calling Done.
  try {
    desk.Init();
  } catch (const platform::HaltRequest& halt) {
    return halt.code;
  }
  return -1;
}

TEST(DesktopInit, EntersGraphicsLoadsThePaletteAndShowsTheCursor) {
  korvant_test::StartMachine();
  TestDesktop desk;
  desk.regs.ax = 0x1234;
  ASSERT_EQ(RunInit(desk), -1);
  EXPECT_EQ(ThePc().consoleText, "Initializing KORVANT ... \n\n");
  EXPECT_TRUE(desk.graphicsOn);
  EXPECT_TRUE(desk.mousePresent);
  EXPECT_EQ(desk.mouseButtons, 2);
  EXPECT_EQ(ThePc().vga.Mode(), platform::VideoMode::Planar16);
  EXPECT_EQ(desk.repaints, 1);
  // The last pixel of the 640 x 480 screen has the background colour, so the repaint reached the
  // far corner.
  EXPECT_EQ(korvant_test::PixelAt(639, 479), 3);
  EXPECT_TRUE(ThePc().mouse.CursorVisible());
  EXPECT_EQ(ThePc().mouse.Shape().cursorMask[0], korvant::hollowArrow.cursorMask[0]);
  // Scheme 4 is the default: colour 12 (EBEBFF) in register 60.
  EXPECT_EQ(ThePc().vga.Dac()[60].red, 58);
  EXPECT_EQ(ThePc().vga.Dac()[60].blue, 63);
  EXPECT_GE(toolkit.buttonFont, 11);
  EXPECT_EQ(settings.captionFont, toolkit.buttonFont);
  EXPECT_FALSE(toolkit.toolkitError);
  EXPECT_FALSE(toolkit.reliefText);

  desk.Done();
  EXPECT_FALSE(desk.graphicsOn);
  EXPECT_EQ(ThePc().vga.Mode(), platform::VideoMode::Text);
}

TEST(DesktopInit, TheSolidCursorWhenTheHollowOneIsOff) {
  korvant_test::StartMachine();
  settings.hollowCursor = false;
  TestDesktop desk;
  ASSERT_EQ(RunInit(desk), -1);
  EXPECT_EQ(ThePc().mouse.Shape().hotX, 1);
}

// Enter counts as yes and Esc as no, and either case of a letter is accepted. Refusing halts with
// code 0, so it is no error. The answer is written out as a word, whichever key gave it.
TEST(DesktopInit, WithoutAMouseAsksWhetherToGoOn) {
  struct Case {
    const char* script;
    bool goesOn;
    const char* answer;
  };
  const Case cases[] = {
      {"key y", true, "Yes\n"},
      {"key Y", true, "Yes\n"},
      {"key Enter", true, "Yes\n"},
      {"key n", false, "No\n"},
      {"key Esc", false, "No\n"},
      {"type xq 1\nkey space\nkey Up\nkey N", false, "No\n"},  // other keys are ignored
      {"key Tab\nkey y", true, "Yes\n"},
  };
  for (const Case& c : cases) {
    platform::PcConfig config;
    // The mouse is removed in the configuration, before the machine starts, so that Init finds
    // none.
    config.mouse = false;
    korvant_test::StartMachine(c.script, config);
    TestDesktop desk;
    const int halt = RunInit(desk);
    EXPECT_EQ(halt, c.goesOn ? -1 : 0) << c.script;
    const std::string expected = std::string("Initializing KORVANT ... \n\n") +
                                 "Mouse driver not found ! This program special requires it !\r\n" +
                                 "Do you wish to continue (Y/n)? " + c.answer;
    EXPECT_EQ(ThePc().consoleText, expected) << c.script;
    EXPECT_EQ(desk.graphicsOn, c.goesOn);
    EXPECT_FALSE(ThePc().mouse.CursorVisible());
  }
}

TEST(DesktopInit, AModeThatCannotBeEnteredEndsInTextModeWithStatusZero) {
  korvant_test::StartMachine();
  // Changed before Init reads it. The failure must leave text mode on and must come before the
  // first repaint.
  settings.graphicsMode = 7;
  TestDesktop desk;
  EXPECT_EQ(RunInit(desk), 0);
  EXPECT_EQ(ThePc().consoleText,
            "Initializing KORVANT ... \n\n\nError initializing graphic mode. \n");
  EXPECT_EQ(ThePc().vga.Mode(), platform::VideoMode::Text);
  EXPECT_EQ(desk.repaints, 0);
}

TEST(DesktopInit, AFontThatCannotBeRegisteredPrintsTheLibrarysMessage) {
  korvant_test::StartMachine();
  // Every user font slot taken: the install of "os2f8x5" fails.
  for (int i = 0; i < 10; ++i) graph::InstallUserFont("font" + std::to_string(i));
  TestDesktop desk;
  EXPECT_EQ(RunInit(desk), 0);
  const std::string& text = ThePc().consoleText;
  // The greeting ends with an empty line, so what follows the last one is the error message alone.
  EXPECT_EQ(text.substr(text.rfind("\n\n") + 2),
            graph::GraphErrorMsg(graph::grInvalidFontNum) + "\n");
}

TEST(DesktopBuild, SoundIsOnByDefaultOnlyInTheEditorsBuild) {
  korvant_test::StartMachine();
  korvant::SelectBuild(korvant::Build::Editor);
  EXPECT_TRUE(settings.soundOn);
  // Switching back in the same run shows that choosing a build sets the sound each time, not just
  // once.
  korvant::SelectBuild(korvant::Build::Demo);
  EXPECT_FALSE(settings.soundOn);
}

TEST(DesktopBuild, SettingsStartWithTheirDefaults) {
  korvant_test::StartMachine();
  // Moved away from its default first, so that the 5 expected below can come from the reset alone.
  settings.frameWidth = 9;
  korvant::ResetToolkit(korvant::Build::Demo);
  EXPECT_EQ(settings.frameWidth, 5);
  EXPECT_EQ(settings.openSound, "open.rpd");
  EXPECT_EQ(settings.keepPosition, -32767);
  EXPECT_EQ(settings.paletteScheme, 4);
  EXPECT_EQ(settings.palettes[3][4].red, 0xFF);
  EXPECT_EQ(settings.palettes[3][4].green, 0x06);
  EXPECT_EQ(settings.palettes[7][15].green, 0xF1);
  EXPECT_EQ(settings.paletteMap[6], 20);
  EXPECT_EQ(toolkit.bevelWidth, 1);
}

// A reset keeps nothing of the run before it, the build included: the next program in
// the same process starts as it would alone.
TEST(DesktopBuild, ResetKeepsNothingOfTheRunBefore) {
  // Several separate pieces of state are changed here: the build, the toolkit, the heap's count
  // and the window stack. The reset must clear them together.
  korvant_test::StartMachine();
  korvant::SelectBuild(korvant::Build::Editor);
  toolkit.bevelWidth = 3;
  korvant::heap.heldBytes = 4096;
  korvant::windowState.stack.resize(2);
  korvant::ResetToolkit(korvant::Build::Demo);
  EXPECT_EQ(toolkit.build, korvant::Build::Demo);
  EXPECT_FALSE(settings.soundOn);
  EXPECT_EQ(toolkit.bevelWidth, 1);
  EXPECT_EQ(korvant::heap.heldBytes, 0);
  EXPECT_TRUE(korvant::windowState.stack.empty());

  // The second reset goes the other way, so the build and its sound setting have to follow the
  // argument and not a fixed default.
  korvant::ResetToolkit(korvant::Build::Editor);
  EXPECT_EQ(toolkit.build, korvant::Build::Editor);
  EXPECT_TRUE(settings.soundOn);
}

TEST(ClearScreen, ClearsToColourZero) {
  korvant_test::StartMachine();
  TestDesktop desk;
  ASSERT_EQ(RunInit(desk), -1);
  korvant::ClearScreen(desk);
  // Init has just painted this point in colour 3, so reading 0 proves the clearing.
  EXPECT_EQ(korvant_test::PixelAt(320, 240), 0);
  EXPECT_TRUE(ThePc().mouse.CursorVisible());
}

}  // namespace
