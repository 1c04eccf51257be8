// The interrupt vector table and the DOS services an interrupt handler relies on.
// Handlers run on the program's own thread, inside the poll or delay in which their
// interrupt is raised (never in the middle of the program's own work).
#pragma once

#include <cstdint>

namespace platform {

using InterruptHandler = void (*)();

InterruptHandler GetInterruptVector(std::uint8_t vector);
void SetInterruptVector(std::uint8_t vector, InterruptHandler handler);

// DOS's InDOS byte: nonzero while DOS itself is busy (never, between polls).
std::uint8_t* InDosFlag();
// The running program's PSP segment, as DOS functions 51h and 50h get and set it.
std::uint16_t CurrentPsp();
void SetCurrentPsp(std::uint16_t segment);

}  // namespace platform
