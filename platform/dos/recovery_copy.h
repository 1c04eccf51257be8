// The recovery folder on the host: the copy of its drawing that each running editor
// keeps there, the lock that says the editor still runs, and the copies of editors that
// ended without a word.
//
// A run's files share one stem, "editor-PID-SECONDS-N": STEM.lock holds the process id
// and a lock for as long as the run lives, STEM.copy is the copy. A copy whose lock
// nobody holds was left behind. Copies are written whole under a temporary name,
// flushed to the disk and renamed over the old one, on a thread of their own so that a
// large drawing never holds the program up.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The name a copy that was not taken up is kept under, beside the copies.
inline constexpr char kOldRecoveryName[] = "recovery-old.2de";

struct LeftCopy {
  std::filesystem::path path;
  std::time_t written;  // when it was last written
  std::vector<std::uint8_t> bytes;
};

class RecoveryCopy {
 public:
  explicit RecoveryCopy(std::filesystem::path folder);
  // Waits for a write under way; leaves the copy, removes the lock.
  ~RecoveryCopy();
  RecoveryCopy(const RecoveryCopy&) = delete;
  RecoveryCopy& operator=(const RecoveryCopy&) = delete;

  // Makes the folder and takes this run's lock; false with `error` when the folder
  // cannot be made or written. Removes what left runs left besides their copies.
  bool Start(std::string& error);
  // The newest copy no running editor holds, read whole.
  std::optional<LeftCopy> NewestLeftCopy() const;
  // Makes `left` this run's copy (its drawing is now the program's).
  void TakeOver(const LeftCopy& left);
  // Keeps `drawing` (the left copy's drawing) as kOldRecoveryName, replacing the one
  // kept before, and removes `left`.
  void SetAside(const LeftCopy& left, std::span<const std::uint8_t> drawing);

  // Hands `bytes` to the writer, which writes them as the copy, once a write under way
  // is done (so that headless runs, in virtual time, write what they wrote before);
  // `bytes` gets back a buffer to fill next time.
  void Write(std::vector<std::uint8_t>& bytes);
  // Writes `bytes` as the copy before it returns, after a write under way.
  void WriteNow(std::span<const std::uint8_t> bytes);
  // Removes the copy, after a write under way.
  void Remove();

  std::filesystem::path CopyPath() const;

 private:
  void WriteCopy(std::span<const std::uint8_t> bytes);
  void Wait();
  void RunWriter();

  std::filesystem::path folder_;
  std::string stem_;
  int lock_ = -1;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::vector<std::uint8_t> pending_;
  bool writing_ = false, stopping_ = false, failureTold_ = false;
  std::thread writer_;
  bool threaded_ = false;
};

}  // namespace platform
