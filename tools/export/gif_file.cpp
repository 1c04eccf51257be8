/*
 * Encodes a run of equally sized images as one GIF through giflib. The constructor writes the
 * screen, the shared palette and the loop extension, each Add appends a delay and an image, and
 * Finish closes the stream, in that order. A non-null `gif_` means that the stream is open; a
 * constructor that fails leaves it null with the reason in `code_`, which the next Add or Finish
 * reports.
 */
#include "tools/export/gif_file.h"

#include <gif_lib.h>

#include <array>
#include <bit>
#include <vector>

namespace korvant_export {
namespace {

int WriteToFile(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* file = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), file));
}

// The application extension that makes viewers loop the images forever.
bool PutLoopForever(GifFileType* gif) {
  // The block is the 11 characters without the terminating zero, hence the `- 1` below.
  static constexpr char kApplication[] = "NETSCAPE2.0";
  static constexpr std::array<GifByteType, 3> kLoops = {1, 0, 0};  // sub-block 1: 0 = forever
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kApplication - 1, kApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, kLoops.size(), kLoops.data()) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

GifWriter::GifWriter(std::FILE* file, const Stream& stream)
    : width_(stream.width), height_(stream.height), delayMs_(stream.delayMs) {
  const Palette& palette = stream.palette;
  gif_ = EGifOpen(file, WriteToFile, &code_);
  if (gif_ == nullptr) return;
  // 16 colours stay 16 and 17 become 32, with black in the spare places; GifMakeMapObject refuses
  // sizes that are not powers of two.
  const int size = static_cast<int>(std::bit_ceil(std::max<std::size_t>(palette.size(), 2)));
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(palette[i] >> 16),
                  static_cast<GifByteType>(palette[i] >> 8), static_cast<GifByteType>(palette[i])};
  }
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  EGifSetGifVersion(gif_, true);
  const bool started = map != nullptr &&
                       EGifPutScreenDesc(gif_, width_, height_, 8, 0, map) == GIF_OK &&
                       PutLoopForever(gif_);
  // giflib keeps its own copy of the map, so this one is freed on success and failure alike.
  GifFreeMapObject(map);
  if (!started) {
    // Read before closing, which frees the structure that holds it.
    code_ = gif_->Error;
    EGifCloseFile(gif_, nullptr);
    gif_ = nullptr;
  }
}

GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifWriter::Failed(std::string& error) {
  const int code = gif_ != nullptr ? gif_->Error : code_;
  // giflib has no text for a code it does not know, 0 included.
  const char* reason = GifErrorString(code);
  error = reason != nullptr ? reason : "the GIF cannot be written";
  return false;
}

bool GifWriter::Add(const Image& image, std::string& error) {
  if (gif_ == nullptr) return Failed(error);
  // Rounds to the nearest hundredth of a second: 44 ms gives 4 and 45 ms gives 5.
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, (delayMs_ + 5) / 10,
                               NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_OK ||
      EGifPutImageDesc(gif_, 0, 0, width_, height_, false, nullptr) != GIF_OK) {
    return Failed(error);
  }
  // giflib takes rows through a non-const pointer but only reads them.
  auto* row = const_cast<GifPixelType*>(image.pixels.data());
  for (int y = 0; y < height_; ++y, row += width_) {
    if (EGifPutLine(gif_, row, width_) != GIF_OK) return Failed(error);
  }
  return true;
}

bool GifWriter::Finish(std::string& error) {
  if (gif_ == nullptr) return Failed(error);
  int code = 0;
  const int result = EGifCloseFile(gif_, &code);
  // Cleared whatever the result, so the destructor does not close again and Failed reads `code_`.
  gif_ = nullptr;
  if (result == GIF_OK) return true;
  code_ = code;
  return Failed(error);
}

// Never returns null: a failed start shows at the first Add.
std::unique_ptr<ImageWriter> OpenGif(std::FILE* file, const Stream& stream, std::string&) {
  return std::make_unique<GifWriter>(file, stream);
}

}  // namespace korvant_export
