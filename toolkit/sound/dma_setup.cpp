// The transfer of one half: the DMA channel's registers, and the blocks that carry a
// half to the card, none of them crossing a 64 KB page.
#include <algorithm>
#include <array>

#include "platform/services.h"
#include "toolkit/sound/sound_player.h"

namespace korvant {
namespace {

constexpr std::array<std::uint8_t, 4> kPage8Ports = {0x87, 0x83, 0x81, 0x82};  // channels 0-3
constexpr std::array<std::uint8_t, 3> kPage16Ports = {0x8B, 0x89, 0x8A};       // channels 5-7
constexpr std::uint32_t kPageSize = 0x10000;
// Single transfer, address increment, memory to card, no auto-initialisation.
constexpr std::uint8_t kSingleTransferToCard = 0x48;

std::uint8_t Low(unsigned value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t High(unsigned value) {
  return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The channel stays masked while its registers change, so no transfer can run on half-written
// values. Clearing the flip-flop makes the next byte written count as a low byte, which the
// low-then-high pairs rely on. `count` is one less than the number of transfers.
void ProgramDma(std::uint8_t page, std::uint16_t address, std::uint16_t count) {
  const DmaRegisters& d = soundPlayer.dma;
  platform::Out(d.maskPort, d.maskValue);
  platform::Out(d.clearFlipFlopPort, 0);
  platform::Out(d.modePort, d.modeValue);
  platform::Out(d.addressPort, Low(address));
  platform::Out(d.addressPort, High(address));
  platform::Out(d.countPort, Low(count));
  platform::Out(d.countPort, High(count));
  platform::Out(d.pagePort, page);
  platform::Out(d.maskPort, d.unmaskValue);
}

void SendCommand8() {
  const SoundPlayerState& s = soundPlayer;
  WriteDsp(0x40);
  // The time constant for the rate: 22050 gives 256 - 45 = 211.
  WriteDsp(Low(256 - 1000000 / s.sampleRate));
  // High-speed output takes its length beforehand through 0x48, while the other play commands
  // carry it as their own parameters.
  if (s.playCommand == SoundPlayerState::kHighSpeedOutput) {
    WriteDsp(0x48);
    WriteDsp(Low(s.blockCount));
    WriteDsp(High(s.blockCount));
    WriteDsp(SoundPlayerState::kHighSpeedOutput);
    return;
  }
  WriteDsp(s.playCommand);
  WriteDsp(Low(s.blockCount));
  WriteDsp(High(s.blockCount));
}

void SendCommand16() {
  const SoundPlayerState& s = soundPlayer;
  // The stored rate is half the output rate: 22050 becomes 44100, or 0xAC44. The rate goes out
  // high byte first, the length below low byte first.
  const auto outputRate = static_cast<std::uint16_t>(2 * s.sampleRate);
  // Still one less than the number of words: 4096 bytes give 4095 >> 1 = 2047.
  const unsigned words = s.blockCount >> 1;
  WriteDsp(0x41);
  WriteDsp(High(outputRate));
  WriteDsp(Low(outputRate));
  WriteDsp(0xB2);
  WriteDsp(s.stereo == 1 ? 0x20 : 0x10);
  WriteDsp(Low(words));
  WriteDsp(High(words));
}

}  // namespace

// A channel the 8-bit controller does not have selects nothing; such a card plays no
// 8-bit file (PlaySoundFile).
void SelectDma8() {
  const std::uint8_t n = soundPlayer.dma8;
  if (n >= kPage8Ports.size()) return;
  // Adding 4 to the channel number sets the bit that masks it. Channel 1 gets address port 2,
  // count port 3, unmask value 1 and mask value 5.
  soundPlayer.dma = {.maskPort = 0x0A,
                     .clearFlipFlopPort = 0x0C,
                     .modePort = 0x0B,
                     .addressPort = static_cast<std::uint16_t>(2 * n),
                     .countPort = static_cast<std::uint16_t>(2 * n + 1),
                     .pagePort = kPage8Ports[n],
                     .unmaskValue = n,
                     .maskValue = static_cast<std::uint8_t>(n + 4),
                     .modeValue = static_cast<std::uint8_t>(kSingleTransferToCard + n)};
}

void SelectDma16() {
  // `k` is the channel's number within the second controller, so channel 5 becomes 1 with address
  // port 0xC4. Channel 4 links the two controllers and is refused; a refused channel leaves the
  // earlier registers in place.
  const int k = soundPlayer.dma16 - 4;
  if (k < 1 || k > 3) return;
  soundPlayer.dma = {.maskPort = 0xD4,
                     .clearFlipFlopPort = 0xD8,
                     .modePort = 0xD6,
                     .addressPort = static_cast<std::uint16_t>(0xC0 + 4 * k),
                     .countPort = static_cast<std::uint16_t>(0xC2 + 4 * k),
                     .pagePort = kPage16Ports[k - 1],
                     .unmaskValue = static_cast<std::uint8_t>(k),
                     .maskValue = static_cast<std::uint8_t>(k + 4),
                     .modeValue = static_cast<std::uint8_t>(kSingleTransferToCard + k)};
}

std::uint32_t LinearAddress(FarPtr pointer) {
  return std::uint32_t{pointer.segment} * 16 + pointer.offset;
}

// Lays out half 1 or 2 for the StartBlock calls that follow. A half no longer than the skipped
// bytes leaves nothing to send, and StartBlock then returns false.
void SetUpHalf(int half) {
  SoundPlayerState& s = soundPlayer;
  s.currentHalf = static_cast<std::uint8_t>(half);
  s.blockRemaining = std::int32_t{s.halfLengths[half - 1]} - SoundPlayerState::kSkippedBytes;
  s.blockStart = LinearAddress(s.buffers[half - 1]) + SoundPlayerState::kSkippedBytes;
  // The last address of the 64 KB page holding the start: 0x2F000 gives 0x2FFFF.
  s.pageEnd = (s.blockStart & ~(kPageSize - 1)) + (kPageSize - 1);
  s.blockEnd = static_cast<std::uint32_t>(s.blockStart + s.blockRemaining);
}

// Each call sends the next piece of the half and moves the state past it. With 0x3000 bytes from
// 0x2F000, the first call sends 0x1000 up to the page end and the second 0x2000 from 0x30000.
bool StartBlock() {
  SoundPlayerState& s = soundPlayer;
  if (s.blockRemaining <= 0) return false;
  const std::uint32_t start = s.blockStart;
  const auto page = static_cast<std::uint8_t>(start >> 16);
  // The 16-bit channels address words, so 0x2F000 becomes 0x7800 while the page number still comes
  // from the byte address.
  const auto address = static_cast<std::uint16_t>((s.sixteenBit ? start >> 1 : start) & 0xFFFF);
  const std::uint32_t count =
      std::min(static_cast<std::uint32_t>(s.blockRemaining), s.pageEnd - start + 1);
  s.blockCount = static_cast<std::uint16_t>(count - 1);
  s.blockStart += count;
  s.blockRemaining -= static_cast<std::int32_t>(count);
  s.pageEnd += kPageSize;

  // The controller must be ready before the card gets its command, because the card then starts
  // requesting data.
  ProgramDma(page, address, s.sixteenBit ? s.blockCount >> 1 : s.blockCount);
  if (s.sixteenBit) {
    SendCommand16();
  } else {
    SendCommand8();
  }
  return true;
}

}  // namespace korvant
