// A folder of one file an image, named after the input and numbered from 1. The files
// are written to a private staging folder inside it and moved in only once every one
// is written; an old file of the same name is moved aside first and put back if any
// move fails, so a failed export leaves the folder as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/export/output_formats.h"

namespace korvant_export {

class ImageFolder : public ImageWriter {
 public:
  // `stream` is the stream of one file; `stem` starts every name, `first` to `last` the
  // numbers to come.
  ImageFolder(std::filesystem::path folder, const OutputFormat& format, const Stream& stream,
              std::string stem, int first, int last);
  ~ImageFolder() override;
  ImageFolder(const ImageFolder&) = delete;
  ImageFolder& operator=(const ImageFolder&) = delete;

  // Makes the folder if it is missing, and the staging folder; false with `error`.
  bool Start(std::string& error);
  bool Add(const Image& image, std::string& error) override;
  bool Finish(std::string& error) override;

  // The name of file `n`.
  std::string Name(int n) const;

 private:
  bool Failed(const std::filesystem::path& path, const std::string& reason, std::string& error);
  // Puts every move made so far back, the last first.
  void Undo();

  std::filesystem::path folder_, staging_;
  const OutputFormat& format_;
  Stream stream_;
  std::string stem_;
  int first_, next_, last_;
  bool made_ = false;  // the folder was made here
  bool finished_ = false;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moves_;  // from, to
};

}  // namespace korvant_export
