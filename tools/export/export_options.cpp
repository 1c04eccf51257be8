#include "tools/export/export_options.h"

#include <charconv>

namespace korvant_export {
namespace {

// A whole number of `text` within [low, high].
std::optional<int> Number(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (failure != std::errc{} || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

// "A-B", "A-" (to the end) or "A" (that frame alone).
bool ParseRange(const std::string& text, ExportOptions& options) {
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
  const std::optional<int> last = Number(text.substr(dash + 1), *first, 32767);
  if (!last) return false;
  options.lastFrame = *last;
  return true;
}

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

}  // namespace

const char kExportHelp[] =
    "usage: korvant-export INPUT OUTPUT [options]\n"
    "       korvant-export --info FILE\n"
    "\n"
    "Turns the editor's files into files anyone can open. INPUT is a drawing (.2de) or an\n"
    "animation (.2da). OUTPUT ending in .gif gives an animated GIF; any other OUTPUT is a\n"
    "folder that gets one PNG per frame or image, named after INPUT and numbered from 1.\n"
    "Drawings are drawn at 640 x 480 as the editor draws them, on colour 0; animations\n"
    "keep their 320 x 200 images.\n"
    "\n"
    "options:\n"
    "  --delay MS     milliseconds between the images of a GIF (default 100)\n"
    "  --palette N    the palette scheme 1..8 whose colours are used (default 6)\n"
    "  --scale N      every pixel becomes N x N pixels, 1..16 (default 1)\n"
    "  --frames A-B   only frames or images A to B (also A- and A alone)\n"
    "  --info FILE    print what a drawing, an animation or a sound (.rpd) holds\n"
    "  --help         this text\n";

std::optional<ExportOptions> ParseExportOptions(const std::vector<std::string>& args,
                                                std::string& error) {
  ExportOptions options;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      files.push_back(arg);
      continue;
    }
    if (i + 1 == args.size()) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (arg == "--info") {
      options.infoFile = value;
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
  const std::size_t wanted = options.infoFile.empty() ? 2 : 0;
  if (files.size() != wanted) {
    error = wanted == 2 ? "give an INPUT and an OUTPUT (see --help)"
                        : "--info takes one FILE and no other files";
    return std::nullopt;
  }
  if (wanted == 2) {
    options.input = files[0];
    options.output = files[1];
  }
  return options;
}

}  // namespace korvant_export
