#include "tools/export/export.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animator/model/drawing_files.h"
#include "platform/host/image_files.h"
#include "tools/export/editor_canvas.h"
#include "tools/export/gif_file.h"
#include "tools/export/input_files.h"

namespace korvant_export {
namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvant-export: %s\n", message.c_str());
  return kBadInput;
}

// The frames or images to write, numbered from 1.
struct Images {
  int width = 0, height = 0;
  Palette palette;
  int first = 1, last = 0;
  // Image `n`, a palette index a pixel; false with `error` when it cannot be had.
  std::function<bool(int n, std::vector<std::uint8_t>& pixels, std::string& error)> get;
};

// Every pixel as a `scale` x `scale` block.
std::vector<std::uint8_t> Enlarged(const std::vector<std::uint8_t>& pixels, int width, int height,
                                   int scale) {
  if (scale == 1) return pixels;
  const std::size_t outWidth = static_cast<std::size_t>(width) * scale;
  std::vector<std::uint8_t> out(outWidth * static_cast<std::size_t>(height) * scale);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * scale * outWidth;
    const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) std::fill_n(row + x * scale, scale, in[x]);
    for (int copy = 1; copy < scale; ++copy) std::copy_n(row, outWidth, row + copy * outWidth);
  }
  return out;
}

// Long exports tell how far they are: a counter on a terminal, a line at the start and
// the end elsewhere.
class Progress {
 public:
  Progress(int total, const std::string& output)
      : total_(total), shown_(total >= kLong), terminal_(isatty(STDOUT_FILENO) != 0) {
    if (shown_) std::printf("Exporting %d images to %s\n", total, output.c_str());
  }
  void Done(int count) {
    if (!shown_ || !terminal_) return;
    std::printf("\r%d of %d", count, total_);
    std::fflush(stdout);
  }
  void Finished() {
    if (!shown_) return;
    std::printf(terminal_ ? "\rDone: %d images\n" : "Done: %d images\n", total_);
  }

 private:
  static constexpr int kLong = 20;
  int total_;
  bool shown_, terminal_;
};

using EachImage =
    std::function<bool(int n, const std::vector<std::uint8_t>& pixels, std::string& error)>;

// Runs `each` for every image, enlarged, with its progress shown. A failed image leaves
// its reason in `error`, or in `inputError` when reading the input failed.
bool ForEachImage(const Images& images, const ExportOptions& options, Progress& progress,
                  const EachImage& each, std::string& error, std::string& inputError) {
  std::vector<std::uint8_t> pixels;
  for (int n = images.first; n <= images.last; ++n) {
    if (!images.get(n, pixels, inputError)) return false;
    if (!each(n, Enlarged(pixels, images.width, images.height, options.scale), error)) {
      return false;
    }
    progress.Done(n - images.first + 1);
  }
  return true;
}

bool WriteGif(const Images& images, const ExportOptions& options, std::string& error,
              std::string& inputError) {
  Progress progress(images.last - images.first + 1, options.output);
  const bool written =
      platform::WriteReplacing(options.output, error, [&](std::FILE* file, std::string& reason) {
        GifWriter gif(file, images.width * options.scale, images.height * options.scale,
                      images.palette);
        const EachImage add = [&](int, const std::vector<std::uint8_t>& pixels, std::string& why) {
          return gif.Add(pixels, options.delayMs, why);
        };
        return ForEachImage(images, options, progress, add, reason, inputError) &&
               gif.Finish(reason);
      });
  if (written) progress.Finished();
  return written;
}

std::string ImageName(const ExportOptions& options, int n, int last) {
  const std::string number = std::to_string(n);
  const std::size_t width = std::max<std::size_t>(4, std::to_string(last).size());
  return fs::path(options.input).stem().string() + "-" + std::string(width - number.size(), '0') +
         number + ".png";
}

// The PNGs go to a staging folder inside the output folder first and are moved in only
// once every one is written, so that a failure leaves the folder as it was.
bool WritePngs(const Images& images, const ExportOptions& options, std::string& error,
               std::string& inputError) {
  const fs::path folder = options.output;
  std::error_code code;
  const bool made = fs::create_directories(folder, code);
  if (code || !fs::is_directory(folder)) {
    error = "cannot write " + options.output + ": " +
            (code ? code.message() : std::string("it is a file, not a folder"));
    return false;
  }
  const fs::path staging = folder / (".korvant-export-" + std::to_string(getpid()));
  fs::create_directory(staging, code);
  Progress progress(images.last - images.first + 1, options.output);
  const EachImage write = [&](int n, const std::vector<std::uint8_t>& pixels, std::string& why) {
    return platform::WriteIndexedPng((staging / ImageName(options, n, images.last)).string(),
                                     images.width * options.scale, images.height * options.scale,
                                     pixels, images.palette, why);
  };
  bool written = !code && ForEachImage(images, options, progress, write, error, inputError);
  if (code) error = "cannot write " + staging.string() + ": " + code.message();
  for (int n = images.first; written && n <= images.last; ++n) {
    const std::string name = ImageName(options, n, images.last);
    fs::rename(staging / name, folder / name, code);
    if (code) {
      error = "cannot write " + (folder / name).string() + ": " + code.message();
      written = false;
    }
  }
  fs::remove_all(staging, code);
  if (!written && made) fs::remove(folder, code);  // only when nothing else is in it
  if (written) progress.Finished();
  return written;
}

// The numbers `options` picks out of `count` frames or images (`what`); false with
// `error`.
bool PickRange(int count, const char* what, const ExportOptions& options, Images& images,
               std::string& error) {
  const int last = options.lastFrame == 0 ? count : options.lastFrame;
  if (options.firstFrame > count || last > count) {
    error =
        "has " + Counted(static_cast<std::size_t>(count), what) + ", fewer than --frames asks for";
    return false;
  }
  images.first = options.firstFrame;
  images.last = last;
  return true;
}

}  // namespace

int RunExport(const ExportOptions& options) {
  if (options.help) {
    std::fputs(kExportHelp, stdout);
    return kExported;
  }
  if (!options.infoFile.empty()) {
    std::string text, error;
    if (!DescribeFile(options.infoFile, text, error)) return Fail(options.infoFile + ": " + error);
    std::printf("%s: %s", options.infoFile.c_str(), text.c_str());
    return kExported;
  }
  const std::string& input = options.input;
  const std::optional<FileKind> kind = KindOfName(input);
  if (!kind || *kind == FileKind::Sound) {
    return Fail(input + ": " +
                (kind ? "is a sound; only --info reads sounds"
                      : "is not a drawing (.2de) or an animation (.2da)"));
  }
  std::string error;
  InputFile file;
  if (!file.Open(input, error)) return Fail(input + ": " + error);

  EditorCanvas canvas;
  Images images;
  std::vector<DrawingFrame> frames;
  if (*kind == FileKind::Drawing) {
    std::vector<std::uint8_t> bytes;
    if (!file.ReadAll(bytes, error) || !ParseDrawing(bytes, frames, error) ||
        !PickRange(static_cast<int>(frames.size()), "frame", options, images, error)) {
      return Fail(input + ": " + error);
    }
    canvas.Load(frames);
    images.width = EditorCanvas::kWidth;
    images.height = EditorCanvas::kHeight;
    images.palette = canvas.DrawingPalette(options.palette);
    images.get = [&canvas](int n, std::vector<std::uint8_t>& pixels, std::string&) {
      pixels = canvas.DrawFrame(n);
      return true;
    };
  } else {
    std::uint32_t count = 0;
    if (!CountImages(file.Size(), count, error) ||
        !PickRange(static_cast<int>(count), "image", options, images, error)) {
      return Fail(input + ": " + error);
    }
    images.width = animator::kRenderWidth;
    images.height = animator::kRenderHeight;
    images.palette = canvas.AnimationPalette(options.palette);
    images.get = [&file](int n, std::vector<std::uint8_t>& pixels, std::string& why) {
      pixels.resize(animator::kImageBytes);
      return file.Seek(static_cast<std::uint64_t>(n - 1) * animator::kImageBytes, why) &&
             file.Read(pixels, why);
    };
  }
  std::string inputError;
  const bool written = LowerExtension(options.output) == ".gif"
                           ? WriteGif(images, options, error, inputError)
                           : WritePngs(images, options, error, inputError);
  if (written) return kExported;
  return Fail(inputError.empty() ? error : input + ": " + inputError);
}

}  // namespace korvant_export
