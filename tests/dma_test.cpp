/*
 * Programs the emulated PC's DMA channels through their ports, then plays the device by taking
 * units from ThePc().dma until a channel gives none. Memory is filled directly with Poke,
 * ProgramDma sets a channel up, and Drain collects what arrives. The tests cover the port map, the
 * low/high byte flip-flop, masking, transfer direction and the wrap at a page's end, with 8-bit
 * channels moving bytes and 16-bit ones words.
 */
#include "platform/machine/dma_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/dma_program.h"
#include "tests/support/test_pc.h"

namespace {

using korvant_test::ProgramDma;
using platform::DmaController;
using platform::In;
using platform::Out;
using platform::ThePc;

struct Channel {
  int channel;
  DmaController::Ports ports;
};
// Channels 0 to 3 share one set of mask, mode and flip-flop ports, and 5 to 7 another. Channel 4
// is absent because on a PC it links the two controllers.
constexpr Channel kChannels[] = {
    {0, {0x00, 0x01, 0x87, 0x0A, 0x0B, 0x0C}}, {1, {0x02, 0x03, 0x83, 0x0A, 0x0B, 0x0C}},
    {2, {0x04, 0x05, 0x81, 0x0A, 0x0B, 0x0C}}, {3, {0x06, 0x07, 0x82, 0x0A, 0x0B, 0x0C}},
    {5, {0xC4, 0xC6, 0x8B, 0xD4, 0xD6, 0xD8}}, {6, {0xC8, 0xCA, 0x89, 0xD4, 0xD6, 0xD8}},
    {7, {0xCC, 0xCE, 0x8A, 0xD4, 0xD6, 0xD8}},
};

std::vector<std::uint16_t> Drain(int channel) {
  std::vector<std::uint16_t> units;
  while (const std::optional<std::uint16_t> unit = ThePc().dma.Read(channel)) {
    units.push_back(*unit);
    // Ends the loop should a channel never run out; a 16-bit count covers at most 10000h units.
    if (units.size() > 0x10000) break;
  }
  return units;
}

void Poke(std::uint32_t linear, std::uint8_t value) {
  *ThePc().memory.At(linear) = value;
}

TEST(Dma, EachChannelReadsMemoryFromItsOwnPortsAndStopsAtItsCount) {
  korvant_test::StartTestPc();
  for (const Channel& c : kChannels) {
    const DmaController::Ports p = DmaController::PortsOf(c.channel);
    EXPECT_EQ(p.address, c.ports.address) << "channel " << c.channel;
    EXPECT_EQ(p.count, c.ports.count) << "channel " << c.channel;
    EXPECT_EQ(p.page, c.ports.page) << "channel " << c.channel;
    EXPECT_EQ(p.mask, c.ports.mask) << "channel " << c.channel;
    EXPECT_EQ(p.mode, c.ports.mode) << "channel " << c.channel;
    EXPECT_EQ(p.clearFlipFlop, c.ports.clearFlipFlop) << "channel " << c.channel;

    const bool wide = c.channel >= 4;
    // Channel 5, for example, gets page 4: base is 41230h, its bytes are 50h to 57h and the words
    // expected are 5150h, 5352h and 5554h.
    const auto page = static_cast<std::uint8_t>(2 + 2 * (c.channel % 4));
    const std::uint32_t base = std::uint32_t{page} << 16 | 0x1230;
    for (std::uint8_t i = 0; i < 8; ++i) {
      Poke(base + i, static_cast<std::uint8_t>(0x10 * c.channel + i));
    }
    ProgramDma(c.channel, base, 3);
    std::vector<std::uint16_t> expected;
    for (std::uint32_t i = 0; i < 3; ++i) {
      expected.push_back(wide ? ThePc().memory.ReadWord(base + 2 * i)
                              : *ThePc().memory.At(base + i));
    }
    EXPECT_EQ(Drain(c.channel), expected) << "channel " << c.channel;

    // Makes the next read a low byte; the two count reads then leave the flip-flop at low again
    // for the address. A 16-bit channel's address register counts words, so it goes from 918h to
    // 91Bh.
    Out(p.clearFlipFlop, 0);
    EXPECT_EQ(In(p.count), 0xFF) << "the count ran out";
    EXPECT_EQ(In(p.count), 0xFF);
    // 8-bit channels count bytes, 16-bit ones words.
    EXPECT_EQ(In(p.address), ((wide ? 0x1230 / 2 : 0x1230) + 3) & 0xFF) << "the address moved on";
  }
}

TEST(Dma, TheFlipFlopTakesLowThenHighBytesAcrossRegisters) {
  korvant_test::StartTestPc();
  Out(0x0C, 0);
  Out(0x02, 0x34);
  Out(0x02, 0x12);
  Out(0x02, 0xCD);  // a low byte; the next byte is a high one, whatever its port
  Out(0x03, 0xAB);
  // The address went from 1234h to 12CDh, and ABh landed in the count's high byte, over a low byte
  // that is still 0.
  Out(0x0C, 0);
  EXPECT_EQ(In(0x02), 0xCD);
  EXPECT_EQ(In(0x02), 0x12);
  EXPECT_EQ(In(0x03), 0x00);
  EXPECT_EQ(In(0x03), 0xAB);

  Out(0xD8, 0);
  Out(0xC4, 0x78);
  Out(0x0C, 0);  // the other controller's flip-flop
  Out(0xC4, 0x56);
  Out(0xD8, 0);
  // Had the write to 0Ch reset this flip-flop too, 56h would have replaced the low byte 78h.
  EXPECT_EQ(In(0xC4), 0x78);
  EXPECT_EQ(In(0xC4), 0x56);
}

TEST(Dma, AChannelGivesNothingWhileMaskedOrSetToWriteMemory) {
  korvant_test::StartTestPc();
  ProgramDma(1, 0x10000, 10);
  // The low two bits pick the channel and bit 2 masks it, so 05h masks channel 1 and 01h releases
  // it.
  Out(0x0A, 0x05);
  EXPECT_FALSE(ThePc().dma.Read(1).has_value()) << "masked";
  Out(0x0A, 0x01);
  EXPECT_TRUE(ThePc().dma.Read(1).has_value());
  ProgramDma(1, 0x10000, 10, 0x44);
  EXPECT_FALSE(ThePc().dma.Read(1).has_value()) << "device to memory";
  EXPECT_FALSE(ThePc().dma.Read(3).has_value()) << "never set up";
}

TEST(Dma, TheAddressWrapsWithinItsPage) {
  korvant_test::StartTestPc();
  for (const std::uint32_t linear : {0x1FFFEu, 0x1FFFFu, 0x10000u, 0x10001u, 0x20000u}) {
    Poke(linear, static_cast<std::uint8_t>(linear));
  }
  ProgramDma(1, 0x1FFFE, 4);
  EXPECT_EQ(Drain(1), (std::vector<std::uint16_t>{0xFE, 0xFF, 0x00, 0x01}))
      << "from 1FFFEh back to 10000h, not on to 20000h";

  // 16-bit channels: 128 KB pages, the page's low bit ignored.
  Poke(0x5FFFE, 0x22);
  Poke(0x5FFFF, 0x11);
  Poke(0x40000, 0x44);
  Poke(0x40001, 0x33);
  // 5FFFEh is the last word of the page that starts at 40000h, so the second word comes from
  // there.
  ProgramDma(5, 0x5FFFE, 2);
  EXPECT_EQ(Drain(5), (std::vector<std::uint16_t>{0x1122, 0x3344}));
}

}  // namespace
