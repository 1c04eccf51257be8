#include "platform/dos/dos_state.h"

#include <iterator>
#include <optional>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"

namespace platform {
namespace {

// The DOS directory ("\" or "\DIR\SUB") of the host folder `inside` below a
// drive's folder, spelt by the names the folders show; a part no folder lists (gone
// meanwhile) keeps its host name.
std::string ShownPath(std::filesystem::path host, const std::filesystem::path& inside) {
  std::string dir;
  for (const std::filesystem::path& part : inside) {
    if (part == ".") continue;
    const std::filesystem::path next = host / part;
    std::string name = DosName(part);
    for (ShownEntry& entry : ShownEntries(host, 3 + dir.size())) {
      if (entry.path == next) name = std::move(entry.name);
    }
    dir += "\\" + name;
    host = next;
  }
  return dir.empty() ? "\\" : dir;
}

struct OnDrive {
  char letter;
  std::filesystem::path inside;  // below the drive's folder
};

// The drive whose folder holds the absolute host path `host` most closely.
std::optional<OnDrive> ClosestDrive(const DosState& dos, const std::filesystem::path& host) {
  std::optional<OnDrive> best;
  std::size_t bestDepth = 0;
  for (const auto& [letter, folder] : dos.drives) {
    const std::filesystem::path inside = host.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..") continue;
    const std::size_t depth = std::distance(folder.begin(), folder.end());
    if (best && depth <= bestDepth) continue;
    best = OnDrive{letter, inside};
    bestDepth = depth;
  }
  return best;
}

// The DOS path of the host file `file` (relative to the host's current directory).
// Its folder is followed through links, the file itself is not: a link opens as the
// file it leads to, under its own name. "" when no drive is left to map it.
std::string DosPathOf(DosState& dos, const std::string& file) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) return "";
  const std::filesystem::path folder =
      std::filesystem::weakly_canonical(absolute.parent_path(), ec);
  if (ec) return "";
  const std::filesystem::path host = folder / absolute.filename();
  std::optional<OnDrive> on = ClosestDrive(dos, host);
  for (char letter = 'D'; !on && letter <= 'Z'; ++letter) {
    if (dos.drives.contains(letter)) continue;
    dos.drives[letter] = folder;
    dos.currentDirs[letter] = "\\";
    on = OnDrive{letter, absolute.filename()};
  }
  if (!on) return "";
  return std::string(1, on->letter) + ":" + ShownPath(dos.drives[on->letter], on->inside);
}

}  // namespace

void StartDos(DosState& dos, const std::map<char, std::string>& drives,
              const std::filesystem::path& dataDir, const std::vector<std::string>& hostFiles) {
  dos = DosState{};
  dos.dataDir = dataDir;
  dos.drives['C'] = "/";
  for (const auto& [letter, folder] : drives) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    dos.drives[letter] = ec ? std::filesystem::path(folder) : canonical;
  }
  for (const auto& drive : dos.drives) dos.currentDirs[drive.first] = "\\";

  // The host's current directory, on the drive whose folder holds it most closely.
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (const std::optional<OnDrive> on = ec ? std::nullopt : ClosestDrive(dos, here)) {
    dos.currentDrive = on->letter;
    dos.currentDirs[on->letter] = ShownPath(dos.drives[on->letter], on->inside);
  }
  for (const std::string& file : hostFiles) dos.params.push_back(DosPathOf(dos, file));
}

}  // namespace platform
