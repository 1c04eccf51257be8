/*
 * Writes pictures as PNG or PGM files so that a failed write leaves any earlier file at the path
 * as it was. The Write functions check the pixel count against the size, then give WriteReplacing
 * a function that fills an open file. WriteReplacing has CreateTemporary make a new file in the
 * same folder, fills and closes it, and renames it over the target only if every step went well.
 * Failures travel back as a false result with a reason, which Fail turns into the full message.
 */
#include "platform/scripting/image_files.h"

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace platform {
namespace {

struct PngFailure {
  char reason[256];
};

#ifdef __EMSCRIPTEN__
struct PngColour {
  std::uint8_t red, green, blue;
};
#else
using PngColour = png_color;
#endif

// The picture to encode: RGB triples, or one palette index a pixel with its palette.
struct PngPicture {
  int width, height;
  const std::uint8_t* pixels;
  const PngColour* palette;  // none for RGB
  int paletteSize;
  int transparent = -1;  // the palette index shown as clear, if any
};

#ifdef __EMSCRIPTEN__
// The web build has no libpng: the page takes its screenshots from its canvas.
bool EncodePng(std::FILE*, const PngPicture&, PngFailure& failure) {
  std::snprintf(failure.reason, sizeof failure.reason, "this build writes no PNG files");
  return false;
}
#else
// libpng requires that an error handler does not return. The message is copied into the caller's
// PngFailure, which outlives the jump back to EncodePng.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->reason, sizeof failure->reason, "%s", message);
  png_longjmp(png, 1);
}

// Shots are written without a console; libpng's warnings would only clutter stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp out of its calls, so only plain data lives in this
// function across the setjmp: no destructor would run on the error path.
bool EncodePng(std::FILE* file, const PngPicture& picture, PngFailure& failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(failure.reason, sizeof failure.reason, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure.reason, sizeof failure.reason, "out of memory");
    return false;
  }
  // Gives zero when first passed; an error in any libpng call below comes back here with a nonzero
  // value and with `failure` already filled in.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  const bool indexed = picture.palette != nullptr;
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) png_set_PLTE(png, info, picture.palette, picture.paletteSize);
  // An index of -1, or one outside the palette, writes no transparency at all.
  if (indexed && picture.transparent >= 0 && picture.transparent < picture.paletteSize) {
    png_byte alpha[256];
    // For index 3 the table is 255, 255, 255, 0 and four entries are written; PNG takes the
    // colours after the last entry as opaque.
    std::fill_n(alpha, picture.transparent, png_byte{255});
    alpha[picture.transparent] = 0;
    png_set_tRNS(png, info, alpha, picture.transparent + 1, nullptr);
  }
  png_write_info(png, info);
  // Rows follow each other without padding: 640 pixels take 640 bytes when indexed and 1920 as
  // RGB.
  const std::size_t stride = static_cast<std::size_t>(picture.width) * (indexed ? 1 : 3);
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.pixels + static_cast<std::size_t>(y) * stride);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
#endif

bool Fail(std::string& error, const std::string& path, std::string_view reason) {
  error = "cannot write " + path + ": " + std::string(reason);
  return false;
}

// The encoder reads rows through a bare pointer, so the buffer must have exactly the size that the
// dimensions call for: 320x200 in RGB needs 192000 bytes.
bool CheckSize(const std::string& path, int width, int height, std::size_t bytesPerPixel,
               std::size_t size, std::string& error) {
  if (width <= 0 || height <= 0) {
    return Fail(error, path,
                "bad image size " + std::to_string(width) + "x" + std::to_string(height));
  }
  const std::size_t expected =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel;
  if (size != expected) {
    return Fail(error, path,
                std::to_string(size) + " bytes given for a " + std::to_string(width) + "x" +
                    std::to_string(height) + " image, " + std::to_string(expected) + " needed");
  }
  return true;
}

}  // namespace

// For `shot.png` the name is like `.shot.png.k3x9ab.tmp`, in the same folder so that a later
// rename stays within one file system. On success the caller must close the file and rename or
// remove it; on failure the result is null and `reason` says why.
std::FILE* CreateTemporary(const std::string& path, std::string& temporary, std::string& reason) {
  const std::filesystem::path target(path);
  const std::string stem =
      (target.parent_path() / ("." + target.filename().string() + ".")).string();
  static std::mt19937 random{std::random_device{}()};
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = stem;
    // `sizeof` also counts the closing zero byte, hence the 1 taken off: 36 characters to choose
    // from.
    for (int i = 0; i < 6; ++i) temporary += kLetters[random() % (sizeof kLetters - 1)];
    temporary += ".tmp";
    // Never an existing file or a link to one: only a file made here and now is written.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try; an error such as a missing folder would meet
    // every name.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    std::FILE* file = fdopen(fd, "wb");
    if (file != nullptr) return file;
    // Read before the clean-up calls, which may change errno.
    reason = std::strerror(errno);
    close(fd);
    std::remove(temporary.c_str());
    return nullptr;
  }
  // Still EEXIST here means that all 100 names were taken.
  reason = errno == EEXIST ? "no free name for a temporary file" : std::strerror(errno);
  return nullptr;
}

namespace {

// Flushes the folder's entries to the disk: a rename is only lasting once they are.
void SyncFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Passed over without an error: the rename has been done by now, and WriteReplacing still
  // reports success.
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool WriteReplacing(const std::string& path, std::string& error, const FileFill& fill,
                    bool synced) {
  // A rename would put the file in place of a device or a pipe rather than write to it.
  struct stat info {};
  // A path where nothing exists yet makes `stat` fail and so passes this check.
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return Fail(error, path, "it is not a regular file");
  }
  std::string temporary, reason;
  std::FILE* file = CreateTemporary(path, temporary, reason);
  if (file == nullptr) return Fail(error, path, reason);
  bool ok = fill(file, reason);
  // `fflush` hands the buffered bytes to the system and `fsync` sends them to the disk. Both come
  // before the rename, or a crash could leave the final name on a file with its contents missing.
  if (ok && synced && (std::fflush(file) != 0 || fsync(fileno(file)) != 0)) {
    ok = false;
    reason = std::strerror(errno);
  }
  // Closing writes out what is still buffered, so a full disk may show only here. The file is
  // closed after an earlier failure too, but then the first reason is kept.
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  // The rename swaps the file in one step: a reader finds either the old contents or the complete
  // new ones.
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok) {
    if (synced) SyncFolder(path);
    return true;
  }
  // The target has not been touched on this path, so only the temporary file has to go.
  std::remove(temporary.c_str());
  return Fail(error, path, reason);
}

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb,
              std::string& error) {
  if (!CheckSize(path, width, height, 3, rgb.size(), error)) return false;
  return WriteReplacing(path, error, [&](std::FILE* file, std::string& reason) {
    PngFailure failure{};
    // The null palette is what makes EncodePng treat the pixels as RGB triples.
    if (EncodePng(file, {width, height, rgb.data(), nullptr, 0}, failure)) return true;
    reason = failure.reason;
    return false;
  });
}

// Does not check the pixel count: the caller must pass at least `width` x `height` bytes, as
// WriteIndexedPng makes sure of before it calls.
bool PutIndexedPng(std::FILE* file, int width, int height, std::span<const std::uint8_t> pixels,
                   std::span<const std::uint32_t> palette, int transparent, std::string& reason) {
  // A pixel is one byte, so it can name 256 colours at most.
  if (palette.empty() || palette.size() > 256) {
    reason = std::to_string(palette.size()) + " palette colours";
    return false;
  }
  std::vector<PngColour> colours;
  for (const std::uint32_t rgb : palette) {
    // Colours are packed with red on top: 0xFF8040 gives red FFh, green 80h and blue 40h.
    colours.push_back({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                       static_cast<std::uint8_t>(rgb)});
  }
  PngFailure failure{};
  const PngPicture picture{
      width, height, pixels.data(), colours.data(), static_cast<int>(colours.size()), transparent};
  if (EncodePng(file, picture, failure)) return true;
  reason = failure.reason;
  return false;
}

bool WriteIndexedPng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> palette,
                     std::string& error) {
  if (!CheckSize(path, width, height, 1, pixels.size(), error)) return false;
  return WriteReplacing(path, error, [&](std::FILE* file, std::string& reason) {
    return PutIndexedPng(file, width, height, pixels, palette, -1, reason);
  });
}

bool WritePgm(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
              std::string& error) {
  if (!CheckSize(path, width, height, 1, pixels.size(), error)) return false;
  return WriteReplacing(path, error, [&](std::FILE* file, std::string& reason) {
    // A text header, with 255 as the highest grey value, and then the bytes as they are. For a
    // dump these are the screen's raw pixel values, not its colours.
    if (std::fprintf(file, "P5\n%d %d\n255\n", width, height) < 0 ||
        std::fwrite(pixels.data(), 1, pixels.size(), file) != pixels.size()) {
      reason = std::strerror(errno);
      return false;
    }
    return true;
  });
}

}  // namespace platform
