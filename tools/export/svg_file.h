// SVG files of drawings, kept as the editor's shapes: every line a path of 1-pixel
// strokes along exactly the pixels the editor draws, every single point a 1 x 1
// square, every fill (raster by nature) an embedded one-colour image of the pixels it
// paints. Several frames play in turn by SMIL animation; one frame is a still.
#pragma once

#include "tools/export/image_writer.h"

namespace korvant_export {

std::unique_ptr<ImageWriter> OpenSvg(std::FILE* file, const Stream& stream, std::string& error);

}  // namespace korvant_export
