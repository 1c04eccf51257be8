// The DOS side of the PC: drives mapped to host folders, the current drive and the
// current directory of each drive, the file layer's sticky error code and what it
// wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct DosState {
  std::map<char, std::filesystem::path> drives;  // 'C' -> host folder
  char currentDrive = 'C';
  std::map<char, std::string> currentDirs;  // per drive, "\" or "\DIR\SUB"
  int ioError = 0;                          // sticky until read by IOResult
  std::filesystem::path dataDir;            // the programs' data directory (may be empty)
  std::uint64_t bytesWritten = 0;           // by every file, counted against a full disk
  std::vector<std::string> params;          // the command line's files, as DOS paths
};

// Sets up drives from the host options (C: is / unless mapped) and makes the host's
// current directory current, or the root of C: when it lies outside every drive.
// `hostFiles` (the command line's files) become `params` on the drive that maps them
// most closely; a file outside every drive gets the first free drive from D: on its
// folder.
void StartDos(DosState& dos, const std::map<char, std::string>& drives,
              const std::filesystem::path& dataDir, const std::vector<std::string>& hostFiles = {});

}  // namespace platform
