#include "platform/dos/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/pc.h"

namespace platform {
namespace {

bool IsBareName(std::string_view name) {
  return name.find_first_of(":\\/") == std::string_view::npos;
}

// An existing file: on its path, or for a bare name missing here, in the data
// directory (matched by the names it shows, like the drives).
std::optional<std::filesystem::path> ExistingFile(std::string_view name) {
  if (std::optional<std::filesystem::path> host = HostPath(name)) return host;
  const std::filesystem::path& dataDir = ThePc().dos.dataDir;
  if (!IsBareName(name) || dataDir.empty()) return std::nullopt;
  const std::optional<ShownEntry> entry = FindShown(dataDir, 0, name);
  if (!entry) return std::nullopt;
  return entry->path;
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

// Opens the host file for DOS: only a regular file is a file. A pipe or a device
// would wait for a writer or never end, so it is refused without being opened, and
// one put in the file's place between that look and the open is refused just the
// same: the open itself does not wait, and what it opened is checked.
void Open(DosFile& file, const std::filesystem::path& host, int flags, std::uint32_t recordSize,
          std::string_view name) {
  struct stat info {};
  if (stat(host.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    SetIOError(kAccessDenied);
    return;
  }
  const int descriptor = open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    const bool denied = errno == EACCES || errno == EROFS || errno == EISDIR || errno == EPERM ||
                        errno == ENXIO || errno == ETXTBSY;
    SetIOError(denied ? kAccessDenied : kFileNotFound);
    return;
  }
  const bool regular = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
  const int status = regular ? fcntl(descriptor, F_GETFL) : -1;
  std::FILE* handle = nullptr;
  if (status >= 0 && fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) == 0 &&
      ((flags & O_CREAT) == 0 || ftruncate(descriptor, 0) == 0)) {
    handle = fdopen(descriptor, (flags & O_ACCMODE) == O_RDONLY ? "rb" : "r+b");
  }
  if (!handle) {
    close(descriptor);
    SetIOError(kAccessDenied);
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
  Open(file, *host, mode == OpenMode::Read ? O_RDONLY : O_RDWR, recordSize, name);
}

void CreateFile(DosFile& file, std::string_view name, std::uint32_t recordSize) {
  if (!IOReady()) return;
  const std::optional<std::filesystem::path> host = HostPathForNew(name);
  if (!host) {
    SetIOError(kPathNotFound);
    return;
  }
  Open(file, *host, O_RDWR | O_CREAT, recordSize, name);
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
  const int access = fcntl(fileno(file.handle), F_GETFL);
  const bool changed = access < 0 || (access & O_ACCMODE) != O_RDONLY;
  const bool closed = std::fclose(file.handle) == 0;
  file.handle = nullptr;
  if (!closed || (changed && !ThePc().host->StoreFiles())) SetIOError(kWriteError);
}

void EraseFile(std::string_view name) {
  if (!IOReady()) return;
  const std::optional<std::filesystem::path> host = HostPath(name);
  std::error_code ec;
  if (!host || std::filesystem::is_directory(*host, ec)) {
    SetIOError(host ? kAccessDenied : MissingError(name));
    return;
  }
  if (!std::filesystem::remove(*host, ec)) {
    SetIOError(kAccessDenied);
  } else if (!ThePc().host->StoreFiles()) {
    SetIOError(kWriteError);
  }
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
