/*
 * Sits between the sound player and the PC's ports, logging accesses, answering DSP polls and
 * copying out the memory each DMA transfer would play. Attach has to come before the player
 * touches the ports. Out gathers page, address and count values until a channel is unmasked, when
 * TakeBlock turns them into a Block. The free functions make sound files, work out which bytes
 * should be heard and drive playback through the player's interrupt vector.
 */
#include "tests/support/fake_sound_card.h"

#include <algorithm>

#include "platform/dos/dos_files.h"
#include "platform/machine/interrupts.h"
#include "platform/pc.h"
#include "toolkit/sound/sound_player.h"

namespace korvant_test {
namespace {

constexpr std::uint16_t kReset = 0x226, kReadData = 0x22A, kWrite = 0x22C, kReadStatus = 0x22E;
constexpr int kSlowPolls = 3;

// Takes one poll off `polls`; true while the wait is not over.
bool StillWaiting(int& polls) {
  // The count stops at 0, so a wait of 3 fails three polls and passes the fourth and later ones.
  if (polls == 0) return false;
  --polls;
  return true;
}
// Indexed by channel 0-3; the PC's page registers are not in channel order.
constexpr std::uint8_t kPage8[] = {0x87, 0x83, 0x81, 0x82};
constexpr std::uint8_t kPage16[] = {0x8B, 0x89, 0x8A};  // channels 5-7

}  // namespace

void FakeSoundCard::Attach() {
  platform::PortBus& bus = platform::ThePc().ports;
  // The PC's devices move to pcPorts_ before the fresh bus is mapped whole to this card, so In and
  // Out can still pass other ports on. The bus holds a plain pointer, so the card must outlive its
  // use. Attach once per machine: a second call would put the card behind itself.
  pcPorts_ = std::move(bus);
  bus = platform::PortBus{};
  bus.Map(0x0000, 0xFFFF, this);
}

bool FakeSoundCard::Modelled(std::uint16_t port) const {
  return (port >= 0x220 && port <= 0x22F) || port <= 0x0F || (port >= 0x80 && port <= 0x8F) ||
         (port >= 0xC0 && port <= 0xDF) || port == 0x20 || port == 0x21 || port == 0xA0 ||
         port == 0xA1;
}

std::uint8_t FakeSoundCard::In(std::uint16_t port) {
  if (!Modelled(port)) return pcPorts_.In(port);
  reads.push_back(port);
  switch (port) {
    case kReadStatus:
      // With no answer queued the poll count is left alone.
      return answers_.empty() || StillWaiting(answerPolls_) ? 0x00 : 0x80;
    case kReadData: {
      // Reading too early gives 0xFF and leaves the answer in the queue.
      if (answers_.empty() || answerPolls_ > 0) return 0xFF;
      const std::uint8_t value = answers_.front();
      answers_.pop_front();
      return value;
    }
    case kWrite:
      // Bit 7 set means busy. Only these polls bring busyPolls_ down, so a player that never polls
      // stays locked out.
      return StillWaiting(busyPolls_) ? 0x80 : 0x00;
    default: {
      const auto latch = latches_.find(port);
      return latch == latches_.end() ? 0xFF : latch->second;
    }
  }
}

void FakeSoundCard::Out(std::uint16_t port, std::uint8_t value) {
  if (!Modelled(port)) {
    pcPorts_.Out(port, value);
    return;
  }
  // Dropped before it is logged, so a byte sent without waiting is absent from `writes` and Dsp().
  if (port == kWrite && busyPolls_ > 0) return;  // lost
  writes.push_back({port, value});
  latches_[port] = value;
  if (port == kReset && value == 0) answers_ = {0xAA};  // there by the end of the reset's wait
  if (port == kWrite) busyPolls_ = kSlowPolls;
  if (port == kWrite && value == 0xE1) {
    // Major goes first. One wait covers both bytes: once the first is ready, the second can be
    // read at once.
    answers_.insert(answers_.end(), version_, version_ + 2);
    answerPolls_ = kSlowPolls;
  }
  // A write of any value here resets that controller's flip-flop, so the next register byte is
  // taken as the low one.
  if (port == 0x0C || port == 0xD8) highByte_[port == 0xD8] = false;
  // Address and count registers: channels 0-3 at 00h-07h, channels 4-7 at even ports from C0h.
  const bool address8 = port <= 0x07, address16 = port >= 0xC0 && port < 0xD0 && port % 2 == 0;
  if (address8 || address16) {
    // One flip-flop serves all registers of a controller, so a single unpaired byte would swap the
    // halves of those that follow. From reset, 0x34 then 0x12 gives 0x1234.
    bool& high = highByte_[address16];
    std::uint16_t& reg = registers_[port];
    reg = high ? static_cast<std::uint16_t>((reg & 0x00FF) | value << 8)
               : static_cast<std::uint16_t>((reg & 0xFF00) | value);
    high = !high;
  }
  // Bits 0-1 pick the channel and bit 2 masks it, so values below 4 unmask. On the second
  // controller 0 is channel 4, the cascade, which carries no sound.
  if (port == 0x0A && value < 4) TakeBlock(false, value);
  if (port == 0xD4 && value >= 1 && value < 4) TakeBlock(true, value + 4);
}

// Page, address and count must be programmed before the unmasking. The data are copied here, so
// later refills of the buffer do not alter the record.
void FakeSoundCard::TakeBlock(bool sixteenBit, int channel) {
  platform::DosFile& file = korvant::soundPlayer.soundFile;
  Block block{sixteenBit, 0, 0, {}, file.handle ? platform::FilePosition(file) : 0};
  std::uint32_t bytes = 0;
  if (sixteenBit) {
    const int k = channel - 4;
    block.page = latches_[kPage16[k - 1]];
    // 16-bit channels address words: the page's low bit is dropped and the register doubled. Page
    // 0x03 with register 0x8000 gives 0x20000 | 0x10000 = 0x30000.
    block.linear = (std::uint32_t{block.page} & 0xFE) << 16 |
                   std::uint32_t{registers_[static_cast<std::uint16_t>(0xC0 + 4 * k)]} << 1;
    // The register holds the number of words less one: 0x0FFF means 4096 words, 8192 bytes.
    bytes = 2 * (std::uint32_t{registers_[static_cast<std::uint16_t>(0xC2 + 4 * k)]} + 1);
  } else {
    block.page = latches_[kPage8[channel]];
    block.linear =
        std::uint32_t{block.page} << 16 | registers_[static_cast<std::uint16_t>(2 * channel)];
    bytes = std::uint32_t{registers_[static_cast<std::uint16_t>(2 * channel + 1)]} + 1;
  }
  const std::uint8_t* memory = platform::ThePc().memory.At(block.linear);
  block.data.assign(memory, memory + bytes);
  blocks.push_back(std::move(block));
}

std::vector<std::uint8_t> FakeSoundCard::Dsp() const {
  std::vector<std::uint8_t> bytes;
  for (const Access& write : writes) {
    if (write.port == kWrite) bytes.push_back(write.value);
  }
  return bytes;
}

std::vector<FakeSoundCard::Access> FakeSoundCard::WritesTo(
    std::initializer_list<std::uint16_t> ports) const {
  std::vector<Access> found;
  for (const Access& write : writes) {
    if (std::find(ports.begin(), ports.end(), write.port) != ports.end()) found.push_back(write);
  }
  return found;
}

std::vector<std::uint8_t> FakeSoundCard::Given() const {
  std::vector<std::uint8_t> bytes;
  for (const Block& block : blocks) bytes.insert(bytes.end(), block.data.begin(), block.data.end());
  return bytes;
}

std::string RpdFile(std::uint8_t playCommand, std::uint8_t stereo, std::uint16_t rate,
                    const std::vector<std::uint8_t>& data) {
  std::string bytes(47, '\x5A');
  bytes[5] = static_cast<char>(playCommand);
  bytes[6] = static_cast<char>(stereo);
  // Low byte first: a rate of 11025 (0x2B11) is stored as 0x11, 0x2B.
  bytes[7] = static_cast<char>(rate & 0xFF);
  bytes[8] = static_cast<char>(rate >> 8);
  bytes.append(data.begin(), data.end());
  return bytes;
}

std::vector<std::uint8_t> Pattern(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // 251 does not divide the 8192-byte chunks, so each chunk starts at another value: byte 8192 is
  // 160, not 0.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return bytes;
}

std::vector<std::uint8_t> HeardOf(const std::vector<std::uint8_t>& data) {
  // The first fill takes 8168 + 8168 bytes, or half of a shorter file in each half;
  // then come chunks of 8192.
  std::vector<std::size_t> chunks;
  const std::size_t size = data.size();
  // An odd size loses its last byte to the halving: 21 bytes give chunks of 10 and 10, of which
  // bytes 6-9 and 16-19 are heard.
  if (size <= 16337) {
    chunks = {size / 2, size / 2};
  } else {
    chunks = {8168, 8168};
    for (std::size_t at = 16336; at < size; at += 8192)
      chunks.push_back(std::min<std::size_t>(8192, size - at));
  }
  std::vector<std::uint8_t> heard;
  std::size_t at = 0;
  for (const std::size_t chunk : chunks) {
    // A chunk of 6 bytes or fewer gives no sound but still moves `at` on.
    if (chunk > 6) heard.insert(heard.end(), data.begin() + at + 6, data.begin() + at + chunk);
    at += chunk;
  }
  return heard;
}

void EndBlock() {
  platform::GetInterruptVector(korvant::soundPlayer.vectorNumber)();
}

void PlayToEnd() {
  // The limit makes a player that never clears soundPlaying end the loop instead of hanging the
  // test.
  for (int block = 0; block < 1000 && korvant::soundPlayer.soundPlaying; ++block) EndBlock();
}

}  // namespace korvant_test
