#include "platform/dos/dos_state.h"

#include "platform/dos/dos_paths.h"

namespace platform {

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
    std::string dir;
    for (const std::filesystem::path& part : inside) {
      if (part == ".") continue;
      dir += "\\" + DosName(part);
    }
    dos.currentDirs[letter] = dir.empty() ? "\\" : dir;
  }
}

}  // namespace platform
