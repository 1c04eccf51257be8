/*
 * Replays host input at the program's pace and holds back what the program is not ready for.
 * Release first clears the unread marks that new mouse readings have answered, then moves the
 * replay clock, then walks the queue and offers due events to the callback. Taking a mouse event
 * sets the marks that MustWait tests for the next one, so these steps must keep their order.
 * NextDue uses the same clock to tell a sleeping host when to look again.
 */
#include "platform/input/input_queue.h"

#include <algorithm>

namespace platform {

bool InputQueue::IsMouse(const ScriptEvent& event) {
  using Kind = ScriptEvent::Kind;
  return event.kind == Kind::Move || event.kind == Kind::Press || event.kind == Kind::Release;
}

unsigned InputQueue::ButtonBit(const ScriptEvent& event) {
  return event.button >= 0 && event.button < MouseDriver::kButtons ? 1u << event.button : 0;
}

bool InputQueue::MustWait(const ScriptEvent& event, std::uint64_t programNow) const {
  // One unread button is enough to hold a move, which would carry the pointer away from where the
  // change happened.
  if (event.kind == ScriptEvent::Kind::Move) return unreadButtons_ != 0 || programNow < stillUntil_;
  const bool afterMove = event.kind == ScriptEvent::Kind::Release && unreadMove_;
  return afterMove || (unreadButtons_ & ButtonBit(event)) != 0;
}

void InputQueue::Release(std::uint64_t now, std::uint64_t programNow,
                         const std::optional<MouseReadings>& mouseReadings,
                         const std::function<bool(const ScriptEvent&)>& take) {
  // Overflow skips the waiting rules and ignores the callback's answer, so an event refused here
  // is gone.
  while (waiting_.size() > kCapacity) {
    take(waiting_.front());
    waiting_.pop_front();
  }
  const MouseReadings read = mouseReadings.value_or(MouseReadings{});
  if (!mouseReadings || read.any != readAtTake_.any) unreadMove_ = false;
  for (int b = 0; b < MouseDriver::kButtons; ++b) {
    if (!mouseReadings || read.button[b] != readAtTake_.button[b]) unreadButtons_ &= ~(1u << b);
  }
  const std::uint64_t elapsed = programNow > lastProgramNow_ ? programNow - lastProgramNow_ : 0;
  lastProgramNow_ = programNow;
  const bool settling = programNow < settleUntil_;
  if (!replaying_) {
    if (waiting_.empty()) return;
    replayed_ = std::min(waiting_.front().time, now);
    replaying_ = true;
  } else {
    replayed_ = std::min(now, replayed_ + elapsed);
  }
  // At now 1000 a replay at 900 jumps to 950. The inner min keeps the unsigned subtraction from
  // wrapping while now is below 50.
  if (!settling) replayed_ = std::max(replayed_, now - std::min(now, kMaxLagMs));
  bool mouseHeld = false, keysHeld = false;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->time > replayed_) break;
    const bool mouse = IsMouse(*it);
    // Each device has its own flag, so a full key buffer does not stop the pointer.
    bool& held = mouse ? mouseHeld : keysHeld;
    if (!held && mouse) held = MustWait(*it, programNow);
    if (held || !take(*it)) {
      held = true;  // what comes after it on the same device waits too
      ++it;
      continue;
    }
    if (mouse && mouseReadings) {
      if (it->kind == ScriptEvent::Kind::Move) {
        unreadMove_ = true;
      } else {
        unreadButtons_ |= ButtonBit(*it);
        settleUntil_ = programNow + kSettleMs;
        stillUntil_ = programNow + kStillMs;
      }
      readAtTake_ = read;
    }
    it = waiting_.erase(it);
  }
  // Caught up: the next event goes at once. After a button change the replay's clock
  // runs on, so that what comes next keeps its distance from the change.
  if (waiting_.empty() && programNow >= settleUntil_) replaying_ = false;
}

std::optional<std::uint64_t> InputQueue::NextDue(std::uint64_t now) const {
  const std::uint64_t replayed = replaying_ ? replayed_ : now;
  for (const ScriptEvent& event : waiting_) {
    if (event.kind == ScriptEvent::Kind::Move && lastProgramNow_ < stillUntil_) return now;
    if (event.time <= replayed) continue;
    // Either result is at least now, so the caller can subtract now from it without wrapping.
    return replayed >= now ? event.time : now;
  }
  return std::nullopt;
}

}  // namespace platform
