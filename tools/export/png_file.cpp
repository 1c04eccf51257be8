/*
 * Writes a single image as a palette PNG. The first Add does all the work, a second is refused,
 * and Finish only checks that an image came.
 */
#include "tools/export/png_file.h"

#include "platform/scripting/image_files.h"

namespace korvant_export {
namespace {

class PngWriter : public ImageWriter {
 public:
  PngWriter(std::FILE* file, const Stream& stream) : file_(file), stream_(stream) {}

  bool Add(const Image& image, std::string& error) override {
    if (written_) {
      error = "a PNG file holds one image";
      return false;
    }
    // Set before the write, so that after a failed one no second image can land behind a partial
    // file.
    written_ = true;
    return platform::PutIndexedPng(file_, stream_.width, stream_.height, image.pixels,
                                   stream_.palette, -1, error);
  }
  bool Finish(std::string& error) override {
    if (written_) return true;
    error = "no image was given";
    return false;
  }

 private:
  std::FILE* file_;
  Stream stream_;
  bool written_ = false;
};

}  // namespace

std::unique_ptr<ImageWriter> OpenPng(std::FILE* file, const Stream& stream, std::string&) {
  return std::make_unique<PngWriter>(file, stream);
}

}  // namespace korvant_export
