/*
 * Works out the free heap in signed 64-bit arithmetic, so holding more than the heap size gives a
 * negative result.
 */
#include "toolkit/support/heap.h"

#include "platform/services.h"
#include "toolkit/core/windows.h"

namespace korvant {

HeapState heap;

std::int64_t FreeHeapMemory() {
  return static_cast<std::int64_t>(platform::HeapBytes()) -
         static_cast<std::int64_t>(WindowBytes()) - heap.heldBytes;
}

}  // namespace korvant
