// A stand-in for the sound card and the DMA and interrupt controllers, put in front
// of the PC's own devices, that records what the sound player writes to them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/machine/port_bus.h"

namespace korvant_test {

class FakeSoundCard : public platform::PortDevice {
 public:
  struct Access {
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const Access&) const = default;
  };
  // One DMA block, as the controller was given it when the channel was unmasked.
  struct Block {
    bool sixteenBit;
    std::uint8_t page;
    std::uint32_t linear;  // first byte
    std::vector<std::uint8_t> data;
    std::uint32_t fileRead;  // how far the player had read its file by then
  };

  // A card at 220h whose DSP answers the version query with `major`.`minor`. Like a
  // real one it takes a moment: busy for a few polls after each byte written, and its
  // answers show only after a few polls; a byte written while it is busy is lost.
  FakeSoundCard(std::uint8_t major, std::uint8_t minor) : version_{major, minor} {}

  // Takes the DSP, mixer, DMA and interrupt-controller ports of the running PC; every
  // other port still reaches the PC's own devices.
  void Attach();

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  // The bytes written to the DSP, in order.
  std::vector<std::uint8_t> Dsp() const;
  // The writes to the given ports, in order.
  std::vector<Access> WritesTo(std::initializer_list<std::uint16_t> ports) const;
  // What the card was given to play: every block's bytes, one after the other.
  std::vector<std::uint8_t> Given() const;

  std::vector<Access> writes;
  std::vector<std::uint16_t> reads;
  std::vector<Block> blocks;

 private:
  bool Modelled(std::uint16_t port) const;
  void Latch(std::uint16_t port, std::uint8_t value);
  void TakeBlock(bool sixteenBit, int channel);

  platform::PortBus pcPorts_;
  std::uint8_t version_[2];
  std::deque<std::uint8_t> answers_;
  int busyPolls_ = 0, answerPolls_ = 0;
  std::map<std::uint16_t, std::uint8_t> latches_;     // the interrupt controllers' masks
  std::map<std::uint16_t, std::uint16_t> registers_;  // DMA address and count registers
  bool highByte_[2] = {false, false};                 // the two controllers' flip-flops
};

// The bytes of an RPD file: its header (with junk where the player does not look) and
// `data`.
std::string RpdFile(std::uint8_t playCommand, std::uint8_t stereo, std::uint16_t rate,
                    const std::vector<std::uint8_t>& data);
// `count` bytes that never repeat within 251, so lost, doubled or swapped pieces show.
std::vector<std::uint8_t> Pattern(std::size_t count);
// What the player lets the card hear of `data` (8-bit): the data are read in chunks,
// and each chunk plays from its byte at offset 6.
std::vector<std::uint8_t> HeardOf(const std::vector<std::uint8_t>& data);
// Ends the running DMA block the way the card does: through the interrupt vector.
void EndBlock();
// Ends blocks until the playback is over (a bounded number of them).
void PlayToEnd();

}  // namespace korvant_test
