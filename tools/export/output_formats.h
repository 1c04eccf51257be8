// The formats korvant-export writes, one table: what a name or --format asks for and
// which writer makes it.
#pragma once

#include <string>

#include "tools/export/image_writer.h"

namespace korvant_export {

struct OutputFormat {
  const char* name;  // the extension without its dot, and --format's word
  OpenWriter open;
  bool file;        // an OUTPUT name may end in it
  bool inFolder;    // a folder OUTPUT may hold one of these an image
  bool vector;      // made of a drawing's shapes, not of pixels: drawings only
  bool timed;       // plays its images --delay apart, so the delay cannot be 0
  bool pixelShape;  // shows a pixel's shape (an animation's 5 : 6) as players scale it
};

// The format whose extension `path` has, in any case; nullptr for none.
const OutputFormat* FormatOfName(const std::string& path);
// The format named `word` for a folder's files; nullptr for none.
const OutputFormat* FolderFormat(const std::string& word);
// ".gif, .mp4, ..." and "png or svg", for messages and --help.
std::string FileExtensions();
std::string FolderFormats();

}  // namespace korvant_export
