// The driver and font images that programs link and register.
#pragma once

#include <cstdint>

#include "platform/graphics/stroke_font_data.h"

namespace graph {

struct LinkedImage {
  enum class Kind : std::uint8_t { Driver16, Driver256, StrokeFont };
  static constexpr std::uint32_t kSignature = 0x4B4F5256;  // checked when registered

  std::uint32_t signature;
  Kind kind;
  const char* name;
  const StrokeFontData* font;  // StrokeFont only
};

extern const LinkedImage kEgaVgaDriverImage;   // "EGAVGA": the 16-colour driver
extern const LinkedImage kSvga256DriverImage;  // "SVGA256": the 256-colour driver
extern const LinkedImage kSmallFontImage;      // "LITT": the small stroked font
extern const LinkedImage kUserFontImage;       // "OS2F": the user font "os2f8x5"

}  // namespace graph
