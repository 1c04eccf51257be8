/*
 * Reads an RPD file in two stages: Open checks the path, decodes the header and leaves the stream
 * at the first data byte, then each Next decodes up to 65536 bytes from there. The stream's own
 * state carries the end of the data and read errors from one call to the next.
 */
#include "tools/rpd_reader.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "tools/rpd_samples.h"

namespace rpd {
namespace {

// A whole number of frames of every kind of data.
constexpr std::size_t kChunkBytes = 1 << 16;

}  // namespace

bool IsRegularFile(const std::string& path, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_regular_file(status)) return true;
  if (!std::filesystem::exists(status)) {
    error = path + ": cannot open it (no such file)";
  } else if (std::filesystem::is_directory(status)) {
    error = path + ": is a folder, not a file";
  } else {
    error = path + ": not a regular file";
  }
  return false;
}

std::optional<RpdReader> RpdReader::Open(const std::string& path, std::string& error) {
  if (!IsRegularFile(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::array<std::uint8_t, kHeaderSize> bytes{};
  in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  // A file that is too short sets only the fail and end bits, so bad() tells a read error from a
  // short file.
  if (!in) {
    error = in.bad() || !in.is_open()
                ? path + ": cannot read it"
                : path + ": not an RPD file (shorter than its 47-byte header)";
    return std::nullopt;
  }
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size < kHeaderSize) {
    error = path + ": cannot read it";
    return std::nullopt;
  }
  return RpdReader(std::move(in), DecodeHeader(bytes), size - kHeaderSize);
}

RpdReader::RpdReader(std::ifstream in, const Header& header, std::uint64_t dataBytes)
    : in_(std::move(in)), header_(header), dataBytes_(dataBytes), chunk_(kChunkBytes) {}

bool RpdReader::Next(std::vector<short>& samples) {
  samples.clear();
  // The short read at the end of the file sets the end bit, so the call after it stops here.
  if (!in_.good()) return false;
  in_.read(reinterpret_cast<char*>(chunk_.data()), static_cast<std::streamsize>(chunk_.size()));
  const auto got = static_cast<std::size_t>(in_.gcount());
  if (in_.bad()) return false;
  const std::size_t frameBytes = (IsSixteenBit(header_) ? 2u : 1u) * std::size_t(Channels(header_));
  // Drops a frame cut off by the end of the file: with 4-byte frames, 10 bytes read give 8 to
  // decode.
  const std::size_t whole = got / frameBytes * frameBytes;
  DecodeData(header_, chunk_.data(), whole, samples);
  return whole > 0;
}

}  // namespace rpd
