// Video files through the machine's libavcodec: H.264 in MP4 and VP9 in WebM, both
// 4:2:0 as every player takes them, one frame an image at 1000 / delay frames a second.
#pragma once

#include "tools/export/image_writer.h"

namespace korvant_export {

std::unique_ptr<ImageWriter> OpenMp4(std::FILE* file, const Stream& stream, std::string& error);
std::unique_ptr<ImageWriter> OpenWebm(std::FILE* file, const Stream& stream, std::string& error);

}  // namespace korvant_export
