/*
 * Each function reads or changes a field of the running Pc, so all of them need a started PC and
 * throw std::logic_error without one.
 */
#include "platform/machine/interrupts.h"

#include "platform/pc.h"

namespace platform {

InterruptHandler GetInterruptVector(std::uint8_t vector) {
  return ThePc().vectors[vector];
}

void SetInterruptVector(std::uint8_t vector, InterruptHandler handler) {
  ThePc().vectors[vector] = handler;
}

std::uint8_t* InDosFlag() {
  return &ThePc().inDos;
}

std::uint16_t CurrentPsp() {
  return ThePc().psp;
}

void SetCurrentPsp(std::uint16_t segment) {
  ThePc().psp = segment;
}

}  // namespace platform
