#include "platform/dos/dos_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_paths.h"
#include "platform/pc.h"

namespace platform {
namespace {

bool IsBareName(std::string_view name) {
  return name.find_first_of(":\\/") == std::string_view::npos;
}

// An existing file: on its path, or for a bare name missing here, in the data
// directory (matched without regard to case, like the drives).
std::optional<std::filesystem::path> ExistingFile(std::string_view name) {
  if (std::optional<std::filesystem::path> host = HostPath(name)) return host;
  const std::filesystem::path& dataDir = ThePc().dos.dataDir;
  if (!IsBareName(name) || dataDir.empty()) return std::nullopt;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
    const std::string entryName = DosName(entry.path().filename());
    if (entryName.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      same = std::toupper(static_cast<unsigned char>(entryName[i])) ==
             std::toupper(static_cast<unsigned char>(name[i]));
    }
    if (same) return entry.path();
  }
  return std::nullopt;
}

// The error for a missing name: 3 when its folder is missing too.
int MissingError(std::string_view name) {
  return HostPathForNew(name) ? kFileNotFound : kPathNotFound;
}

bool Usable(const DosFile& file) {
  if (!IOReady()) return false;
  if (file.handle) return true;
  SetIOError(kFileNotOpen);
  return false;
}

void Open(DosFile& file, const std::filesystem::path& host, const char* mode,
          std::uint32_t recordSize, std::string_view name) {
  std::error_code ec;
  if (std::filesystem::is_directory(host, ec)) {
    SetIOError(kAccessDenied);
    return;
  }
  errno = 0;
  std::FILE* handle = std::fopen(host.c_str(), mode);
  if (!handle) {
    SetIOError(errno == EACCES || errno == EROFS || errno == EISDIR ? kAccessDenied
                                                                    : kFileNotFound);
    return;
  }
  if (file.handle) std::fclose(file.handle);
  file.handle = handle;
  file.recordSize = recordSize == 0 ? 128 : recordSize;
  file.name = std::string(name);
}

// The host's disk faults (PcConfig) are made by these two alone. How many of `wanted`
// bytes still fit on the disk.
std::size_t RoomFor(std::size_t wanted) {
  const Pc& pc = ThePc();
  if (!pc.config.failWritesAfter) return wanted;
  const std::uint64_t limit = *pc.config.failWritesAfter;
  const std::uint64_t written = pc.dos.bytesWritten;
  return written >= limit
             ? 0
             : static_cast<std::size_t>(std::min<std::uint64_t>(wanted, limit - written));
}

// How many of `wanted` bytes from the file's position can be read before the failing
// byte; `failing` is set when the read would reach it (a file ending before it reads
// to its end as usual).
std::size_t Readable(const DosFile& file, std::size_t wanted, bool& failing) {
  const std::optional<std::uint64_t>& bad = ThePc().config.failReadsAt;
  if (!bad) return wanted;
  const long at = std::ftell(file.handle);
  if (at < 0) return wanted;
  const auto from = static_cast<std::uint64_t>(at);
  if (from > *bad || from + wanted <= *bad) return wanted;
  struct stat info {};
  failing =
      fstat(fileno(file.handle), &info) != 0 || static_cast<std::uint64_t>(info.st_size) > *bad;
  return static_cast<std::size_t>(*bad - from);
}

}  // namespace

void OpenFile(DosFile& file, std::string_view name, OpenMode mode, std::uint32_t recordSize) {
  if (!IOReady()) return;
  const std::optional<std::filesystem::path> host = ExistingFile(name);
  if (!host) {
    SetIOError(MissingError(name));
    return;
  }
  Open(file, *host, mode == OpenMode::Read ? "rb" : "r+b", recordSize, name);
}

void CreateFile(DosFile& file, std::string_view name, std::uint32_t recordSize) {
  if (!IOReady()) return;
  const std::optional<std::filesystem::path> host = HostPathForNew(name);
  if (!host) {
    SetIOError(kPathNotFound);
    return;
  }
  Open(file, *host, "w+b", recordSize, name);
}

std::uint32_t ReadBlock(DosFile& file, void* buffer, std::uint32_t records) {
  if (!Usable(file)) return 0;
  bool failing = false;
  const std::size_t wanted = Readable(file, std::size_t{records} * file.recordSize, failing);
  const std::size_t bytes = std::fread(buffer, 1, wanted, file.handle);
  if (std::ferror(file.handle)) {
    std::clearerr(file.handle);
    failing = true;
  }
  if (failing) SetIOError(kReadError);
  return static_cast<std::uint32_t>(bytes / file.recordSize);
}

std::uint32_t WriteBlock(DosFile& file, const void* buffer, std::uint32_t records) {
  if (!Usable(file)) return 0;
  const std::size_t wanted = std::size_t{records} * file.recordSize;
  const std::size_t bytes = std::fwrite(buffer, 1, RoomFor(wanted), file.handle);
  ThePc().dos.bytesWritten += bytes;
  if (bytes != wanted || std::fflush(file.handle) != 0) {
    std::clearerr(file.handle);
    SetIOError(kWriteError);
  }
  return static_cast<std::uint32_t>(bytes / file.recordSize);
}

void SeekFile(DosFile& file, std::uint32_t record) {
  if (!Usable(file)) return;
  if (std::fseek(file.handle, static_cast<long>(std::uint64_t{record} * file.recordSize),
                 SEEK_SET) != 0) {
    SetIOError(kReadError);
  }
}

std::uint32_t FileSize(DosFile& file) {
  if (!Usable(file)) return 0;
  struct stat info {};
  if (fstat(fileno(file.handle), &info) != 0) {
    SetIOError(kReadError);
    return 0;
  }
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.st_size) / file.recordSize);
}

std::uint32_t FilePosition(DosFile& file) {
  if (!Usable(file)) return 0;
  const long at = std::ftell(file.handle);
  return at < 0 ? 0 : static_cast<std::uint32_t>(static_cast<std::uint64_t>(at) / file.recordSize);
}

void CloseFile(DosFile& file) {
  if (!Usable(file)) return;
  const bool closed = std::fclose(file.handle) == 0;
  file.handle = nullptr;
  if (!closed) SetIOError(kWriteError);
}

void EraseFile(std::string_view name) {
  if (!IOReady()) return;
  const std::optional<std::filesystem::path> host = HostPath(name);
  std::error_code ec;
  if (!host || std::filesystem::is_directory(*host, ec)) {
    SetIOError(host ? kAccessDenied : MissingError(name));
    return;
  }
  if (!std::filesystem::remove(*host, ec)) SetIOError(kAccessDenied);
}

std::optional<std::uint8_t> FileAttributes(std::string_view name) {
  if (!IOReady()) return std::nullopt;
  const std::optional<std::filesystem::path> host = HostPath(name);
  if (!host) {
    SetIOError(MissingError(name));
    return std::nullopt;
  }
  return AttributesOf(*host);
}

std::uint8_t AttributesOf(const std::filesystem::path& host) {
  std::error_code ec;
  std::uint8_t attr = 0;
  if (std::filesystem::is_directory(host, ec)) attr |= kDirectory;
  if (access(host.c_str(), W_OK) != 0) attr |= kReadOnly;
  const std::string file = host.filename().string();
  if (!file.empty() && file[0] == '.' && file != "." && file != "..") attr |= kHidden;
  return attr;
}

}  // namespace platform
