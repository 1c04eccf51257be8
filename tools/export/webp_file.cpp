/*
 * Collects palette images into one animation through libwebp's animation encoder. Construction
 * creates the encoder, Add expands an image to ARGB and queues it at its start time, and Finish
 * assembles the animation in memory before any byte goes to the FILE. The constructor has no way
 * to report a failure, so it leaves the encoder null, and Add and Finish turn that into an error.
 */
#include "tools/export/webp_file.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace korvant_export {
namespace {

class WebpWriter : public ImageWriter {
 public:
  WebpWriter(std::FILE* file, const Stream& stream) : file_(file), stream_(stream) {
    WebPAnimEncoderOptions options;
    if (WebPAnimEncoderOptionsInit(&options) == 0) return;
    options.anim_params.loop_count = 0;  // forever
    encoder_ = WebPAnimEncoderNew(stream.width, stream.height, &options);
  }
  ~WebpWriter() override { WebPAnimEncoderDelete(encoder_); }
  WebpWriter(const WebpWriter&) = delete;
  WebpWriter& operator=(const WebpWriter&) = delete;

  bool Add(const Image& image, std::string& error) override {
    WebPConfig config;
    WebPPicture picture;
    if (encoder_ == nullptr || WebPConfigInit(&config) == 0 ||
        WebPConfigLosslessPreset(&config, 2) == 0 || WebPPictureInit(&picture) == 0) {
      error = "the WebP encoder cannot start";
      return false;
    }
    config.exact = 1;
    picture.use_argb = 1;
    picture.width = stream_.width;
    picture.height = stream_.height;
    if (WebPPictureAlloc(&picture) == 0) {
      error = "out of memory";
      return false;
    }
    for (int y = 0; y < stream_.height; ++y) {
      const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(y) * stream_.width;
      // The picture's stride counts pixels, not bytes, and may exceed the width, so each row's
      // start is worked out from it.
      std::uint32_t* out = picture.argb + static_cast<std::size_t>(y) * picture.argb_stride;
      // The high byte is alpha: a palette entry of 0x102030 becomes the opaque 0xFF102030.
      for (int x = 0; x < stream_.width; ++x) out[x] = 0xFF000000u | stream_.palette[in[x]];
    }
    const bool added = WebPAnimEncoderAdd(encoder_, &picture, time_, &config) != 0;
    WebPPictureFree(&picture);
    // With a delay of 100 the images start at 0, 100 and 200 ms.
    time_ += stream_.delayMs;
    return added || Failed(error);
  }

  bool Finish(std::string& error) override {
    // A null picture marks the end, and its time gives the last image its duration: after three
    // images of 100 ms it is 300.
    if (encoder_ == nullptr || WebPAnimEncoderAdd(encoder_, nullptr, time_, nullptr) == 0) {
      return Failed(error);
    }
    WebPData data;
    WebPDataInit(&data);
    if (WebPAnimEncoderAssemble(encoder_, &data) == 0) return Failed(error);
    const bool written = std::fwrite(data.bytes, 1, data.size, file_) == data.size;
    WebPDataClear(&data);
    if (!written) error = "the file cannot be written";
    return written;
  }

 private:
  // Sets the encoder's own message, or a general one when it has none, and returns false so that
  // callers can return the call itself.
  bool Failed(std::string& error) {
    const char* reason = encoder_ != nullptr ? WebPAnimEncoderGetError(encoder_) : nullptr;
    error = reason != nullptr && *reason != '\0' ? reason : "the WebP encoder failed";
    return false;
  }

  std::FILE* file_;
  Stream stream_;
  WebPAnimEncoder* encoder_ = nullptr;
  int time_ = 0;  // the next image's start, in milliseconds
};

}  // namespace

std::unique_ptr<ImageWriter> OpenWebp(std::FILE* file, const Stream& stream, std::string&) {
  return std::make_unique<WebpWriter>(file, stream);
}

}  // namespace korvant_export
