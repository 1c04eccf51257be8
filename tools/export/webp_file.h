// Animated WebP files, lossless: every image exactly, looping forever.
#pragma once

#include "tools/export/image_writer.h"

namespace korvant_export {

std::unique_ptr<ImageWriter> OpenWebp(std::FILE* file, const Stream& stream, std::string& error);

}  // namespace korvant_export
