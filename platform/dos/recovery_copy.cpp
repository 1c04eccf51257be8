#include "platform/dos/recovery_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/scripting/image_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kLockExtension[] = ".lock";
constexpr char kCopyExtension[] = ".copy";

// Whether a running editor holds the lock `path`: a lock nobody can be given is held.
bool Held(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

// The stem of a run's file: "editor-1234-5678" for "editor-1234-5678.copy" and for
// its temporaries (".editor-1234-5678.copy.x1y2z3.tmp"); "" for any other name.
std::string StemOf(const std::string& name) {
  const std::size_t start = name.starts_with(".editor-") ? 1 : 0;
  if (name.compare(start, 7, "editor-") != 0) return "";
  for (const std::string_view extension : {kCopyExtension, kLockExtension}) {
    const std::size_t at = name.find(extension, start);
    if (at == std::string::npos) continue;
    const bool temporary = start == 1 && name.ends_with(".tmp");
    if (temporary || (start == 0 && at + extension.size() == name.size())) {
      return name.substr(start, at - start);
    }
  }
  return "";
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// `bytes` as the file `path`, replacing it only once they are on the disk.
bool WriteDurably(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
  return WriteReplacing(
      path.string(), error,
      [&](std::FILE* file, std::string& reason) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
        reason = std::strerror(errno);
        return false;
      },
      true);
}

std::time_t WrittenAt(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

}  // namespace

RecoveryCopy::RecoveryCopy(fs::path folder) : folder_(std::move(folder)) {}

RecoveryCopy::~RecoveryCopy() {
  if (threaded_) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
  }
  if (lock_ >= 0) {
    std::error_code ec;
    fs::remove(folder_ / (stem_ + kLockExtension), ec);
    close(lock_);
  }
}

fs::path RecoveryCopy::CopyPath() const {
  return folder_ / (stem_ + kCopyExtension);
}

bool RecoveryCopy::Start(std::string& error) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // The run's number tells apart two copies one process keeps, one after the other
  // or, in tests, at once.
  static int runs = 0;
  stem_ = "editor-" + std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr)) + "-" +
          std::to_string(++runs);
  const fs::path lockPath = folder_ / (stem_ + kLockExtension);
  lock_ =
      ec ? -1 : open(lockPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  const std::string pid = std::to_string(getpid()) + "\n";
  if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0 ||
      write(lock_, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) {
    error = "cannot write the recovery folder " + folder_.string() + ": " +
            (ec ? ec.message() : std::string(std::strerror(errno)));
    if (lock_ >= 0) {
      close(lock_);
      fs::remove(lockPath, ec);
    }
    lock_ = -1;
    return false;
  }
  // What a run that died left besides its copy: its lock, a temporary cut short.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string stem = StemOf(name);
    if (stem.empty() || stem == stem_ || name.ends_with(kCopyExtension)) continue;
    std::error_code removed;
    if (!Held(folder_ / (stem + kLockExtension))) fs::remove(it->path(), removed);
  }
  try {
    writer_ = std::thread([this] { RunWriter(); });
    threaded_ = true;
  } catch (const std::system_error&) {
    // Without threads the copy is written in the program's own time.
    threaded_ = false;
  }
  return true;
}

std::optional<LeftCopy> RecoveryCopy::NewestLeftCopy() const {
  std::optional<LeftCopy> newest;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string stem = StemOf(name);
    // A plain file only: a link could lead the read anywhere.
    if (stem.empty() || stem == stem_ || !name.ends_with(kCopyExtension) ||
        !it->is_regular_file(ec) || it->is_symlink(ec) || Held(folder_ / (stem + kLockExtension))) {
      continue;
    }
    const std::time_t written = WrittenAt(it->path());
    if (!newest || written > newest->written) newest = LeftCopy{it->path(), written, {}};
  }
  if (newest) newest->bytes = ReadAll(newest->path);
  return newest;
}

void RecoveryCopy::TakeOver(const LeftCopy& left) {
  Wait();
  std::error_code ec;
  fs::rename(left.path, CopyPath(), ec);
}

void RecoveryCopy::SetAside(const LeftCopy& left, std::span<const std::uint8_t> drawing) {
  std::string error;
  // A copy that could not be kept aside stays where it is, to be offered again.
  if (!WriteDurably(folder_ / kOldRecoveryName, drawing, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  std::error_code ec;
  fs::remove(left.path, ec);
}

void RecoveryCopy::Write(std::vector<std::uint8_t>& bytes) {
  if (!threaded_) return WriteCopy(bytes);
  Wait();
  {
    const std::lock_guard lock(mutex_);
    pending_.swap(bytes);
    writing_ = true;
  }
  wake_.notify_one();
}

void RecoveryCopy::WriteNow(std::span<const std::uint8_t> bytes) {
  Wait();
  WriteCopy(bytes);
}

void RecoveryCopy::Remove() {
  Wait();
  std::error_code ec;
  fs::remove(CopyPath(), ec);
}

void RecoveryCopy::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !writing_; });
}

void RecoveryCopy::WriteCopy(std::span<const std::uint8_t> bytes) {
  std::string error;
  const bool written = WriteDurably(CopyPath(), bytes, error);
  // Told once: the program goes on, and the next write may succeed.
  if (!written && !failureTold_) std::fprintf(stderr, "recovery copy: %s\n", error.c_str());
  failureTold_ = failureTold_ || !written;
}

void RecoveryCopy::RunWriter() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return writing_ || stopping_; });
    if (writing_) {
      lock.unlock();
      WriteCopy(pending_);
      lock.lock();
      writing_ = false;
      idle_.notify_all();
    } else {
      return;
    }
  }
}

}  // namespace platform
