// Input from the host on its way to the devices. The program sees the keyboard and the
// mouse as they were used, in order and at their own pace, however late it looks:
//
// - An event is due at the time it happened plus the lag the program had when it first
//   looked at the waiting events; the lag is at most one display refresh, and it closes
//   when the queue runs empty.
// - A change of a button waits until the program has read that button since its last
//   change, a move until every change was read, and a release until the moves before it
//   were read: every press and release is seen, and a drag starts where the button went
//   down and follows its path to where it was let go. Both buttons pressed at once are
//   seen at once.
// - A key waits while the BIOS buffer is full, and the keys after it wait with it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/host/script.h"
#include "platform/input/mouse_driver.h"

namespace platform {

class InputQueue {
 public:
  static constexpr std::uint64_t kMaxLagMs = 16;
  // Beyond this many waiting events the oldest are taken at once, held or not, so a
  // program that never reads a device cannot make the queue grow without end.
  static constexpr std::size_t kCapacity = 4096;

  // `event.time`: when it happened, in the host's milliseconds.
  void Add(const ScriptEvent& event) { waiting_.push_back(event); }
  bool Empty() const { return waiting_.empty(); }
  std::size_t Size() const { return waiting_.size(); }

  // Hands every event that is due at `now` and may go to `take`, in order. `take`
  // answers false when its device cannot have the event yet (a full key buffer).
  // `mouseReadings`: the program's readings of the mouse so far; nullopt when no
  // driver answers, so that nothing waits for a reading.
  void Release(std::uint64_t now, const std::optional<MouseReadings>& mouseReadings,
               const std::function<bool(const ScriptEvent&)>& take);

  // The next time at which a waiting event falls due, for a host that sleeps; nullopt
  // when every waiting event is already due (it then waits for the program, not time).
  std::optional<std::uint64_t> NextDue(std::uint64_t now) const;

 private:
  static bool IsMouse(const ScriptEvent& event);
  static unsigned ButtonBit(const ScriptEvent& event);
  // Whether a mouse event must wait for the program to read the changes made so far.
  bool MustWait(const ScriptEvent& event) const;

  std::deque<ScriptEvent> waiting_;
  std::uint64_t lag_ = 0;
  bool paced_ = false;  // lag_ holds for the events waiting now
  // Taken since the program last read the mouse: a bit for each button that changed,
  // and whether the pointer moved.
  unsigned unreadButtons_ = 0;
  bool unreadMove_ = false;
  MouseReadings readAtTake_;
};

}  // namespace platform
