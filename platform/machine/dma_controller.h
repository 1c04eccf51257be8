// The two 8237 DMA controllers: 8-bit channels 0-3 on ports 00h-0Fh, 16-bit channels
// 4-7 on ports C0h-DFh (addresses and counts in words), and the page registers at
// 80h-8Fh. Each register of 16 bits is written and read a byte at a time, low byte
// first, through the controller's flip-flop. Transfers go from memory to a device,
// one byte (or word) each time the device asks, with the address counting up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/machine/conventional_memory.h"
#include "platform/machine/port_bus.h"

namespace platform {

class DmaController final : public PortDevice {
 public:
  struct Ports {
    std::uint16_t address, count, page, mask, mode, clearFlipFlop;
  };
  static Ports PortsOf(int channel);

  explicit DmaController(ConventionalMemory& memory);
  void MapPorts(PortBus& bus);

  // The device on `channel` takes its next unit: a byte on channels 0-3, a word on
  // 4-7. Nothing when the channel is masked or not set to read memory. The transfer
  // that reaches the count is the last: the channel then masks itself.
  std::optional<std::uint16_t> Read(int channel);

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

 private:
  struct Channel {
    std::uint16_t address = 0, count = 0;
    std::uint8_t mode = 0;
    bool masked = true;
  };
  struct Chip {
    std::array<Channel, 4> channels;
    bool highByte = false;  // the flip-flop
  };
  // The chip, and for the address and count ports the register, behind `port`.
  Chip& ChipOf(std::uint16_t port) { return port >= 0xC0 ? wide_ : narrow_; }
  std::uint16_t* Register(std::uint16_t port);

  ConventionalMemory& memory_;
  Chip narrow_, wide_;
  std::array<std::uint8_t, 16> pages_{};
};

}  // namespace platform
