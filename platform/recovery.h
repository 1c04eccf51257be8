// The recovery copy, as the program keeps it: the host writes the program's drawing to
// its recovery folder after finished changes, so that a kill, a logout or a crash loses
// nothing, and offers the copy a run left behind to the next run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// Puts the program's drawing, as it stands, into `bytes` (which may hold an older one),
// a part at a time so that a large drawing never holds the program up: true once all
// of it is there, and until then called again at the next poll.
using RecoverySource = std::function<bool(std::vector<std::uint8_t>& bytes)>;

// From now on the copy is kept, made by `source`. False when this run keeps none
// (--no-recovery, a headless run without --recovery, or a folder that cannot be
// written: said in one line on standard error).
bool KeepRecoveryCopy(RecoverySource source);

// The day and time a copy was last written, in the host's local time.
struct CopyTime {
  int day, month, hour, minute;
};
struct LeftRecovery {
  std::vector<std::uint8_t> bytes;
  CopyTime written;
};
// The newest copy that an editor no longer running left; once KeepRecoveryCopy said yes.
std::optional<LeftRecovery> LeftRecoveryCopy();
// The left copy's drawing is the program's now: the copy becomes this run's.
void TakeLeftRecoveryCopy();
// The left copy was not wanted: its `drawing` is kept in the folder as the one old copy.
void SetAsideLeftRecoveryCopy(std::span<const std::uint8_t> drawing);

// A change to the drawing finished.
void RecoveryChanged();
// A poll of the program's main wait, where the drawing stands as a change left it: the
// copy is made (a part each poll) and written when a change is not in it yet and a
// second passed since the last.
void RecoveryIdle();
// The drawing is safe without the copy (saved, or the program ends): it is removed, and
// written again after the next change.
void RecoveryDone();

}  // namespace platform
