// The queue between the host's input and the devices: order, pace, and the button
// changes every reading of the mouse must see.
#include "platform/input/input_queue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::InputQueue;
using platform::ScriptEvent;
using Kind = ScriptEvent::Kind;

// For keys, x doubles as the number of the letter: 0 gives 'a', 2 gives 'c'. Moves get a
// meaningless ascii value, which Name does not look at.
ScriptEvent At(std::uint64_t time, Kind kind, int button = 0, int x = 0, int y = 0) {
  ScriptEvent e;
  e.kind = kind;
  e.time = time;
  e.button = button;
  e.x = x, e.y = y;
  e.ascii = static_cast<std::uint8_t>('a' + x);
  return e;
}
ScriptEvent Press(std::uint64_t t, int b = 0) {
  return At(t, Kind::Press, b);
}
ScriptEvent Release(std::uint64_t t, int b = 0) {
  return At(t, Kind::Release, b);
}
ScriptEvent Move(std::uint64_t t, int x, int y) {
  return At(t, Kind::Move, 0, x, y);
}
ScriptEvent Key(std::uint64_t t, int n) {
  return At(t, Kind::Key, 0, n);
}

// Writes an event as a short word, so that a whole look compares as one string: "P0" for a press
// of button 0, "M5,5" for a move, "Ka" for a key.
std::string Name(const ScriptEvent& e) {
  switch (e.kind) {
    case Kind::Press:
      return "P" + std::to_string(e.button);
    case Kind::Release:
      return "R" + std::to_string(e.button);
    case Kind::Move:
      return "M" + std::to_string(e.x) + "," + std::to_string(e.y);
    default:
      return std::string("K") + static_cast<char>(e.ascii);
  }
}

// One look of the program: the queue releases at `now`, then the program reads the
// mouse (when a driver answers): every button, or the press or release data of the
// button `reads`. `taken` is what reached the devices in that look.
struct Look {
  std::uint64_t now;
  std::string taken;
  // -1 stands for reading every button; 0 or 1 reads the data of that button only.
  int reads = -1;
};

struct Case {
  const char* what;
  std::vector<ScriptEvent> events;
  std::vector<Look> looks;
  bool driver = true;
  int keyRoom = 100;  // keys the buffer takes before it is full
};

// Several rules hold an event back: its own time plus the lag of the replay, a still time after a
// press before moves follow, a reading of the button before its next change, and room for keys. An
// event that waits also holds back the later mouse events, so the order of the mouse is kept.
TEST(InputQueue, ReleasesInOrderAtTheirPaceWithEveryButtonChangeRead) {
  // In the late look, the press of 100 is taken at 150, so the lag is 50 and the move of 110 comes
  // at 160, the release of 130 at 180. In the case after it the lag would be 100 but is held to
  // 50: the move of 90 comes at 140. The moves of 10 and 20 are overdue by then, yet wait until
  // 108, 8 after the press was taken. In the second case, reading button 1 does not free the
  // release of button 0; the reading of every button at 2 does, so it comes at 3.
  const Case cases[] = {
      {"a press and release that came together are two readings",
       {Move(0, 5, 5), Press(0), Release(0)},
       {{1, "M5,5 P0"}, {2, "R0"}, {3, ""}}},
      {"a reading of the other button's data does not see a change",
       {Press(0), Release(0)},
       {{0, "P0", 1}, {1, "", 1}, {2, ""}, {3, "R0"}}},
      {"moves with the press wait for its still time, a release for the moves to be read",
       {Press(0), Move(0, 110, 110), Move(5, 120, 120), Release(5)},
       {{0, "P0"}, {7, ""}, {8, "M110,110 M120,120"}, {8, "R0"}}},
      {"a late look replays from the first event at its own pace",
       {Press(100), Move(110, 1, 1), Move(120, 2, 2), Release(130)},
       {{150, "P0"}, {159, ""}, {160, "M1,1"}, {170, "M2,2"}, {180, "R0"}}},
      {"the lag is at most kMaxLagMs: older events are taken at once",
       {Press(0), Move(10, 1, 1), Move(20, 2, 2), Move(90, 3, 3)},
       {{100, "P0"}, {108, "M1,1 M2,2"}, {139, ""}, {140, "M3,3"}}},
      {"moves between two readings are taken together",
       {Move(0, 1, 1), Move(1, 2, 2), Move(2, 3, 3)},
       {{0, "M1,1"}, {2, "M2,2 M3,3"}}},
      {"both buttons pressed together are seen together",
       {Press(0, 0), Press(0, 1), Release(0, 0), Release(0, 1)},
       {{0, "P0 P1"}, {1, "R0 R1"}}},
      {"without a driver nothing waits for a reading",
       {Press(0), Move(0, 3, 3), Release(0)},
       {{0, "P0 M3,3 R0"}},
       false},
      {"keys wait for room, in order, and the mouse goes on meanwhile",
       {Key(0, 0), Key(0, 1), Move(0, 4, 4), Key(0, 2)},
       {{0, "Ka M4,4"}, {1, ""}},
       true,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputQueue queue;
    for (const ScriptEvent& e : c.events) queue.Add(e);
    platform::MouseReadings readings;
    int keyRoom = c.keyRoom;
    for (const Look& look : c.looks) {
      std::string taken;
      // The host's time and the program's time are the same here; a later test drives them apart.
      // An empty optional stands for a program without a mouse driver.
      queue.Release(look.now, look.now, c.driver ? std::optional(readings) : std::nullopt,
                    [&](const ScriptEvent& e) {
                      // Returning false refuses the event and leaves it in the queue. Only keys
                      // are refused, so mouse events can pass a key that waits.
                      if (e.kind == Kind::Key && keyRoom == 0) return false;
                      if (e.kind == Kind::Key) --keyRoom;
                      taken += (taken.empty() ? "" : " ") + Name(e);
                      return true;
                    });
      // Counted after the release, since the program reads what has just arrived. The queue sees
      // these readings at the next look and can then let the next change of a button through.
      ++readings.any;
      for (int b = 0; b < 2; ++b) readings.button[b] += look.reads < 0 || look.reads == b;
      EXPECT_EQ(taken, look.taken) << "at " << look.now;
    }
  }
}

TEST(InputQueue, KeysHeldForRoomFollowInOrderOnceThereIsRoom) {
  InputQueue queue;
  for (int n = 0; n < 3; ++n) queue.Add(Key(0, n));
  std::string typed;
  bool full = true;
  // Captures by reference, so clearing full below makes the same function accept keys.
  auto take = [&](const ScriptEvent& e) {
    if (full) return false;
    typed += static_cast<char>(e.ascii);
    return true;
  };
  queue.Release(0, 0, platform::MouseReadings{}, take);
  // Refused keys are kept, not dropped, and one later call delivers all three.
  EXPECT_EQ(queue.Size(), 3u);
  full = false;
  queue.Release(1, 1, platform::MouseReadings{}, take);
  EXPECT_EQ(typed, "abc");
  EXPECT_TRUE(queue.Empty());
}

// The replay follows the program's time, not the host's; the lag is gone once the
// queue ran empty after the program's first moments after a press.
TEST(InputQueue, TheReplayKeepsToTheProgramsTimeAndEndsWithTheQueue) {
  InputQueue queue;
  queue.Add(Press(0));
  queue.Add(Move(9, 1, 1));
  queue.Add(Move(12, 2, 2));
  // The press at 0 is already due, so the answer is the time of the next event, 9.
  EXPECT_EQ(queue.NextDue(0), 9u) << "before the first look: the events' own times";
  std::string taken;
  // The comma operator appends the name first and then returns true, so every event offered is
  // accepted.
  auto take = [&](const ScriptEvent& e) { return taken += Name(e) + " ", true; };
  platform::MouseReadings read;
  // The host's time comes first, the program's second. The press of time 0 is taken at program
  // time 100, so from here the moves of 9 and 12 are due at 109 and 112, whatever the host's clock
  // says.
  queue.Release(10, 100, read, take);  // late by 10: the press
  EXPECT_EQ(taken, "P0 ");
  EXPECT_EQ(queue.NextDue(10), 10u) << "a replay runs: look again at once";
  // The press counts as read from here on, so only time holds the moves back.
  read.any = 1, read.button = {1, 1};
  queue.Release(31, 101, read, take);  // the host presented and slept meanwhile
  EXPECT_EQ(taken, "P0 ") << "one millisecond of the program's time passed";
  queue.Release(40, 109, read, take);
  EXPECT_EQ(taken, "P0 M1,1 ");
  queue.Release(43, 112, read, take);
  EXPECT_EQ(taken, "P0 M1,1 M2,2 ");
  EXPECT_EQ(queue.NextDue(43), std::nullopt);
  EXPECT_TRUE(queue.Empty());
  queue.Add(Move(40, 3, 3));
  // The queue ran empty just before, but too soon after the press to drop the lag. The move of 40
  // is therefore due at 140 of the program's time, although the host is already at 44.
  queue.Release(44, 113, read, take);
  EXPECT_EQ(taken, "P0 M1,1 M2,2 ") << "soon after the press the replay keeps its lag";
  queue.Release(71, 141, read, take);
  EXPECT_EQ(taken, "P0 M1,1 M2,2 M3,3 ");
  // This call takes nothing but is needed: it finds the queue empty long after the press and ends
  // the lag. The move of 80 is then due at 80.
  queue.Release(72, 142, read, take);  // empty, long after the press: caught up
  queue.Add(Move(80, 4, 4));
  EXPECT_EQ(queue.NextDue(75), 80u) << "no lag left";
  queue.Release(80, 150, read, take);
  EXPECT_EQ(taken, "P0 M1,1 M2,2 M3,3 M4,4 ");
}

TEST(InputQueue, AProgramThatNeverReadsCannotMakeItGrowWithoutEnd) {
  InputQueue queue;
  queue.Add(Press(0));
  int taken = 0;
  auto take = [&](const ScriptEvent&) { return ++taken, true; };
  // With the press just taken and no reading after it, the moves of time 1 are still held back at
  // 2, so they pile up.
  queue.Release(0, 0, platform::MouseReadings{}, take);  // the press, never read again
  for (std::size_t n = 0; n < InputQueue::kCapacity + 10; ++n) queue.Add(Move(1, 1, 1));
  queue.Release(2, 2, platform::MouseReadings{}, take);
  EXPECT_EQ(queue.Size(), InputQueue::kCapacity);
  // One press and the 10 moves above the capacity. The excess is handed to the program in order
  // rather than thrown away, so the mouse's path stays whole.
  EXPECT_EQ(taken, 11) << "the oldest moves went through";
}

}  // namespace
