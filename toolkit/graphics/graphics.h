// What the toolkit needs of the graphics library: the operations, and the linked
// driver and font images it registers. The rest of the toolkit draws through here.
#pragma once

#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"

namespace korvant {

namespace gr = graph;

// The user driver and user font names the toolkit installs.
inline constexpr const char* kUserDriverName = "egavga";
inline constexpr const char* kUserFontName = "os2f8x5";
inline constexpr const char* kSvgaDriverName = "SVGA256";

}  // namespace korvant
