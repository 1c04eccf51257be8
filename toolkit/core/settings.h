// The toolkit's settings record, its palette schemes and its two cursor shapes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/support/mouse.h"

namespace korvant {

struct Rgb {
  std::uint8_t red, green, blue;  // 0..255
};
using PaletteScheme = std::array<Rgb, 16>;

struct Settings {
  std::string openSound = "open.rpd";
  std::string closeSound = "close.rpd";
  std::string startSound = "start.rpd";
  std::string shutdownSound = "shutdown.rpd";
  std::int16_t frameWidth = 5;
  std::int16_t windowType = 1;
  std::int16_t windowStyle = 2;
  // When false, DrawHotText gives hot letters the colour of the rest of the caption and underlines
  // them instead.
  bool hotLetterInColour = true;
  std::uint8_t hotLetterColour = 4;
  std::uint8_t paletteScheme = 4;
  // Takes the place of the hot-letter colour too, so a disabled caption has one text colour
  // throughout.
  std::uint8_t disabledColour = 11;
  bool hollowCursor = true;
  bool closeEnabled = true;
  bool repaintOnClose = true;
  std::uint8_t backgroundColour = 0;
  std::int16_t keepPosition = -32767;
  std::int16_t graphicsMode = 2;
  std::uint8_t checkSize = 15;
  bool zoomOpen = true;
  std::int16_t zoomSteps = 10;
  std::int16_t zoomSlowdown = 15;
  std::uint8_t soundPort = 2;
  std::uint8_t soundIrq = 7;
  std::uint8_t soundDma = 1;
  std::uint8_t soundHighDma = 0;
  bool windowDrag = true;
  std::int16_t pressDelay = 150;
  bool pressTracking = true;
  std::int16_t captionFont = 0;
  std::uint8_t buttonMode = 1;
  std::uint8_t dialogButtonMode = 0;
  bool soundOn = false;  // the build sets it (SelectBuild)
  bool saveUnder = true;
  std::array<std::uint8_t, 16> paletteMap = {0,  1,  2,  3,  4,  5,  20, 7,
                                             56, 57, 58, 59, 60, 61, 62, 63};
  // The one field without a default here, so its colours are left to the constructor. Scheme
  // numbers start at 1: scheme 4 is palettes[3].
  std::array<PaletteScheme, 8> palettes;  // schemes 1..8 at 0..7

  Settings();
};

// Caption drawing reads this shared record at each call, so a changed field shows from the next
// drawing on and repaints nothing by itself.
extern Settings settings;

extern const std::array<PaletteScheme, 8> kPaletteSchemes;
extern const CursorShape solidArrow;
extern const CursorShape hollowArrow;

}  // namespace korvant
