/*
 * Runs a program through the shell and reads back its files. RunProgram sends both output streams
 * to files in the scratch folder and returns their contents with the exit status; ReadDump and
 * FolderListing examine what else was written. All the reading goes through ReadFile.
 */
#include "tests/support/program_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

namespace korvant_test {

std::string ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::map<std::string, std::string> FolderListing(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::filesystem::path& path = entry.path();
    // Links are tested first, because is_directory follows them and would report a linked folder
    // as "<dir>".
    entries[path.filename().string()] = entry.is_symlink()
                                            ? "-> " + std::filesystem::read_symlink(path).string()
                                        : entry.is_directory() ? "<dir>"
                                                               : ReadFile(path);
  }
  return entries;
}

std::vector<std::uint8_t> ReadDump(const std::filesystem::path& path) {
  static constexpr std::string_view kHeader = "P5\n640 480\n255\n";
  const std::string pgm = ReadFile(path);
  // Header and total size must both match exactly, so a dump cut short is refused.
  if (pgm.size() != kHeader.size() + 640 * 480 || pgm.compare(0, kHeader.size(), kHeader) != 0) {
    return {};
  }
  return {pgm.begin() + static_cast<std::ptrdiff_t>(kHeader.size()), pgm.end()};
}

Outcome RunProgram(const std::filesystem::path& program, const std::string& args,
                   const std::filesystem::path& scratch, const std::string& env,
                   const std::filesystem::path& cwd) {
  const std::filesystem::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  std::string command;
  // The `cd` comes first, so relative program and scratch paths would be resolved from `cwd`.
  if (!cwd.empty()) command = "cd '" + cwd.string() + "' && ";
  command += env + " '" + program.string() + "' " + args + " </dev/null >'" + out.string() +
             "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  // The shell's own codes pass through as well, such as 127 for a program not found.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
}

}  // namespace korvant_test
