// "Free heap memory": the heap size the host gives (--heap) minus the bytes held by
// the toolkit's and the programs' records.
#pragma once

#include <cstdint>

namespace korvant {

// Bytes held outside the window stack (the editor's points, frames and file buffer,
// the viewer's buffer); each owner adds what it takes and subtracts what it frees.
struct HeapState {
  std::int64_t heldBytes = 0;
};
extern HeapState heap;

// The heap size minus the window stack's records and heap.heldBytes.
std::int64_t FreeHeapMemory();

}  // namespace korvant
