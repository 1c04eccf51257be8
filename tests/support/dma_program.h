// Sets a DMA channel up the way a driver does, for the hardware tests.
#pragma once

#include <cstdint>

#include "platform/machine/dma_controller.h"
#include "platform/services.h"

namespace korvant_test {

// `units` bytes (channels 0-3) or words (4-7) from the linear address `linear` to
// the device: channel masked, flip-flop cleared, mode, address and count low byte
// first, page, channel unmasked.
inline void ProgramDma(int channel, std::uint32_t linear, std::uint32_t units,
                       std::uint8_t mode = 0x48) {
  using platform::Out;
  const platform::DmaController::Ports p = platform::DmaController::PortsOf(channel);
  const auto n = static_cast<std::uint8_t>(channel % 4);
  const std::uint32_t address = channel < 4 ? linear : linear >> 1;
  const std::uint32_t count = units - 1;
  Out(p.mask, static_cast<std::uint8_t>(n | 4));
  Out(p.clearFlipFlop, 0);
  Out(p.mode, static_cast<std::uint8_t>(mode | n));
  Out(p.address, static_cast<std::uint8_t>(address));
  Out(p.address, static_cast<std::uint8_t>(address >> 8));
  Out(p.count, static_cast<std::uint8_t>(count));
  Out(p.count, static_cast<std::uint8_t>(count >> 8));
  Out(p.page, static_cast<std::uint8_t>(linear >> 16));
  Out(p.mask, n);
}

}  // namespace korvant_test
