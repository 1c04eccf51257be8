/*
 * Models the register side of both controllers and the transfers that devices pull from them. The
 * program sets page, address, count and mode through Out and then unmasks a channel; a device
 * calls Read once for each unit until the count runs out and the channel masks itself. Register
 * maps a port to its 16-bit register, and In and Out pass the bytes through one flip-flop for each
 * chip, so a read and a write both move it on.
 */
#include "platform/machine/dma_controller.h"

namespace platform {
namespace {

constexpr std::uint16_t kFirstPage = 0x80, kLastPage = 0x8F;
constexpr std::uint8_t kTransferType = 0x0C, kReadMemory = 0x08;

}  // namespace

DmaController::Ports DmaController::PortsOf(int channel) {
  static constexpr std::uint16_t kPages[8] = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};
  const auto n = static_cast<std::uint16_t>(channel % 4);
  const std::uint16_t page = kPages[channel];
  if (channel < 4) {
    // Channel 2, for example, has its address on port 04h and its count on 05h.
    return {static_cast<std::uint16_t>(2 * n),
            static_cast<std::uint16_t>(2 * n + 1),
            page,
            0x0A,
            0x0B,
            0x0C};
  }
  // The wide chip's ports lie two apart: channel 5 has its address on C4h and its count on C6h.
  return {static_cast<std::uint16_t>(0xC0 + 4 * n),
          static_cast<std::uint16_t>(0xC2 + 4 * n),
          page,
          0xD4,
          0xD6,
          0xD8};
}

DmaController::DmaController(ConventionalMemory& memory) : memory_(memory) {}

void DmaController::MapPorts(PortBus& bus) {
  bus.Map(0x00, 0x0F, this);
  bus.Map(kFirstPage, kLastPage, this);
  bus.Map(0xC0, 0xDF, this);
}

std::optional<std::uint16_t> DmaController::Read(int channel) {
  Channel& c = (channel < 4 ? narrow_ : wide_).channels[channel % 4];
  if (c.masked || (c.mode & kTransferType) != kReadMemory) return std::nullopt;
  // On a wide channel the doubled address supplies bit 16, so the page's lowest bit is dropped:
  // page 03h with address 8000h reads from 30000h.
  const std::uint32_t page = pages_[PortsOf(channel).page - kFirstPage];
  // The address counts within its page: a block never carries into the next one.
  const std::uint16_t value =
      channel < 4 ? *memory_.At(page << 16 | c.address)
                  : memory_.ReadWord((page & 0xFE) << 16 | std::uint32_t{c.address} << 1);
  ++c.address;
  // The test comes before the decrement, so a count of 3 moves 4 units and leaves FFFFh behind.
  if (c.count-- == 0) c.masked = true;
  return value;
}

std::uint16_t* DmaController::Register(std::uint16_t port) {
  Chip& chip = ChipOf(port);
  int index = port;  // address and count registers in turn, two for each channel
  if (&chip == &wide_) {
    if (port > 0xCF || port % 2) return nullptr;
    // Port C6h gives index 3, the count of the chip's second channel.
    index = (port - 0xC0) / 2;
  } else if (port > 0x07) {
    return nullptr;
  }
  Channel& c = chip.channels[index / 2];
  return index % 2 ? &c.count : &c.address;
}

std::uint8_t DmaController::In(std::uint16_t port) {
  if (port >= kFirstPage && port <= kLastPage) return pages_[port - kFirstPage];
  const std::uint16_t* reg = Register(port);
  if (!reg) return 0xFF;
  Chip& chip = ChipOf(port);
  const auto value = static_cast<std::uint8_t>(chip.highByte ? *reg >> 8 : *reg);
  chip.highByte = !chip.highByte;
  return value;
}

void DmaController::Out(std::uint16_t port, std::uint8_t value) {
  if (port >= kFirstPage && port <= kLastPage) {
    pages_[port - kFirstPage] = value;
    return;
  }
  Chip& chip = ChipOf(port);
  if (std::uint16_t* reg = Register(port)) {
    *reg = chip.highByte ? static_cast<std::uint16_t>((*reg & 0x00FF) | value << 8)
                         : static_cast<std::uint16_t>((*reg & 0xFF00) | value);
    chip.highByte = !chip.highByte;
    return;
  }
  // The control ports are the same for all four channels of a chip, so its first channel stands
  // for them.
  const Ports control = PortsOf(&chip == &wide_ ? 4 : 0);
  Channel& c = chip.channels[value & 0x03];
  if (port == control.mask) {
    // Bit 2 masks and the low two bits choose the channel: 06h masks the chip's channel 2, 02h
    // opens it.
    c.masked = value & 0x04;
  } else if (port == control.mode) {
    c.mode = value;
  } else if (port == control.clearFlipFlop) {
    // The value written does not matter; the next register byte is the low one again.
    chip.highByte = false;
  }
}

}  // namespace platform
