/*
 * Carries one export from parsed options to an exit status. RunExport first answers the requests
 * that only print, then opens the input and describes it as an Images: a size, a palette, a range
 * and a callback that fetches one image by number. WriteFile or WriteFolder supplies the
 * ImageWriter, and WriteImages pulls each image through the callback and pushes it to that writer,
 * so the pixels of one image at a time are held here. Input failures travel in a string of their
 * own, apart from output failures, up to the final message.
 */
#include "tools/export/export.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animator/model/drawing_files.h"
#include "platform/scripting/image_files.h"
#include "platform/version.h"
#include "tools/export/editor_canvas.h"
#include "tools/export/image_folder.h"
#include "tools/export/input_files.h"
#include "tools/export/output_formats.h"
#include "tools/export/progress.h"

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
  // Both ends are included; the range is empty until PickRange sets it.
  int first = 1, last = 0;
  // Image `n`, a palette index a pixel, with what its points paint into `shapes` when
  // that is given; false with `error` when it cannot be had.
  std::function<bool(int n, std::vector<std::uint8_t>& pixels, FrameShapes* shapes,
                     std::string& error)>
      get;
};

// Every pixel as a `scale` x `scale` block.
std::vector<std::uint8_t> Enlarged(const std::vector<std::uint8_t>& pixels, int width, int height,
                                   int scale) {
  if (scale == 1) return pixels;
  const std::size_t outWidth = static_cast<std::size_t>(width) * scale;
  std::vector<std::uint8_t> out(outWidth * static_cast<std::size_t>(height) * scale);
  for (int y = 0; y < height; ++y) {
    // Each input row is widened once and then copied down: at scale 2 the row 3 7 becomes 3 3 7 7,
    // and one copy below it completes the blocks.
    std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * scale * outWidth;
    const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) std::fill_n(row + x * scale, scale, in[x]);
    for (int copy = 1; copy < scale; ++copy) std::copy_n(row, outWidth, row + copy * outWidth);
  }
  return out;
}

// Gives `writer` every image, enlarged, with its progress shown. A failed image leaves
// its reason in `error`, or in `inputError` when reading the input failed.
bool WriteImages(const Images& images, const ExportOptions& options, ImageWriter& writer,
                 std::string& error, std::string& inputError) {
  Progress progress(images.last - images.first + 1, options.output);
  std::vector<std::uint8_t> pixels, enlarged;
  FrameShapes shapes;
  const bool vector = options.format->vector;
  for (int n = images.first; n <= images.last; ++n) {
    if (!images.get(n, pixels, vector ? &shapes : nullptr, inputError)) return false;
    // A vector format gets the shapes and the pixels at their own size; its scale reaches the
    // writer through the stream instead.
    if (!vector) enlarged = Enlarged(pixels, images.width, images.height, options.scale);
    if (!writer.Add({vector ? pixels : enlarged, vector ? &shapes : nullptr}, error)) {
      return false;
    }
    // Counted within the range, not by image number: for images 5 to 8, image 5 reports 1 and
    // image 8 reports 4.
    progress.Done(n - images.first + 1);
  }
  if (!writer.Finish(error)) return false;
  progress.Finished();
  return true;
}

bool WriteFile(const Images& images, const ExportOptions& options, const Stream& stream,
               std::string& error, std::string& inputError) {
  // The writer is destroyed before the callback returns to WriteReplacing, which lent it the FILE.
  // A failure to read the input goes to `inputError`, not `reason`, and RunExport looks there
  // first.
  return platform::WriteReplacing(options.output, error, [&](std::FILE* file, std::string& reason) {
    const std::unique_ptr<ImageWriter> writer = options.format->open(file, stream, reason);
    return writer != nullptr && WriteImages(images, options, *writer, reason, inputError);
  });
}

bool WriteFolder(const Images& images, const ExportOptions& options, Stream stream,
                 std::string& error, std::string& inputError) {
  // Each file of the folder holds a single image, so this copy of the stream says 1 while
  // WriteImages still walks the whole range.
  stream.count = 1;
  ImageFolder folder(options.output, *options.format, stream,
                     fs::path(options.input).stem().string(), images.first, images.last);
  return folder.Start(error) && WriteImages(images, options, folder, error, inputError);
}

// The numbers `options` picks out of `count` frames or images (`what`); false with
// `error`.
bool PickRange(int count, const char* what, const ExportOptions& options, Images& images,
               std::string& error) {
  // With 12 frames, "5-" arrives as 5 and 0 and becomes 5 to 12, while "5-20" is refused. A count
  // of 0 is refused too, since firstFrame is at least 1.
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

// The printing requests must come first, because ParseExportOptions leaves input, output and
// format unset for them.
int RunExport(const ExportOptions& options) {
  if (options.help) {
    std::fputs(kExportHelp, stdout);
    return kExported;
  }
  if (options.version) {
    std::fputs(platform::VersionLine("korvant-export").c_str(), stdout);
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

  // Animations need the canvas as well, for the player's palette. The callbacks below hold
  // references to `canvas` and `file`, so both are declared before `images` and outlive it.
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
    images.get = [&canvas](int n, std::vector<std::uint8_t>& pixels, FrameShapes* shapes,
                           std::string&) {
      pixels = shapes != nullptr ? canvas.TraceFrame(n, *shapes) : canvas.DrawFrame(n);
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
    images.get = [&file](int n, std::vector<std::uint8_t>& pixels, FrameShapes*, std::string& why) {
      pixels.resize(animator::kImageBytes);
      // Image 1 starts at offset 0 and image 3 after two whole images; the widening to 64 bits
      // comes before the multiplication.
      return file.Seek(static_cast<std::uint64_t>(n - 1) * animator::kImageBytes, why) &&
             file.Read(pixels, why);
    };
  }
  Stream stream;
  stream.width = images.width * options.scale;
  stream.height = images.height * options.scale;
  stream.scale = options.scale;
  stream.palette = images.palette;
  stream.delayMs = options.delayMs;
  stream.count = images.last - images.first + 1;
  if (*kind == FileKind::Animation && options.format->pixelShape && !options.squarePixels) {
    // 320 x 5 to 200 x 6 is 1600 to 1200, which is 4:3; the scale multiplies both sides and leaves
    // the ratio alone.
    stream.pixelWidth = 5, stream.pixelHeight = 6;  // 320 x 200 shown at 4:3
  }
  stream.title = fs::path(input).filename().string();
  std::string inputError;
  const bool written = options.folder ? WriteFolder(images, options, stream, error, inputError)
                                      : WriteFile(images, options, stream, error, inputError);
  if (written) return kExported;
  // A filled `inputError` means the callback failed, so the message names the input; otherwise the
  // writing side's message is printed as it stands.
  return Fail(inputError.empty() ? error : input + ": " + inputError);
}

}  // namespace korvant_export
