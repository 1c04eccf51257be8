// Writing a file in place of another, as saves and renders do: the bytes go to a
// temporary "SAVE<n>.$$$" beside the file they replace, which takes its place only once
// complete, so that a failure or a kill leaves the old file whole.
//
// A temporary is ours when it bears our name, is a plain file and carries our mark
// (an extended attribute); while a save writes it, it also holds a lock on it. One that
// is ours and no save holds was left by a save that died, and the next replacement in
// its folder removes it. Any other file of such a name is left alone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"

namespace platform {

// What a file written under the DOS name `dosName` replaces: the host path, with a
// link resolved to the file it leads to. nullopt when nothing can be written there:
// the folder is missing, the name is not one to create, or an entry of that name is a
// directory, a device, a pipe, a link leading nowhere, or (unless `readOnlyToo`) a
// file this user may not write.
std::optional<std::filesystem::path> ReplacedFile(std::string_view dosName, bool readOnlyToo);

// Our mark: this extended attribute with this value.
inline constexpr char kTemporaryMarkName[] = "user.korvant.temporary";
inline constexpr char kTemporaryMark[] = "save";

// The temporary names tried, "SAVE.$$$", "SAVE1.$$$" ... "SAVE9999.$$$".
inline constexpr int kLastTemporaryNumber = 9999;

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Removes the stale temporaries beside `target` (as ReplacedFile gives it), then
  // creates a temporary there and opens it in `file` for writing with `recordSize`.
  // False when no temporary could be made.
  bool Begin(const std::filesystem::path& target, DosFile& file, std::uint32_t recordSize);
  // Closes the file and puts the temporary in the place of the target, with the old
  // file's permissions (plus this user's write permission with `writable`); whether
  // it is there. On false the temporary is gone and the target untouched. No file
  // error is left pending either way.
  bool Finish(bool writable);
  // Closes the file and removes the temporary; the target stays as it was. Also what
  // the end of a replacement that was never finished does.
  void Abandon();

 private:
  void Release();

  DosFile* file_ = nullptr;  // the temporary, open
  std::filesystem::path target_, temporary_;
  int lock_ = -1;  // holds the temporary's lock until the end
};

}  // namespace platform
