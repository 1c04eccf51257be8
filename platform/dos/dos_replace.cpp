#include "platform/dos/dos_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/dos/dos_paths.h"
#include "platform/pc.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string TemporaryName(int number) {
  return "SAVE" + (number == 0 ? std::string() : std::to_string(number)) + ".$$$";
}

bool CarriesMark(int fd) {
  char value[sizeof kTemporaryMark] = {};
  return fgetxattr(fd, kTemporaryMarkName, value, sizeof value) == sizeof kTemporaryMark - 1 &&
         std::string_view(value, sizeof kTemporaryMark - 1) == kTemporaryMark;
}

// A name TemporaryName gives.
bool IsTemporaryName(std::string_view name) {
  if (!name.starts_with("SAVE") || !name.ends_with(".$$$")) return false;
  const std::string_view digits = name.substr(4, name.size() - 8);
  if (digits.empty()) return true;
  if (digits.size() > 4 || digits[0] == '0') return false;
  for (const char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Removes `path` when it is a temporary of ours that no save holds: a plain file
// (not a link, never opened when it is a device or a pipe) with our mark whose lock
// is free, and still the entry of that name.
void RemoveIfStale(const fs::path& path) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && CarriesMark(fd) &&
      flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    unlink(path.c_str());
  }
  close(fd);
}

void RemoveStaleTemporaries(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsTemporaryName(it->path().filename().string())) RemoveIfStale(it->path());
  }
}

}  // namespace

std::optional<fs::path> ReplacedFile(std::string_view dosName, bool readOnlyToo) {
  std::optional<fs::path> host = HostPathForNew(dosName);
  if (!host) return std::nullopt;
  std::error_code ec;
  const fs::file_status entry = fs::symlink_status(*host, ec);
  if (ec || !fs::exists(entry)) return host;
  if (fs::is_symlink(entry)) {
    // Resolved here once: what is written and what it replaces are this file.
    host = fs::canonical(*host, ec);
    if (ec) return std::nullopt;
  }
  if (!fs::is_regular_file(*host, ec)) return std::nullopt;
  if (!readOnlyToo && (AttributesOf(*host) & kReadOnly)) return std::nullopt;
  return host;
}

FileReplacement::~FileReplacement() {
  Abandon();
}

void FileReplacement::Release() {
  if (lock_ >= 0) close(lock_);
  lock_ = -1;
  temporary_.clear();
  file_ = nullptr;
}

bool FileReplacement::Begin(const fs::path& target, DosFile& file, std::uint32_t recordSize) {
  Abandon();
  const fs::path folder = target.parent_path();
  RemoveStaleTemporaries(folder);
  for (int number = 0; number <= kLastTemporaryNumber; ++number) {
    const fs::path candidate = folder / TemporaryName(number);
    const int fd =
        open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Locked before it is marked: a marked temporary that nobody holds is stale.
    flock(fd, LOCK_EX | LOCK_NB);
    fsetxattr(fd, kTemporaryMarkName, kTemporaryMark, sizeof kTemporaryMark - 1, 0);
    temporary_ = candidate;
    lock_ = dup(fd);
    std::FILE* handle = lock_ < 0 ? nullptr : fdopen(fd, "w+b");
    if (!handle) {
      close(fd);
      Abandon();
      return false;
    }
    if (file.handle) std::fclose(file.handle);
    file.handle = handle;
    file.recordSize = recordSize == 0 ? 128 : recordSize;
    file.name = candidate.filename().string();
    file_ = &file;
    target_ = target;
    return true;
  }
  return false;
}

bool FileReplacement::Finish(bool writable) {
  if (!file_) return false;
  // A pending error would keep the file from closing; it fails the replacement too.
  const bool clean = IOResult() == 0;
  CloseFile(*file_);
  const bool closed = IOResult() == 0 && clean;
  std::error_code ec;
  if (closed) {
    const fs::file_status old = fs::status(target_, ec);
    if (fs::exists(old)) fs::permissions(temporary_, old.permissions(), ec);
    if (writable) fs::permissions(temporary_, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::rename(temporary_, target_, ec);
    if (!ec && !ThePc().host->StoreFiles()) ec = std::make_error_code(std::errc::io_error);
  }
  if (!closed || ec) {
    Abandon();
    return false;
  }
  // The file under its new name is ours no longer.
  fremovexattr(lock_, kTemporaryMarkName);
  Release();
  return true;
}

void FileReplacement::Abandon() {
  if (file_ && file_->handle) {
    std::fclose(file_->handle);
    file_->handle = nullptr;
  }
  if (!temporary_.empty()) unlink(temporary_.c_str());
  Release();
}

}  // namespace platform
