/*
 * Turns the argument list into an ExportOptions, or into a message saying what is wrong with it.
 * One pass over the arguments sets flags and numbers at once but only collects the file names and
 * the --format word. Checks that depend on several arguments wait until the pass is over: the
 * number of files, then PickFormat, which weighs the output's name against --format, the delay and
 * the kind of input. Options may therefore stand before, between or after the files.
 */
#include "tools/export/export_options.h"

#include <charconv>
#include <filesystem>

#include "tools/export/input_files.h"
#include "tools/export/output_formats.h"

namespace korvant_export {
namespace {

// A whole number of `text` within [low, high].
std::optional<int> Number(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and takes no plus sign, and it fails on empty or overflowing text.
  // Comparing `stop` with `end` refuses a number with something after it, such as "12x".
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (failure != std::errc{} || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

// "A-B", "A-" (to the end) or "A" (that frame alone).
bool ParseRange(const std::string& text, ExportOptions& options) {
  // Without a dash, substr takes the whole text, so "7" gives 7 to 7. A leading dash leaves an
  // empty first number, which Number refuses.
  const std::size_t dash = text.find('-');
  const std::optional<int> first = Number(text.substr(0, dash), 1, 32767);
  if (!first) return false;
  options.firstFrame = *first;
  if (dash == std::string::npos) {
    options.lastFrame = *first;
    return true;
  }
  if (dash + 1 == text.size()) {
    options.lastFrame = 0;
    return true;
  }
  // The first number is the lower limit here, so "8-3" fails, and so does "3-7-9", whose rest
  // "7-9" is not one number.
  const std::optional<int> last = Number(text.substr(dash + 1), *first, 32767);
  if (!last) return false;
  options.lastFrame = *last;
  return true;
}

// An option whose value is a whole number within low to high. The member pointer lets one branch
// of the parser store them all.
struct NumberOption {
  const char* name;
  int ExportOptions::*field;
  int low, high;
};

constexpr NumberOption kNumberOptions[] = {
    {"--delay", &ExportOptions::delayMs, 0, 65535},
    {"--palette", &ExportOptions::palette, 1, 8},
    {"--scale", &ExportOptions::scale, 1, kMostScale},
};

// What the output is, from its name and --format (given when `word` is not empty);
// false with `error` for a name or a format that is not known or does not fit.
bool PickFormat(const std::string& word, ExportOptions& options, std::string& error) {
  std::error_code code;
  // An existing folder counts as one even if its name ends like a file's. The error_code form of
  // is_directory gives false instead of throwing when the output does not exist yet.
  options.folder =
      LowerExtension(options.output).empty() || std::filesystem::is_directory(options.output, code);
  if (options.folder) {
    options.format = FolderFormat(word.empty() ? "png" : word);
    if (options.format == nullptr) {
      error = "--format wants " + FolderFormats() + ", not \"" + word + "\"";
      return false;
    }
  } else {
    options.format = FormatOfName(options.output);
    // A known ending is not enough: a format whose `file` is false gets the same message.
    if (options.format == nullptr || !options.format->file) {
      error = options.output + ": no known format ends so; give a name ending in " +
              FileExtensions() + ", or a folder";
      return false;
    }
    if (!word.empty()) {
      error = "--format is for a folder OUTPUT; a file's extension gives its format";
      return false;
    }
    // This needs the final delay, wherever --delay stood among the arguments. Folder outputs are
    // not held to it.
    if (options.format->timed && options.delayMs == 0) {
      error = "--delay 0 is for GIF only; " + options.output + " wants 1 ms or more";
      return false;
    }
  }
  // Checked for files and folders alike. An input of no known kind compares unequal and passes
  // here; RunExport turns it down later.
  if (options.format->vector && KindOfName(options.input) == FileKind::Animation) {
    error = options.input + ": an animation holds images, not shapes: SVG is for drawings";
    return false;
  }
  return true;
}

}  // namespace

// The limits and defaults in this text are written by hand, so a change to kNumberOptions,
// kMostScale or the defaults in ExportOptions has to be made here too.
const char kExportHelp[] =
    "usage: korvant-export INPUT OUTPUT [options]\n"
    "       korvant-export --info FILE\n"
    "\n"
    "Turns the editor's files into files anyone can open. INPUT is a drawing (.2de) or an\n"
    "animation (.2da). OUTPUT's extension gives its format:\n"
    "  .gif    animated GIF\n"
    "  .mp4    H.264 video (4:2:0, Main profile), one frame an image\n"
    "  .webm   VP9 video\n"
    "  .webp   animated WebP, lossless\n"
    "  .svg    drawings only: lines and points as vector shapes at the pixels the editor\n"
    "          draws; fills, raster by nature, as embedded one-colour images. Several\n"
    "          frames play in turn; one frame (--frames N) is a still\n"
    "An OUTPUT without an extension (or an existing folder) is a folder that gets one file\n"
    "a frame or image, PNG unless --format says svg, named after INPUT and numbered from 1.\n"
    "Drawings are drawn at 640 x 480 as the editor draws them, on colour 0; animations\n"
    "keep their 320 x 200 images, which videos show at 4:3 as the player did (pixels 5:6\n"
    "wide to high).\n"
    "\n"
    "options:\n"
    "  --delay MS       milliseconds between the images as they play (default 100; 1 or\n"
    "                   more for video, WebP and SVG: 1000 / MS frames a second, kept exact)\n"
    "  --palette N      the palette scheme 1..8 whose colours are used (default 6)\n"
    "  --scale N        every pixel becomes N x N pixels, 1..16 (default 1)\n"
    "  --frames A-B     only frames or images A to B (also A- and A alone)\n"
    "  --format F       the files of a folder OUTPUT: png (default) or svg\n"
    "  --square-pixels  videos of animations show 320 x 200 as it is, not at 4:3\n"
    "  --info FILE      print what a drawing, an animation or a sound (.rpd) holds\n"
    "  --version        print the version and end\n"
    "  --help           this text\n";

std::optional<ExportOptions> ParseExportOptions(const std::vector<std::string>& args,
                                                std::string& error) {
  ExportOptions options;
  std::vector<std::string> files;
  std::string format;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns at once, so later arguments are not looked at, but a mistake before this one is
    // still reported instead of the help.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    if (arg == "--version") {
      options.version = true;
      return options;
    }
    // A single dash does not make an option: "-" and "-x" are taken as files.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      files.push_back(arg);
      continue;
    }
    if (arg == "--square-pixels") {
      options.squarePixels = true;
      continue;
    }
    // Every option that gets this far takes a value, so a flag without one has to be handled
    // above. An unknown word at the very end is told that it needs a value.
    if (i + 1 == args.size()) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    // The next argument is consumed whatever it looks like, even "--help". When an option is
    // repeated, the later value replaces the earlier one.
    const std::string& value = args[++i];
    if (arg == "--info") {
      options.infoFile = value;
    } else if (arg == "--format") {
      format = value;
    } else if (arg == "--frames") {
      if (!ParseRange(value, options)) {
        error = "--frames wants A-B with 1 <= A <= B <= 32767, not \"" + value + "\"";
        return std::nullopt;
      }
    } else {
      const NumberOption* known = nullptr;
      for (const NumberOption& option : kNumberOptions) {
        if (arg == option.name) known = &option;
      }
      if (known == nullptr) {
        error = "unknown option " + arg;
        return std::nullopt;
      }
      const std::optional<int> number = Number(value, known->low, known->high);
      if (!number) {
        error = arg + " wants a whole number from " + std::to_string(known->low) + " to " +
                std::to_string(known->high) + ", not \"" + value + "\"";
        return std::nullopt;
      }
      options.*(known->field) = *number;
    }
  }
  // An empty --info value counts as no --info, so two files are wanted again. With --info,
  // PickFormat is skipped and `format` stays null.
  const std::size_t wanted = options.infoFile.empty() ? 2 : 0;
  if (files.size() != wanted) {
    error = wanted == 2 ? "give an INPUT and an OUTPUT (see --help)"
                        : "--info takes one FILE and no other files";
    return std::nullopt;
  }
  if (wanted == 2) {
    options.input = files[0];
    options.output = files[1];
    if (!PickFormat(format, options, error)) return std::nullopt;
  }
  return options;
}

}  // namespace korvant_export
