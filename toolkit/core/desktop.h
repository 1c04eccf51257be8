// The toolkit's one object: start-up, shut-down and the three virtual operations.
// This is the chief header of the toolkit.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "toolkit/core/settings.h"
#include "toolkit/support/mouse.h"

namespace platform {
struct PcConfig;
}

namespace korvant {

// The two programs' builds differ in a few operations; a program selects its build
// before Init.
enum class Build : std::uint8_t { Demo, Editor };

// Toolkit state kept beside the settings.
struct ToolkitState {
  std::int16_t bevelWidth = 1;
  std::int16_t buttonFont = 0;
  bool reliefText = false;
  bool toolkitError = false;
  Build build = Build::Demo;
};
extern ToolkitState toolkit;

class Desktop {
 public:
  Desktop() = default;
  virtual ~Desktop() = default;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  void Init();
  void Done();

  // Virtual operations, in slot order.
  virtual void ApplyPalette();
  virtual void Repaint();
  virtual void Pump();

  Registers regs;
  bool unclaimed = false;
  bool mousePresent = false;
  bool graphicsOn = false;
  std::uint8_t mouseButtons = 0;
  std::array<std::uint8_t, 6> colours{};
};

// Selects the build and the settings that differ by build (soundOn).
void SelectBuild(Build build);

// Settings and every piece of toolkit state back to their values at the start of a
// program of `build`. A PC must be running: a sound file left open is closed on it.
void ResetToolkit(Build build);
// A fresh headless PC (`config`'s) with the graphics library at its start and the
// toolkit reset for `build`, before any Init.
void StartHeadless(const platform::PcConfig& config, Build build);

bool AskContinue(Desktop& desk);
void EnterGraphics(Desktop& desk);
void RegisterFonts(Desktop& desk);
void ClearScreen(Desktop& desk);

// 0..255 to the DAC's 0..63, halves rounded upwards.
std::uint8_t DacLevel(std::uint8_t component);

}  // namespace korvant
