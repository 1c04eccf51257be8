/*
 * Keeps a recovery copy of the program's drawing up to date and ends the program when a signal
 * asks for it. Keep has to succeed first: without a copy nothing is written or offered. From then
 * on `changed_` says that the drawing is ahead of the copy; Idle and EndOnSignal write it only
 * then. The free functions at the end pass their calls to the running Pc's keeper.
 */
#include "platform/recovery.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/machine/halt.h"
#include "platform/pc.h"
#include "platform/recovery_keeper.h"

namespace platform {
namespace {

volatile std::sig_atomic_t endSignal = 0;

// Only notes the signal, since little else is allowed inside a handler; EndOnSignal acts on it at
// the next poll.
extern "C" void OnEndSignal(int signal) {
  endSignal = signal;
}

CopyTime LocalTime(std::time_t written) {
  std::tm local{};
  localtime_r(&written, &local);
  return {local.tm_mday, local.tm_mon + 1, local.tm_hour, local.tm_min};
}

}  // namespace

RecoveryKeeper::~RecoveryKeeper() {
  if (!handlersSet_) return;
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGHUP, &oldHangUp_, nullptr);
  endSignal = 0;
}

bool RecoveryKeeper::Keep(RecoverySource source) {
  if (folder_.empty()) return false;
  if (!copy_) {
    auto copy = std::make_unique<RecoveryCopy>(folder_);
    std::string error;
    if (!copy->Start(error)) {
      std::fprintf(stderr, "no recovery copy: %s\n", error.c_str());
      // With the folder emptied, later calls return false at once, without another try or message.
      folder_.clear();
      return false;
    }
    copy_ = std::move(copy);
  }
  source_ = std::move(source);
  if (!handlersSet_) {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are restarted where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &oldTerm_);
    sigaction(SIGHUP, &action, &oldHangUp_);
    handlersSet_ = true;
  }
  return true;
}

std::optional<LeftRecovery> RecoveryKeeper::Left() {
  // Remembered so that TakeLeft and SetAsideLeft act on the very copy that was offered here.
  left_ = copy_ ? copy_->NewestLeftCopy() : std::nullopt;
  if (!left_) return std::nullopt;
  return LeftRecovery{left_->bytes, LocalTime(left_->written)};
}

void RecoveryKeeper::TakeLeft() {
  if (!copy_ || !left_) return;
  copy_->TakeOver(*left_);
  left_.reset();
  // The copy is rewritten from the drawing as the program holds it.
  changed_ = true;
}

void RecoveryKeeper::SetAsideLeft(std::span<const std::uint8_t> drawing) {
  if (!copy_ || !left_) return;
  copy_->SetAside(*left_, drawing);
  left_.reset();
}

void RecoveryKeeper::Idle(std::uint64_t now) {
  // The source is asked last, so it does its work only when a write is due: after one at 5000 ms,
  // from 6000 on. While it returns false, `changed_` stays set and the next poll carries on.
  if (!copy_ || !changed_ || (lastWrite_ && now - *lastWrite_ < kRecoveryIntervalMs) ||
      !source_(bytes_)) {
    return;
  }
  copy_->Write(bytes_);
  lastWrite_ = now;
  changed_ = false;
}

void RecoveryKeeper::Done() {
  if (!copy_) return;
  copy_->Remove();
  changed_ = false;
}

void RecoveryKeeper::EndOnSignal() {
  const int signal = endSignal;
  if (signal == 0) return;
  endSignal = 0;
  if (copy_ && changed_) {
    // No later poll will come, so the source is called until the whole drawing is there.
    while (!source_(bytes_)) {
    }
    copy_->WriteNow(bytes_);
  }
  // SIGTERM, signal 15, gives exit status 143.
  Halt(128 + signal);
}

bool KeepRecoveryCopy(RecoverySource source) {
  return ThePc().recovery.Keep(std::move(source));
}

std::optional<LeftRecovery> LeftRecoveryCopy() {
  return ThePc().recovery.Left();
}

void TakeLeftRecoveryCopy() {
  ThePc().recovery.TakeLeft();
}

void SetAsideLeftRecoveryCopy(std::span<const std::uint8_t> drawing) {
  ThePc().recovery.SetAsideLeft(drawing);
}

void RecoveryChanged() {
  ThePc().recovery.Changed();
}

void RecoveryIdle() {
  Pc& pc = ThePc();
  pc.recovery.Idle(pc.host->ProgramTime());
}

void RecoveryDone() {
  ThePc().recovery.Done();
}

}  // namespace platform
