#include "toolkit/support/disk_helpers.h"

#include <optional>
#include <string>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"

namespace korvant {
namespace {

// The largest number that still leaves the probe a DOS name of eight letters.
constexpr int kLastProbeNumber = 9999;

// A probe name in `folder` (ending in a backslash) that no file or directory there has
// yet, so that creating and erasing it cannot touch anything of the user's.
std::optional<std::string> FreeProbeName(const std::string& folder) {
  for (int number = 0; number <= kLastProbeNumber; ++number) {
    const std::string probe =
        folder + "test" + (number == 0 ? "" : std::to_string(number)) + ".$$$";
    if (!platform::HostPath(probe)) return probe;
  }
  return std::nullopt;
}

// Whether `path` is a drive root such as "D:\" or "\", whose backslash is the path.
bool IsRoot(std::string_view path) {
  return path == "\\" || (path.size() == 3 && path[1] == ':' && path[2] == '\\');
}

}  // namespace

void ClearIOError() {
  while (platform::IOResult() != 0) {
  }
}

bool IOFailed() {
  return platform::IOResult() != 0;
}

bool FileReady(std::string_view name) {
  ClearIOError();
  platform::DosFile file;
  platform::OpenFile(file, name, platform::OpenMode::Read, 128);
  if (IOFailed()) return false;
  platform::CloseFile(file);
  ClearIOError();
  return true;
}

bool DirExists(std::string_view path) {
  ClearIOError();
  const std::string remembered = platform::CurrentDirectory();
  // Without its backslash a root would name the drive's current directory instead.
  if (path.ends_with('\\') && !IsRoot(path)) path.remove_suffix(1);
  platform::ChangeDirectory(path);
  const bool exists = !IOFailed();
  ClearIOError();
  platform::ChangeDirectory(remembered);
  ClearIOError();
  return exists;
}

bool WriteProtected(std::string_view name) {
  ClearIOError();
  const std::string expanded = platform::ExpandPath(name);
  // The expansion always holds the root's backslash at least.
  const std::optional<std::string> probe =
      FreeProbeName(expanded.substr(0, expanded.rfind('\\') + 1));
  if (!probe) return true;
  platform::DosFile file;
  platform::CreateFile(file, *probe, 1);
  if (IOFailed()) return true;
  platform::CloseFile(file);
  platform::EraseFile(*probe);
  ClearIOError();
  return false;
}

}  // namespace korvant
