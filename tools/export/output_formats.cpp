/*
 * Holds the table of formats and answers every lookup and help text from it, so a row added there
 * shows up in all of them. The pointers handed out lead into that table and stay valid as long as
 * the program runs.
 */
#include "tools/export/output_formats.h"

#include "tools/export/gif_file.h"
#include "tools/export/input_files.h"
#include "tools/export/png_file.h"
#include "tools/export/svg_file.h"
#include "tools/export/video_file.h"
#include "tools/export/webp_file.h"

namespace korvant_export {
namespace {

//  name    writer    file   folder vector timed  pixel shape
constexpr OutputFormat kFormats[] = {
    {"gif", OpenGif, true, false, false, false, false},
    {"mp4", OpenMp4, true, false, false, true, true},
    {"webm", OpenWebm, true, false, false, true, true},
    {"webp", OpenWebp, true, false, false, true, false},
    {"png", OpenPng, false, true, false, false, false},
    {"svg", OpenSvg, true, true, true, true, false},
};

// The names of the formats that `pick` takes, as "a, b or c" with `prefix` on each.
template <class Pick>
std::string Listed(const char* prefix, Pick pick) {
  std::vector<std::string> names;
  for (const OutputFormat& format : kFormats) {
    if (pick(format)) names.push_back(prefix + std::string(format.name));
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The separator goes before each name, and the last gets " or ": the file formats come out as
    // ".gif, .mp4, .webm, .webp or .svg".
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return text;
}

}  // namespace

// Does not look at `file`: "a.png" finds the png row, so a caller has to test that flag itself.
const OutputFormat* FormatOfName(const std::string& path) {
  const std::string extension = LowerExtension(path);
  for (const OutputFormat& format : kFormats) {
    // The size test keeps substr(1) from throwing when there is no extension.
    if (extension.size() > 1 && extension.substr(1) == format.name) return &format;
  }
  return nullptr;
}

// The case must match, unlike in FormatOfName: "PNG" finds nothing.
const OutputFormat* FolderFormat(const std::string& word) {
  for (const OutputFormat& format : kFormats) {
    if (format.inFolder && word == format.name) return &format;
  }
  return nullptr;
}

std::string FileExtensions() {
  return Listed(".", [](const OutputFormat& format) { return format.file; });
}

std::string FolderFormats() {
  return Listed("", [](const OutputFormat& format) { return format.inFolder; });
}

}  // namespace korvant_export
