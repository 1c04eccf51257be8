// Animated GIF files: every image the same size, one palette for all, looping forever.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "tools/export/editor_canvas.h"

struct GifFileType;

namespace korvant_export {

class GifWriter {
 public:
  // Starts a GIF of `width` x `height` on `file`, which stays the caller's. The palette
  // is padded to the power of two that GIF colour tables need.
  GifWriter(std::FILE* file, int width, int height, const Palette& palette);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Appends an image shown for `delayMs` (kept to GIF's hundredths of a second);
  // false with `error` when it cannot be written.
  bool Add(std::span<const std::uint8_t> pixels, int delayMs, std::string& error);
  // Ends the file; false with `error` when it cannot.
  bool Finish(std::string& error);

 private:
  bool Failed(std::string& error);

  GifFileType* gif_ = nullptr;
  int width_, height_;
  int code_ = 0;  // giflib's error for a failed open
};

}  // namespace korvant_export
