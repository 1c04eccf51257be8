#include "platform/dos/dos_paths.h"

#include <cctype>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/machine/cp437.h"
#include "platform/pc.h"

namespace platform {
namespace {

DosState& Dos() {
  return ThePc().dos;
}

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

struct DosPath {
  char drive;
  std::vector<std::string> parts;  // below the drive's root
};

std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// `path` made absolute against the current drive and directories; "." and ".."
// resolved (".." at a root stays at the root, as on DOS).
DosPath Parse(std::string_view path) {
  DosPath result{Dos().currentDrive, {}};
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    result.drive = Upper(path[0]);
    path.remove_prefix(2);
  }
  std::vector<std::string> parts;
  if (path.empty() || (path[0] != '\\' && path[0] != '/')) {
    const auto current = Dos().currentDirs.find(result.drive);
    if (current != Dos().currentDirs.end()) parts = Split(current->second);
  }
  for (std::string& part : Split(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  result.parts = std::move(parts);
  return result;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string dir;
  for (const std::string& part : parts) dir += "\\" + part;
  return dir.empty() ? "\\" : dir;
}

// How long the DOS path of the folder holding part `count` is: "D:\" and each part
// above it with its backslash. A part given matches its entry's shown name without
// regard to case, so it is as long as that name.
std::size_t FolderLength(const DosPath& path, std::size_t count) {
  std::size_t length = 3;
  for (std::size_t i = 0; i < count; ++i) length += path.parts[i].size() + 1;
  return length;
}

// The host path of the drive's folder and the parts below it, matched one by one by
// their shown names; `actual` receives the shown names as the folders spell them.
std::optional<std::filesystem::path> Resolve(const DosPath& path, std::size_t count,
                                             std::vector<std::string>* actual = nullptr) {
  const auto drive = Dos().drives.find(path.drive);
  if (drive == Dos().drives.end()) return std::nullopt;
  std::filesystem::path host = drive->second;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<ShownEntry> next = FindShown(host, FolderLength(path, i), path.parts[i]);
    if (!next) return std::nullopt;
    host = next->path;
    if (actual) actual->push_back(next->name);
  }
  return host;
}

// DOS refused control codes, wildcards and these few in a name it was to create, and a
// name with nothing before its dot; on the host they would make a name no one can type,
// a shell would misread, or a hidden file.
bool AllowedNewName(std::string_view name) {
  if (name.starts_with('.')) return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("\"*?<>|").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string ExpandPath(std::string_view path) {
  const DosPath parsed = Parse(path);
  return std::string(1, parsed.drive) + ":" + Join(parsed.parts);
}

std::string CurrentDirectory(char drive) {
  const char letter = drive == 0 ? Dos().currentDrive : Upper(drive);
  const auto current = Dos().currentDirs.find(letter);
  return std::string(1, letter) + ":" +
         (current == Dos().currentDirs.end() ? std::string("\\") : current->second);
}

char CurrentDrive() {
  return Dos().currentDrive;
}

void ChangeDirectory(std::string_view path) {
  if (!IOReady()) return;
  const DosPath parsed = Parse(path);
  std::vector<std::string> actual;
  const std::optional<std::filesystem::path> host = Resolve(parsed, parsed.parts.size(), &actual);
  std::error_code ec;
  if (!host || !std::filesystem::is_directory(*host, ec)) {
    SetIOError(kPathNotFound);
    return;
  }
  Dos().currentDrive = parsed.drive;
  Dos().currentDirs[parsed.drive] = Join(actual);
}

std::optional<std::filesystem::path> HostPath(std::string_view dosPath) {
  const DosPath parsed = Parse(dosPath);
  return Resolve(parsed, parsed.parts.size());
}

std::optional<std::filesystem::path> HostPathForNew(std::string_view dosPath) {
  const DosPath parsed = Parse(dosPath);
  if (parsed.parts.empty()) return std::nullopt;
  const std::optional<std::filesystem::path> folder = Resolve(parsed, parsed.parts.size() - 1);
  std::error_code ec;
  if (!folder || !std::filesystem::is_directory(*folder, ec)) return std::nullopt;
  const std::string& name = parsed.parts.back();
  const std::size_t length = FolderLength(parsed, parsed.parts.size() - 1);
  if (const std::optional<ShownEntry> existing = FindShown(*folder, length, name)) {
    return existing->path;
  }
  if (!AllowedNewName(name)) return std::nullopt;
  return *folder / HostName(name);
}

std::string DosName(const std::filesystem::path& hostName) {
  return Utf8ToCp437(hostName.string());
}

std::string HostName(std::string_view dosName) {
  return Cp437ToUtf8(dosName);
}

int IOResult() {
  const int code = Dos().ioError;
  Dos().ioError = 0;
  return code;
}

void SetIOError(int code) {
  if (Dos().ioError == 0) Dos().ioError = code;
}

bool IOReady() {
  return Dos().ioError == 0;
}

}  // namespace platform
