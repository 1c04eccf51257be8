/*
 * Brings the toolkit up and down and holds its shared state. Init takes the steps in a fixed
 * order: sound, mouse, graphics, then palette, first repaint and cursor, which need graphics mode.
 * A failed graphics start or a refusal to go on without a mouse passes through Done and halts, and
 * graphicsOn tells Done whether there is a graphics mode to close. ApplyPalette, Repaint and Pump
 * are virtual, so a program can replace them while Init keeps the order.
 */
#include "toolkit/core/desktop.h"

#include <cctype>

#include "platform/services.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/sound/event_sounds.h"
#include "toolkit/sound/sound_player.h"
#include "toolkit/support/heap.h"
#include "toolkit/support/palette.h"

namespace korvant {

ToolkitState toolkit;

namespace {

void Print(std::string_view text) {
  platform::ConsoleWrite(text);
}

// A start-up step that cannot go on: the library's message, then halt.
void RequireRegistered(int result) {
  if (result >= 0) return;
  Print(gr::GraphErrorMsg(gr::GraphResult()));
  Print("\n");
  platform::Halt(0);
}

}  // namespace

void SelectBuild(Build build) {
  toolkit.build = build;
  settings.soundOn = build == Build::Editor;
}

void ResetToolkit(Build build) {
  settings = Settings{};
  toolkit = ToolkitState{};
  mouseState = MouseState{};
  dispatch = DispatchState{};
  windowState = WindowState{};
  heap = HeapState{};
  ResetSoundPlayer();
  // This comes last because the fresh Settings and ToolkitState above would overwrite the build
  // and soundOn.
  SelectBuild(build);
}

void StartHeadless(const platform::PcConfig& config, Build build) {
  // The PC must be running before ResetToolkit, which may close a sound file on it.
  platform::StartHeadlessPc(config);
  gr::ResetGraphics();
  ResetToolkit(build);
}

void Desktop::Init() {
  Print("Initializing KORVANT ... \n\n");
  if (toolkit.build == Build::Demo) platform::Randomize();
  mousePresent = false;
  graphicsOn = false;
  windowState = WindowState{};
  if (settings.soundOn) StartSoundCard(*this);
  ResetMouse(mousePresent, mouseButtons, regs);
  if (!mousePresent) {
    Print("Mouse driver not found ! This program special requires it !\r\n");
    if (!AskContinue(*this)) {
      Done();
      platform::Halt(0);
    }
  }
  EnterGraphics(*this);
  graphicsOn = true;
  toolkit.toolkitError = false;
  // Setting a video mode loads the default colours, so the palette goes in only after
  // EnterGraphics.
  ApplyPalette();
  Repaint();
  SetCursorShape(settings.hollowCursor ? hollowArrow : solidArrow, regs);
  ShowMouse(regs);
  unclaimed = false;
  toolkit.reliefText = false;
}

void Desktop::Done() {
  PlaySound(settings.shutdownSound, *this);
  // After a start that failed before graphicsOn was set, there is no graphics mode to close and
  // this is skipped.
  if (graphicsOn) gr::CloseGraph();
  graphicsOn = false;
  SoftResetMouse(regs);
  WaitForLastSound(*this);
  // The program ends right after Done: the sound unit's exit procedure.
  SoundExit();
}

void Desktop::ApplyPalette() {
  colours = {4, 2, 1, 0, 5, 3};
  // Schemes count from 1. Any other number leaves the DAC as it is, though the colours array above
  // has been set.
  if (settings.paletteScheme < 1 || settings.paletteScheme > 8) return;
  const PaletteScheme& scheme = settings.palettes[settings.paletteScheme - 1];
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb& c = scheme[colour];
    // The colour number passes through paletteMap to find its DAC register, so registers need not
    // run from 0 to 15.
    SetDacColour(settings.paletteMap[colour], DacLevel(c.red), DacLevel(c.green), DacLevel(c.blue));
  }
}

// Programs supply their own; the toolkit's clears the screen to colour 0.
void Desktop::Repaint() {
  // The cursor is hidden while drawing, or its later move could put old pixels back over the new
  // ones.
  HideMouse(regs);
  gr::SetFillStyle(gr::kSolidFill, 0);
  gr::Bar(0, 0, gr::GetMaxX(), gr::GetMaxY());
  ShowMouse(regs);
}

void Desktop::Pump() {
  // The qualified name reaches the free function; a plain Pump here would find this member.
  korvant::Pump(*this);
}

bool AskContinue(Desktop& /*desk*/) {
  Print("Do you wish to continue (Y/n)? ");
  for (;;) {
    const auto key = static_cast<std::uint8_t>(std::toupper(platform::ConsoleReadKey()));
    // Escape counts as N and Enter as Y; other keys are ignored and the wait goes on.
    if (key == 'N' || key == 27) {
      Print("No\n");
      return false;
    }
    if (key == 'Y' || key == 13) {
      Print("Yes\n");
      return true;
    }
  }
}

void EnterGraphics(Desktop& desk) {
  int driver = gr::InstallUserDriver(kUserDriverName);
  // The linked-in driver and fonts must be registered before InitGraph looks for a driver.
  RegisterFonts(desk);
  int mode = settings.graphicsMode;
  gr::InitGraph(driver, mode, "");
  if (gr::GraphResult() != gr::grOk) {
    Print("\n");
    Print("Error initializing graphic mode. \n");
    desk.Done();
    platform::Halt(0);
  }
}

void RegisterFonts(Desktop& /*desk*/) {
  RequireRegistered(gr::RegisterDriver(gr::kEgaVgaDriverImage));
  RequireRegistered(gr::RegisterFont(gr::kSmallFontImage));
  const int font = gr::InstallUserFont(kUserFontName);
  RequireRegistered(font);
  RequireRegistered(gr::RegisterFont(gr::kUserFontImage));
  toolkit.buttonFont = static_cast<std::int16_t>(font);
  settings.captionFont = static_cast<std::int16_t>(font);
}

void ClearScreen(Desktop& desk) {
  HideMouse(desk.regs);
  gr::ClearDevice();
  ShowMouse(desk.regs);
}

std::uint8_t DacLevel(std::uint8_t component) {
  // Adding 255 before dividing by 510 adds one half: 3 gives 633 / 510 = 1, 128 gives 16383 / 510
  // = 32 and 255 gives 63.
  return static_cast<std::uint8_t>((component * 63 * 2 + 255) / 510);
}

}  // namespace korvant
