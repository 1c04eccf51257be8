/*
 * Decodes PNG and GIF files into plain pixel arrays for tests. Palette PNGs go through libpng's
 * row reader so that their indices survive, while ReadRgbPng uses the simplified API, which
 * converts to RGB. GIFs are read whole by giflib and copied out image by image. ToRgb turns an
 * indexed image into the RGB form, so the two kinds can be compared.
 */
#include "tests/support/image_read.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>

namespace korvant_test {
namespace {

// libpng leaves its calls by longjmp on an error: only plain data lives across it.
bool DecodePng(std::FILE* file, IndexedImage& image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // A null `info` also covers a failed `png`, so setjmp is reached only with both made. A libpng
  // error in a later call returns here and gives false; `image` may then be half filled, and the
  // caller drops it.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  // Depth 8 is required because the rows below are read straight into one byte a pixel.
  const bool palette = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                       png_get_bit_depth(png, info) == 8 &&
                       png_get_PLTE(png, info, &colours, &count) != 0;
  if (palette) {
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    for (int i = 0; i < count; ++i) {
      // Packed as 0xRRGGBB: red 0x10, green 0x20, blue 0x30 become 0x102030.
      image.palette.push_back(std::uint32_t{colours[i].red} << 16 |
                              std::uint32_t{colours[i].green} << 8 | colours[i].blue);
    }
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
      png_read_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width, nullptr);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return palette;
}

}  // namespace

std::optional<IndexedImage> ReadIndexedPng(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  IndexedImage image;
  const bool read = DecodePng(file, image);
  // DecodePng leaves the file open on success and on failure alike, so it is closed here before
  // the result is looked at.
  std::fclose(file);
  if (!read) return std::nullopt;
  return image;
}

std::optional<RgbImage> ReadRgbPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  // Has to be set before PNG_IMAGE_SIZE, which works out the buffer's size from the format.
  png.format = PNG_FORMAT_RGB;
  RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height),
                 std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  // A row stride of 0 means rows packed without padding, as RgbImage::At expects.
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

RgbImage ToRgb(const IndexedImage& image) {
  RgbImage rgb{image.width, image.height, {}};
  rgb.rgb.reserve(image.pixels.size() * 3);
  for (const std::uint8_t index : image.pixels) {
    // Every index must be within the palette; it is not checked here.
    const std::uint32_t colour = image.palette[index];
    rgb.rgb.push_back(static_cast<std::uint8_t>(colour >> 16));
    rgb.rgb.push_back(static_cast<std::uint8_t>(colour >> 8));
    rgb.rgb.push_back(static_cast<std::uint8_t>(colour));
  }
  return rgb;
}

std::optional<std::vector<IndexedImage>> ReadGif(const std::filesystem::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return std::nullopt;
  std::optional<std::vector<IndexedImage>> images;
  // On a read error or without global colours `images` stays nullopt, and the file is still closed
  // below.
  if (DGifSlurp(gif) == GIF_OK && gif->SColorMap != nullptr) {
    images.emplace();
    for (int n = 0; n < gif->ImageCount; ++n) {
      const SavedImage& saved = gif->SavedImages[n];
      IndexedImage image;
      // The size is that of the image's own rectangle, which may be smaller than the GIF's screen;
      // images are not laid over earlier ones.
      image.width = saved.ImageDesc.Width;
      image.height = saved.ImageDesc.Height;
      image.pixels.assign(saved.RasterBits,
                          saved.RasterBits + static_cast<std::size_t>(image.width) * image.height);
      for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        image.palette.push_back(std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue);
      }
      GraphicsControlBlock control{};
      // An image without a control block keeps a delay of 0.
      if (DGifSavedExtensionToGCB(gif, n, &control) == GIF_OK) image.delayCs = control.DelayTime;
      images->push_back(std::move(image));
    }
  }
  DGifCloseFile(gif, &error);
  return images;
}

}  // namespace korvant_test
