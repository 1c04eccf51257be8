// What every output format is written through: the images of an export in turn, then
// the end. One writer a format; the export loop knows none of them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "tools/export/editor_canvas.h"

namespace korvant_export {

// What all images of an export share.
struct Stream {
  int width = 0, height = 0;  // an image as written, after --scale
  int scale = 1;              // of the editor's pixels
  Palette palette;
  int delayMs = 100;  // between images
  int count = 0;      // images to come
  // A pixel's shape as shown, width : height (5 : 6 shows 320 x 200 at 4 : 3).
  int pixelWidth = 1, pixelHeight = 1;
  std::string title;  // the input's name
};

struct Image {
  std::span<const std::uint8_t> pixels;  // width x height palette indexes, enlarged
  const FrameShapes* shapes = nullptr;   // what the frame's points paint, for drawings
};

class ImageWriter {
 public:
  virtual ~ImageWriter() = default;
  // Appends the next image; false with `error` when it cannot be written.
  virtual bool Add(const Image& image, std::string& error) = 0;
  // Ends the file; false with `error` when it cannot.
  virtual bool Finish(std::string& error) = 0;
};

// A writer onto `file`, which stays the caller's; nullptr with `error` when it cannot
// start (an encoder the machine lacks).
using OpenWriter = std::unique_ptr<ImageWriter> (*)(std::FILE* file, const Stream& stream,
                                                    std::string& error);

}  // namespace korvant_export
