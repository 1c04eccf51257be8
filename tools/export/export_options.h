// korvant-export's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvant_export {

struct OutputFormat;

struct ExportOptions {
  std::string input, output;             // output: a file named for its format, or a folder
  const OutputFormat* format = nullptr;  // what the output is, or its files are
  bool folder = false;                   // the output is a folder of one file an image
  std::string infoFile;                  // --info: describe this file instead of exporting
  int delayMs = 100;  // between the images as they play, like the editor's framesDelay
  int palette = 6;    // the editor's palette scheme
  int scale = 1;
  int firstFrame = 1, lastFrame = 0;  // from 1; lastFrame 0: to the end
  bool squarePixels = false;          // animations in videos: 320 x 200 as it is, not shown at 4:3
  bool help = false;
  bool version = false;
};

inline constexpr int kMostScale = 16;

// nullopt with `error` set for a bad command line.
std::optional<ExportOptions> ParseExportOptions(const std::vector<std::string>& args,
                                                std::string& error);

extern const char kExportHelp[];

}  // namespace korvant_export
