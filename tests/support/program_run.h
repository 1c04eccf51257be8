// Running a built program as a user would, and collecting what it printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korvant_test {

struct Outcome {
  int status;  // exit status, -1 when it did not exit
  std::string out, err;
};

std::string ReadFile(const std::filesystem::path& path);

// What a host folder holds: each name and its file's bytes, "<dir>" for a folder,
// "-> TARGET" for a link.
std::map<std::string, std::string> FolderListing(const std::filesystem::path& folder);

// The colour numbers of a 640 x 480 screen a script's `dump` wrote, row by row; empty
// when the file is missing or is not such a dump.
std::vector<std::uint8_t> ReadDump(const std::filesystem::path& path);

// Runs `program` with `args` (a shell command line's arguments), `env` before it
// (VAR=VALUE ...), in the folder `cwd` (the test's own when empty), with no input;
// its output goes through files in `scratch`.
Outcome RunProgram(const std::filesystem::path& program, const std::string& args,
                   const std::filesystem::path& scratch, const std::string& env = "",
                   const std::filesystem::path& cwd = {});

}  // namespace korvant_test
