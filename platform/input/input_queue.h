// Input from the host on its way to the devices. The program sees the keyboard and the
// mouse as they were used, in order and at their own pace, however late it looks:
//
// - A program that looks late gets what happened since from the first waiting event on,
//   at the events' own pace in the program's time (Host::ProgramTime: its work, its
//   delays and a millisecond for each poll that found nothing, not the host's time
//   spent presenting or asleep), so the readings right after a press still find the
//   pointer where it went down, also when the next move came while the host slept.
//   The lag is at most kMaxLagMs of the host's time (older events are taken at once,
//   each button change still read) except in the program's first kSettleMs after a
//   button change, and it is gone once the queue runs empty after that.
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

#include "platform/input/mouse_driver.h"
#include "platform/scripting/script.h"

namespace platform {

class InputQueue {
 public:
  // Beyond this many waiting events the oldest are taken at once, held or not, so a
  // program that never reads a device cannot make the queue grow without end.
  static constexpr std::size_t kCapacity = 4096;

  // How far the replay may fall behind the host's clock, and how long after a button
  // change (in the program's time) it may fall further behind.
  static constexpr std::uint64_t kMaxLagMs = 50;
  static constexpr std::uint64_t kSettleMs = 16;
  // A move that came with a button change (or at once after it) waits this long in the
  // program's time after the change: the polls a program makes to look at where the
  // button went down see it there.
  static constexpr std::uint64_t kStillMs = 8;

  // `event.time`: when it happened, in the host's milliseconds.
  void Add(const ScriptEvent& event) { waiting_.push_back(event); }
  bool Empty() const { return waiting_.empty(); }
  std::size_t Size() const { return waiting_.size(); }

  // Hands every event that is due at `now` (the host's time; `programNow` is the
  // program's, see above) and may go to `take`, in order. `take` answers false when
  // its device cannot have the event yet (a full key buffer).
  // `mouseReadings`: the program's readings of the mouse so far; nullopt when no
  // driver answers, so that nothing waits for a reading.
  void Release(std::uint64_t now, std::uint64_t programNow,
               const std::optional<MouseReadings>& mouseReadings,
               const std::function<bool(const ScriptEvent&)>& take);

  // When a host that sleeps should look again for a waiting event to fall due (during
  // a replay: now, without sleeping); nullopt when every waiting event is already due
  // (it then waits for the program, not for time).
  std::optional<std::uint64_t> NextDue(std::uint64_t now) const;

 private:
  static bool IsMouse(const ScriptEvent& event);
  static unsigned ButtonBit(const ScriptEvent& event);
  // Whether a mouse event must wait for the program to read the changes made so far,
  // or for the pointer's still time after a change.
  bool MustWait(const ScriptEvent& event, std::uint64_t programNow) const;

  std::deque<ScriptEvent> waiting_;
  // The replay's clock: events up to it are due.
  bool replaying_ = false;
  std::uint64_t replayed_ = 0;
  std::uint64_t lastProgramNow_ = 0;
  std::uint64_t settleUntil_ = 0;  // the program's time kSettleMs after a button change
  std::uint64_t stillUntil_ = 0;   // and kStillMs after it
  // Taken since the program last read the mouse: a bit for each button that changed,
  // and whether the pointer moved.
  unsigned unreadButtons_ = 0;
  bool unreadMove_ = false;
  MouseReadings readAtTake_;
};

}  // namespace platform
