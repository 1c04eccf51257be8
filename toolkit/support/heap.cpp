#include "toolkit/support/heap.h"

#include "platform/pc.h"
#include "toolkit/core/windows.h"

namespace korvant {

HeapState heap;

std::int64_t FreeHeapMemory() {
  return static_cast<std::int64_t>(platform::ThePc().config.heapBytes) -
         static_cast<std::int64_t>(WindowBytes()) - heap.heldBytes;
}

}  // namespace korvant
