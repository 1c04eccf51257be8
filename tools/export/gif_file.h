// Animated GIF files: every image the same size, one palette for all, looping forever.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/export/image_writer.h"

struct GifFileType;

namespace korvant_export {

class GifWriter : public ImageWriter {
 public:
  // Starts a GIF of the stream's size on `file`, which stays the caller's. The palette
  // is padded to the power of two that GIF colour tables need; the delay is kept to
  // GIF's hundredths of a second.
  GifWriter(std::FILE* file, const Stream& stream);
  ~GifWriter() override;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  bool Add(const Image& image, std::string& error) override;
  bool Finish(std::string& error) override;

 private:
  bool Failed(std::string& error);

  GifFileType* gif_ = nullptr;
  int width_, height_, delayMs_;
  int code_ = 0;  // giflib's error for a failed open
};

std::unique_ptr<ImageWriter> OpenGif(std::FILE* file, const Stream& stream, std::string& error);

}  // namespace korvant_export
