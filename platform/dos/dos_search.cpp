#include "platform/dos/dos_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_time.h"
#include "platform/machine/cp437.h"

namespace platform {
namespace {

// DOS wildcards, without regard to case: * any run, ? any one character. A mismatch
// goes back only to the last * and lets it take one more character: what the stars
// before it took never needs trying again, so a mask of many stars stays quick.
bool Matches(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || Cp437Upper(pattern[p]) == Cp437Upper(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// "*.*" is every name and "*." every directory (DOS directories had no extension);
// otherwise a mask ending in "." matches names without one.
bool MaskMatches(std::string_view mask, std::string_view name, bool directory) {
  if (mask == "*.*") return true;
  if (!mask.empty() && mask.back() == '.') {
    if (mask == "*." && directory) return true;
    return name.find('.') == std::string_view::npos &&
           Matches(mask.substr(0, mask.size() - 1), name);
  }
  return Matches(mask, name);
}

std::uint32_t PackedTime(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return PackTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min, local.tm_sec});
}

// The time, size and read-only bit of a listed entry: one stat and one access check,
// taken only for the entries that match.
SearchRec::Found Describe(const std::string& name, const std::filesystem::path& host,
                          std::uint8_t bits) {
  struct stat info {};
  if (stat(host.c_str(), &info) != 0) return {name, bits, PackTime({1980, 1, 1, 0, 0, 0}), 0};
  if (access(host.c_str(), W_OK) != 0) bits |= kReadOnly;
  const auto size = bits & kDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
  return {name, bits, PackedTime(info.st_mtime),
          static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFF))};
}

void Take(SearchRec& search) {
  const SearchRec::Found& found = search.found[search.next++];
  search.name = found.name;
  search.attr = found.attr;
  search.time = found.time;
  search.size = found.size;
}

}  // namespace

int FindFirst(std::string_view mask, std::uint8_t attr, SearchRec& search) {
  search.found.clear();
  search.next = 0;
  const std::string full = ExpandPath(mask);
  const std::size_t slash = full.rfind('\\');
  const std::string folder = full.substr(0, slash + 1), pattern = full.substr(slash + 1);
  const std::optional<std::filesystem::path> host = HostPath(folder);
  std::error_code ec;
  if (!host || !std::filesystem::is_directory(*host, ec)) return kPathNotFound;

  // Hidden, system and directory entries only when asked for, the others always. A
  // mask matches the shown name or the host's own, as a numbered form's extension may
  // be cut.
  const std::uint8_t special = kHidden | kSystem | kDirectory;
  auto add = [&](const std::string& name, const std::string& natural,
                 const std::filesystem::path& entry, std::uint8_t bits) {
    if ((bits & special & ~attr) != 0) return;
    const bool directory = bits & kDirectory;
    if (!MaskMatches(pattern, name, directory) && !MaskMatches(pattern, natural, directory)) return;
    search.found.push_back(Describe(name, entry, bits));
  };
  if (folder.size() > 3) {  // below a root DOS lists the folder itself and its parent
    add(".", ".", *host, kDirectory);
    add("..", "..", host->parent_path(), kDirectory);
  }
  // A folder that cannot be read lists as empty.
  for (const ShownEntry& entry : ShownEntries(*host, folder.size())) {
    std::uint8_t bits = entry.directory ? kDirectory : 0;
    if (entry.path.filename().native().starts_with('.')) bits |= kHidden;
    add(entry.name, entry.natural, entry.path, bits);
  }
  if (search.found.empty()) return kNoMoreFiles;
  Take(search);
  return 0;
}

int FindNext(SearchRec& search) {
  if (search.next >= search.found.size()) return kNoMoreFiles;
  Take(search);
  return 0;
}

}  // namespace platform
