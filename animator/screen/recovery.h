// The editor's recovery copy: what it holds (the drawing file's words, the current
// frame and the drawing's name), and the question at start about a copy a run left.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "toolkit/core/desktop.h"

namespace animator {

// The copy: a header of three lines, then the drawing file.
//   KORVANT RECOVERY 1
//   frame 3
//   name 13 D:\PICS\A.2DE
inline constexpr char kRecoveryMagic[] = "KORVANT RECOVERY 1\n";

// The copy of the drawing as it stands, in `bytes` (whose room is kept), made about a
// megabyte a call: true once it is all there. The drawing must not change between the
// calls that make one copy; EndCopyUnderWay starts the next call afresh.
bool RecoveryBytes(std::vector<std::uint8_t>& bytes);
// The editor's wait for input ended: what it does next may change the drawing.
void EndCopyUnderWay();

// A copy as it was read back. A copy without a header, or with a bad one, is taken as
// a drawing file from its first byte.
struct RecoveredCopy {
  std::span<const std::uint8_t> drawing;
  std::int16_t frame = 1;
  std::string name;
  std::int16_t frames = 1;  // the frames the editor's loader takes from it
  bool damaged = false;     // the loader cannot take all of it
};
RecoveredCopy ReadRecoveryCopy(std::span<const std::uint8_t> bytes);

// Starts keeping the copy (where this run keeps one) and, when a run that ended left
// one, asks whether to take it up: yes loads it with its name and frame, no keeps it
// aside and leaves the new drawing empty.
void StartRecovery(korvant::Desktop& desk);

}  // namespace animator
