/*
 * Writes one file an image into a folder so that the files appear together at the end. Start makes
 * the folder and a staging folder inside it, Add writes each image there under its final name, and
 * Finish renames them into place, moving files of the same names into staging first. `moves_`
 * records each rename so that Undo can reverse them. The destructor deletes staging, and with it
 * the replaced files.
 */
#include "tools/export/image_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/scripting/image_files.h"

namespace korvant_export {

namespace fs = std::filesystem;

ImageFolder::ImageFolder(fs::path folder, const OutputFormat& format, const Stream& stream,
                         std::string stem, int first, int last)
    : folder_(std::move(folder)),
      format_(format),
      stream_(stream),
      stem_(std::move(stem)),
      first_(first),
      next_(first),
      last_(last) {}

ImageFolder::~ImageFolder() {
  std::error_code code;
  // Staging goes first, since it lies in the folder that the next line can remove only when empty.
  if (!staging_.empty()) fs::remove_all(staging_, code);
  if (!finished_ && made_) fs::remove(folder_, code);  // only when nothing else is in it
}

std::string ImageFolder::Name(int n) const {
  const std::string number = std::to_string(n);
  // The last number sets the width for the whole export: 7 becomes 0007 up to 9999 and 00007 when
  // the last is 12000.
  const std::size_t width = std::max<std::size_t>(4, std::to_string(last_).size());
  return stem_ + "-" + std::string(width - number.size(), '0') + number + "." + format_.name;
}

bool ImageFolder::Failed(const fs::path& path, const std::string& reason, std::string& error) {
  error = "cannot write " + path.string() + ": " + reason;
  return false;
}

bool ImageFolder::Start(std::string& error) {
  std::error_code code;
  made_ = fs::create_directories(folder_, code);
  if (code || !fs::is_directory(folder_)) {
    return Failed(folder_, code ? code.message() : "it is a file, not a folder", error);
  }
  // A name of our own making, never an existing folder: only its files are ever removed.
  std::string name = (folder_ / ".korvant-export-XXXXXX").string();
  // mkdtemp fills in the X's in place. `staging_` is set only once that worked, so the destructor
  // has nothing to delete before then.
  if (mkdtemp(name.data()) == nullptr) return Failed(folder_, std::strerror(errno), error);
  staging_ = name;
  return true;
}

bool ImageFolder::Add(const Image& image, std::string& error) {
  // The number moves on even when the write fails, so Finish must not follow a failed Add;
  // WriteImages stops there.
  const fs::path staged = staging_ / Name(next_++);
  return platform::WriteReplacing(
      staged.string(), error, [&](std::FILE* file, std::string& reason) {
        const std::unique_ptr<ImageWriter> writer = format_.open(file, stream_, reason);
        return writer != nullptr && writer->Add(image, reason) && writer->Finish(reason);
      });
}

void ImageFolder::Undo() {
  std::error_code code;
  // Newest first: a new file has to leave its name before the old one can return to it.
  for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
    fs::rename(move->second, move->first, code);
  }
  moves_.clear();
}

bool ImageFolder::Finish(std::string& error) {
  std::error_code code;
  // Only plain files are moved aside: a folder or a link of a file's name stops the export.
  for (int n = first_; n < next_; ++n) {
    const fs::path target = folder_ / Name(n);
    const fs::file_status status = fs::symlink_status(target, code);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      return Failed(target, "it is not a plain file", error);
    }
  }
  for (int n = first_; n < next_; ++n) {
    const fs::path target = folder_ / Name(n), staged = staging_ / Name(n);
    // The prefix keeps a replaced file apart from the new one of the same name, which is still in
    // staging.
    const fs::path old = staging_ / ("old-" + Name(n));
    if (fs::exists(fs::symlink_status(target, code))) {
      fs::rename(target, old, code);
      if (code) {
        Undo();
        return Failed(target, code.message(), error);
      }
      moves_.emplace_back(target, old);
    }
    fs::rename(staged, target, code);
    if (code) {
      Undo();
      return Failed(target, code.message(), error);
    }
    moves_.emplace_back(staged, target);
  }
  moves_.clear();
  finished_ = true;
  return true;
}

}  // namespace korvant_export
