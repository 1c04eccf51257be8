// An RPD file read as a stream: its header at once, its sound data a piece at a time,
// so that no size of file is held in memory.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tools/rpd_format.h"

namespace rpd {

class RpdReader {
 public:
  // The regular file at `path` with its header read; nullopt, with `error` saying why
  // in a line, when it is missing, not a file, or shorter than a header.
  static std::optional<RpdReader> Open(const std::string& path, std::string& error);

  const Header& header() const { return header_; }
  std::uint64_t dataBytes() const { return dataBytes_; }

  // Replaces `samples` with those of the next whole frames of sound data; false at the
  // end of the data or when a read fails (`failed`).
  bool Next(std::vector<short>& samples);
  bool failed() const { return in_.bad(); }

 private:
  RpdReader(std::ifstream in, const Header& header, std::uint64_t dataBytes);

  std::ifstream in_;
  Header header_;
  std::uint64_t dataBytes_ = 0;
  std::vector<std::uint8_t> chunk_;
};

// Whether `path` is a regular file (or a link to one); when not, `error` says in a line
// what it is instead.
bool IsRegularFile(const std::string& path, std::string& error);

}  // namespace rpd
