// A PNG file of one image, its colours as a palette: what a folder of PNGs holds.
#pragma once

#include "tools/export/image_writer.h"

namespace korvant_export {

std::unique_ptr<ImageWriter> OpenPng(std::FILE* file, const Stream& stream, std::string& error);

}  // namespace korvant_export
