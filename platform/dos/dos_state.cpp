#include "platform/dos/dos_state.h"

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

}  // namespace

void StartDos(DosState& dos, const std::map<char, std::string>& drives,
              const std::filesystem::path& dataDir) {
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
  std::size_t best = 0;
  for (const auto& [letter, folder] : dos.drives) {
    const std::filesystem::path inside = here.lexically_relative(folder);
    if (ec || inside.empty() || *inside.begin() == "..") continue;
    const std::size_t depth = std::distance(folder.begin(), folder.end());
    if (best != 0 && depth <= best) continue;
    best = depth;
    dos.currentDrive = letter;
    dos.currentDirs[letter] = ShownPath(folder, inside);
  }
}

}  // namespace platform
