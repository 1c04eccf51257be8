// The two 8259 interrupt controllers: the master on ports 20h/21h with IRQ 0-7 at
// vectors 08h-0Fh, the slave on A0h/A1h with IRQ 8-15 at vectors 70h-77h, wired to
// the master's IRQ 2. The vector bases are fixed, as the BIOS left them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/interrupts.h"
#include "platform/machine/port_bus.h"

namespace platform {

using InterruptVectorTable = std::array<InterruptHandler, 256>;

class InterruptController final : public PortDevice {
 public:
  static constexpr std::uint16_t kMasterCommand = 0x20, kMasterMask = 0x21;
  static constexpr std::uint16_t kSlaveCommand = 0xA0, kSlaveMask = 0xA1;
  // Written to a command port: ends the interrupt of highest priority in service.
  static constexpr std::uint8_t kEndOfInterrupt = 0x20;
  // Written to a command port: the next read of that port gives the in-service
  // register (0Bh) or the request register (0Ah).
  static constexpr std::uint8_t kReadInService = 0x0B, kReadRequests = 0x0A;

  explicit InterruptController(const InterruptVectorTable& vectors);
  void MapPorts(PortBus& bus);

  static std::uint8_t VectorOf(int irq);

  // A device's request line rose. The handler runs at once when the IRQ is unmasked
  // and nothing of equal or higher priority is in service; otherwise the request
  // waits until it may go. IRQ 2 is the cascade: a device there is seen as IRQ 9.
  void RaiseIrq(int irq);
  // Runs the handlers of waiting requests that may go now: the program's own mask
  // changes and end-of-interrupts take effect here, at the start of a poll.
  void DeliverPending();

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

 private:
  struct Chip {
    std::uint8_t requests = 0, inService = 0, mask = 0xFF;
    bool readInService = false;
    // The line of the request that may interrupt now, or -1. `extra` adds request
    // lines of its own (the slave's output on the master's IRQ 2).
    int Next(std::uint8_t extra = 0) const;
    void Command(std::uint8_t value);
  };
  Chip& ChipOf(std::uint16_t port) { return port >= kSlaveCommand ? slave_ : master_; }
  std::uint8_t SlaveOutput() const { return slave_.Next() >= 0 ? 0x04 : 0; }

  const InterruptVectorTable& vectors_;
  Chip master_, slave_;
  bool delivering_ = false;
};

}  // namespace platform
