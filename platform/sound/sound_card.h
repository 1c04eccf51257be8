// The sound card: a DSP that plays 8-bit and 16-bit samples from a DMA channel and
// raises its IRQ at the end of every block, and a mixer. Its ports, from the base:
//   +4/+5 mixer address and data, +6 reset, +Ah read data, +Ch command (read: bit 7
//   clear when it takes a byte), +Eh read status (bit 7: data waiting; reading it
//   acknowledges an 8-bit block's interrupt), +Fh acknowledges a 16-bit block's.
// The mixer keeps what is written to its registers; 04h is the voice volume (left in
// the high four bits, right in the low, 15 for full), bit 1 of 0Eh plays 8-bit
// blocks in stereo, and a write to 00h resets them (full volume, mono).
//
// The card plays in its own time, which the Pc advances: each sample lasts exactly
// one period of the rate set, so a block of N samples at rate R ends N/R seconds
// after it started, and a block started by the interrupt handler of the one before
// follows it without a gap. Commands that stop a transfer (pause, reset) act where
// the card has got to; a transfer started or continued from the program starts at
// the host's present. A high-speed block (91h) takes no commands until it ends; only
// a reset stops it. Blocks play once: the commands for repeating blocks and for
// recording are taken with their parameters and do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/machine/dma_controller.h"
#include "platform/machine/interrupt_controller.h"
#include "platform/machine/port_bus.h"
#include "platform/sound/audio_out.h"

namespace platform {

class SoundCard final : public PortDevice {
 public:
  struct Settings {
    std::uint16_t base = 0x220;
    std::uint8_t irq = 7, dma8 = 1, dma16 = 5;
    std::uint16_t version = 0x040D;  // major in the high byte, minor in the low (4.13)
  };
  static constexpr std::uint16_t kMixerAddress = 0x4, kMixerData = 0x5, kReset = 0x6,
                                 kReadData = 0xA, kWrite = 0xC, kReadStatus = 0xE,
                                 kAcknowledge16 = 0xF;
  static constexpr std::uint8_t kResetAnswer = 0xAA;
  // Mixer registers.
  static constexpr std::uint8_t kMixerReset = 0x00, kVoiceVolume = 0x04, kOutputControl = 0x0E;

  // The present in milliseconds of the card's time: the host's clock, plus the lead
  // the audio device needs in the window.
  using Clock = std::function<std::uint64_t()>;

  SoundCard(const Settings& settings, DmaController& dma, InterruptController& pic, AudioOut& audio,
            Clock clock);
  void MapPorts(PortBus& bus);

  // Plays everything that is due by `ms` of the card's time. A block that ends there
  // raises the IRQ, whose handler runs before the card goes on.
  void Advance(std::uint64_t ms);
  // When the running block ends, in whole milliseconds of the card's time (rounded
  // up); nothing while no block runs, while it is paused, or while the card is
  // already advancing (inside the handler).
  std::optional<std::uint64_t> BlockEndMs() const;

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

 private:
  // A point of the card's time: `ticks` of a clock that runs `perSecond` a second.
  struct Moment {
    std::int64_t ticks, perSecond;
  };
  struct Transfer {
    bool sixteen = false, signedSamples = false, highSpeed = false, paused = false;
    int channels = 1;
    std::uint32_t units = 0, done = 0;  // bytes or words of the block, and those played
    std::int64_t perSecond = 0, unitTicks = 0;
    std::int64_t next = 0;  // where the next unit starts, in ticks
  };

  void Command(std::uint8_t value);
  void Execute(std::uint8_t command);
  void Start(bool sixteen, std::uint32_t units, std::uint8_t mode, bool highSpeed);
  void Continue();
  std::int64_t StartTick(std::int64_t perSecond) const;
  void PlayUnit();
  void EndBlock();
  void ResetMixer();
  std::uint8_t Status() const { return output_.empty() ? 0x7F : 0xFF; }

  const Settings settings_;
  DmaController& dma_;
  InterruptController& pic_;
  AudioOut& audio_;
  Clock clock_;

  // The DSP.
  bool resetting_ = false, speaker_ = false;
  std::deque<std::uint8_t> output_;
  std::uint8_t lastRead_ = 0xFF;
  std::optional<std::uint8_t> command_;
  std::array<std::uint8_t, 3> parameters_{};
  int parameterCount_ = 0;
  bool rateFromTimeConstant_ = true;
  std::uint8_t timeConstant_ = 0;
  std::uint16_t rate_ = 0;
  std::uint32_t blockSize_ = 1;
  std::optional<Transfer> transfer_;
  std::array<std::int16_t, 2> frame_{};
  int framed_ = 0;                             // samples of the frame taken so far
  bool pending8_ = false, pending16_ = false;  // interrupts not yet acknowledged
  bool advancing_ = false;
  std::optional<Moment> resumeAt_;  // while the handler runs: where its block ended

  // The mixer.
  std::uint8_t mixerIndex_ = 0;
  std::array<std::uint8_t, 256> mixer_{};
};

}  // namespace platform
