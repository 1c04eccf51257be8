#include "platform/machine/interrupt_controller.h"

namespace platform {
namespace {

constexpr std::uint8_t Bit(int line) {
  return static_cast<std::uint8_t>(1u << line);
}

constexpr int kCascadeLine = 2;

}  // namespace

InterruptController::InterruptController(const InterruptVectorTable& vectors) : vectors_(vectors) {
  // At start only the timer, the keyboard and the cascade are open.
  master_.mask = 0xF8;
}

void InterruptController::MapPorts(PortBus& bus) {
  bus.Map(kMasterCommand, kMasterMask, this);
  bus.Map(kSlaveCommand, kSlaveMask, this);
}

std::uint8_t InterruptController::VectorOf(int irq) {
  return static_cast<std::uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + irq - 8);
}

int InterruptController::Chip::Next(std::uint8_t extra) const {
  const auto open = static_cast<std::uint8_t>((requests | extra) & ~mask);
  for (int line = 0; line < 8; ++line) {
    if (inService & Bit(line)) return -1;  // it and everything below it wait
    if (open & Bit(line)) return line;
  }
  return -1;
}

void InterruptController::Chip::Command(std::uint8_t value) {
  if (value & 0x10) return;  // initialisation words: the vector bases stay as they are
  if ((value & 0x18) == 0x08) {
    if (value & 0x02) readInService = value & 0x01;
    return;
  }
  switch (value & 0xE0) {
    case kEndOfInterrupt:
      inService &=
          static_cast<std::uint8_t>(inService - 1);  // the lowest line, the highest priority
      break;
    case 0x60:  // ends the interrupt of the line it names
      inService &= static_cast<std::uint8_t>(~Bit(value & 0x07));
      break;
    default:
      break;
  }
}

void InterruptController::RaiseIrq(int irq) {
  if (irq == kCascadeLine) irq = 9;
  if (irq < 8) {
    master_.requests |= Bit(irq);
  } else {
    slave_.requests |= Bit(irq - 8);
  }
  DeliverPending();
}

void InterruptController::DeliverPending() {
  // Handlers run with interrupts off: what they raise or end goes after they return.
  if (delivering_) return;
  delivering_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{delivering_};
  for (int line; (line = master_.Next(SlaveOutput())) >= 0;) {
    int irq = line;
    master_.inService |= Bit(line);
    if (line == kCascadeLine) {
      const int slaveLine = slave_.Next();
      slave_.inService |= Bit(slaveLine);
      slave_.requests &= static_cast<std::uint8_t>(~Bit(slaveLine));
      irq = 8 + slaveLine;
    } else {
      master_.requests &= static_cast<std::uint8_t>(~Bit(line));
    }
    if (const InterruptHandler handler = vectors_[VectorOf(irq)]) {
      handler();
    } else {  // nothing installed: the BIOS's own handler only ends the interrupt
      if (irq >= 8) slave_.Command(kEndOfInterrupt);
      master_.Command(kEndOfInterrupt);
    }
  }
}

std::uint8_t InterruptController::In(std::uint16_t port) {
  const Chip& chip = ChipOf(port);
  if (port & 1) return chip.mask;
  if (chip.readInService) return chip.inService;
  return &chip == &master_ ? static_cast<std::uint8_t>(chip.requests | SlaveOutput())
                           : chip.requests;
}

void InterruptController::Out(std::uint16_t port, std::uint8_t value) {
  Chip& chip = ChipOf(port);
  if (port & 1) {
    chip.mask = value;
  } else {
    chip.Command(value);
  }
}

}  // namespace platform
