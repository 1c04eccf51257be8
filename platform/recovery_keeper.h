// The state behind platform/recovery.h: this run's copy and when it is due, and the
// signals that end the program with the copy written.
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dos/recovery_copy.h"
#include "platform/recovery.h"

namespace platform {

// The copy is written at most this often.
inline constexpr std::uint64_t kRecoveryIntervalMs = 1000;

class RecoveryKeeper {
 public:
  explicit RecoveryKeeper(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // Restores the signals' handlers; waits for a write under way.
  ~RecoveryKeeper();
  RecoveryKeeper(const RecoveryKeeper&) = delete;
  RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

  bool Keep(RecoverySource source);
  std::optional<LeftRecovery> Left();
  void TakeLeft();
  void SetAsideLeft(std::span<const std::uint8_t> drawing);
  void Changed() { changed_ = true; }
  void Idle(std::uint64_t now);
  void Done();
  // After SIGTERM or SIGHUP: writes a change not yet in the copy and ends the program
  // (exit status 128 + the signal). Called at every poll.
  void EndOnSignal();

 private:
  std::filesystem::path folder_;
  std::unique_ptr<RecoveryCopy> copy_;
  RecoverySource source_;
  std::optional<LeftCopy> left_;
  bool changed_ = false;
  std::optional<std::uint64_t> lastWrite_;
  std::vector<std::uint8_t> bytes_;
  bool handlersSet_ = false;
  struct sigaction oldTerm_ {
  }, oldHangUp_{};
};

}  // namespace platform
