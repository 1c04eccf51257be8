#include "platform/sound/sound_card.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace platform {
namespace {

// DSP commands.
constexpr std::uint8_t kPlay8 = 0x14, kTimeConstant = 0x40, kOutputRate = 0x41, kBlockSize = 0x48,
                       kPlayHighSpeed = 0x91, kPause8 = 0xD0, kSpeakerOn = 0xD1, kSpeakerOff = 0xD3,
                       kContinue8 = 0xD4, kPause16 = 0xD5, kContinue16 = 0xD6, kVersion = 0xE1;
// The 16-bit and 8-bit commands of the newer DSPs take a mode byte and a count.
constexpr std::uint8_t kFirstModeCommand = 0xB0, kLastModeCommand = 0xCF, kLast16BitCommand = 0xBF;
// Their bits 2 and 3 select repeating blocks and recording, which this card leaves out.
constexpr std::uint8_t kRepeatOrRecord = 0x0C;
// Bits of the mode byte and of the mixer's output control.
constexpr std::uint8_t kModeSigned = 0x10, kModeStereo = 0x20, kMixerStereo = 0x02;

// The time constant counts in microseconds.
constexpr std::int64_t kTimeConstantTicks = 1'000'000;
// The output rates the DSP can keep.
constexpr std::uint16_t kLowestRate = 5000, kHighestRate = 45000;

int ParameterCount(std::uint8_t command) {
  switch (command) {
    case kTimeConstant:
      return 1;
    case kPlay8:
    case kOutputRate:
    case kBlockSize:
      return 2;
    default:
      return command >= kFirstModeCommand && command <= kLastModeCommand ? 3 : 0;
  }
}

std::int16_t Scale(std::int16_t sample, int level) {
  return static_cast<std::int16_t>(sample * level / 15);
}

// `ticks` of a clock running `from` a second, on a clock running `to` a second,
// rounded up; without overflow for runs of days.
std::int64_t Convert(std::int64_t ticks, std::int64_t from, std::int64_t to) {
  const std::int64_t common = std::gcd(from, to);
  const std::int64_t a = from / common, b = to / common;
  return ticks / a * b + (ticks % a * b + a - 1) / a;
}

}  // namespace

SoundCard::SoundCard(const Settings& settings, DmaController& dma, InterruptController& pic,
                     AudioOut& audio, Clock clock)
    : settings_(settings), dma_(dma), pic_(pic), audio_(audio), clock_(std::move(clock)) {
  ResetMixer();
}

void SoundCard::MapPorts(PortBus& bus) {
  bus.Map(static_cast<std::uint16_t>(settings_.base + kMixerAddress),
          static_cast<std::uint16_t>(settings_.base + kAcknowledge16), this);
}

std::uint8_t SoundCard::In(std::uint16_t port) {
  switch (port - settings_.base) {
    case kMixerAddress:
      return mixerIndex_;
    case kMixerData:
      return mixer_[mixerIndex_];
    case kReadData:
      if (!output_.empty()) {
        lastRead_ = output_.front();
        output_.pop_front();
      }
      return lastRead_;
    case kWrite:
      return 0x7F;  // bit 7 clear: ready for the next byte
    case kReadStatus:
      pending8_ = false;
      return Status();
    case kAcknowledge16:
      pending16_ = false;
      return Status();
    default:
      return 0xFF;
  }
}

void SoundCard::Out(std::uint16_t port, std::uint8_t value) {
  switch (port - settings_.base) {
    case kMixerAddress:
      mixerIndex_ = value;
      break;
    case kMixerData:
      if (mixerIndex_ == kMixerReset) {
        ResetMixer();
      } else {
        mixer_[mixerIndex_] = value;
      }
      break;
    case kReset:
      if (value & 1) {
        resetting_ = true;
        transfer_.reset();
        pending8_ = pending16_ = false;
      } else if (resetting_) {
        resetting_ = false;
        speaker_ = false;
        command_.reset();
        output_.assign({kResetAnswer});
      }
      break;
    case kWrite:
      Command(value);
      break;
    default:
      break;
  }
}

void SoundCard::ResetMixer() {
  mixer_.fill(0);
  mixer_[kVoiceVolume] = 0xFF;
}

void SoundCard::Command(std::uint8_t value) {
  // A high-speed block takes no commands until it ends.
  if (resetting_ || (transfer_ && transfer_->highSpeed)) return;
  if (!command_) {
    command_ = value;
    parameterCount_ = 0;
  } else {
    parameters_[parameterCount_++] = value;
  }
  if (parameterCount_ < ParameterCount(*command_)) return;
  const std::uint8_t command = *command_;
  command_.reset();
  Execute(command);
}

void SoundCard::Execute(std::uint8_t command) {
  const auto word = [this](int low) {
    return static_cast<std::uint32_t>(parameters_[low] | parameters_[low + 1] << 8);
  };
  switch (command) {
    case kPlay8:
      Start(false, word(0) + 1, 0, false);
      break;
    case kTimeConstant:
      timeConstant_ = parameters_[0];
      rateFromTimeConstant_ = true;
      break;
    case kOutputRate:  // high byte first
      rate_ = std::clamp(static_cast<std::uint16_t>(parameters_[0] << 8 | parameters_[1]),
                         kLowestRate, kHighestRate);
      rateFromTimeConstant_ = false;
      break;
    case kBlockSize:
      blockSize_ = word(0) + 1;
      break;
    case kPlayHighSpeed:
      Start(false, blockSize_, 0, true);
      break;
    // Either pause stops the transfer under way, of either width; either continue
    // takes it up again.
    case kPause8:
    case kPause16:
      if (transfer_) transfer_->paused = true;
      break;
    case kContinue8:
    case kContinue16:
      Continue();
      break;
    case kSpeakerOn:
    case kSpeakerOff:
      speaker_ = command == kSpeakerOn;
      break;
    case kVersion:
      output_.push_back(static_cast<std::uint8_t>(settings_.version >> 8));
      output_.push_back(static_cast<std::uint8_t>(settings_.version));
      break;
    default:
      if (command >= kFirstModeCommand && command <= kLast16BitCommand &&
          !(command & kRepeatOrRecord)) {
        Start(true, word(1) + 1, parameters_[0], false);
      }
      break;
  }
}

// The rate is latched when a block starts. A rate set by time constant is one byte
// every (256 - constant) microseconds, the two channels of stereo taking turns; a
// rate set in hertz is frames a second.
void SoundCard::Start(bool sixteen, std::uint32_t units, std::uint8_t mode, bool highSpeed) {
  Transfer x;
  x.sixteen = sixteen;
  x.signedSamples = sixteen && (mode & kModeSigned);
  x.highSpeed = highSpeed;
  x.channels = (sixteen ? mode & kModeStereo : mixer_[kOutputControl] & kMixerStereo) ? 2 : 1;
  x.units = units;
  if (rateFromTimeConstant_) {
    x.perSecond = kTimeConstantTicks;
    x.unitTicks = 256 - timeConstant_;
  } else {
    x.perSecond = std::int64_t{rate_} * x.channels * 1000;
    x.unitTicks = 1000;
  }
  x.next = StartTick(x.perSecond);
  transfer_ = x;
  framed_ = 0;
  audio_.Hold(0, 0, x.next, x.perSecond);
}

std::int64_t SoundCard::StartTick(std::int64_t perSecond) const {
  if (resumeAt_) return Convert(resumeAt_->ticks, resumeAt_->perSecond, perSecond);
  return static_cast<std::int64_t>(clock_()) * perSecond / 1000;
}

void SoundCard::Continue() {
  if (!transfer_ || !transfer_->paused) return;
  transfer_->paused = false;
  transfer_->next = StartTick(transfer_->perSecond);
  audio_.Hold(0, 0, transfer_->next, transfer_->perSecond);
}

void SoundCard::Advance(std::uint64_t ms) {
  if (advancing_) return;
  advancing_ = true;
  struct Reset {  // also when a handler halts the program
    bool& flag;
    ~Reset() { flag = false; }
  } reset{advancing_};
  const auto now = static_cast<std::int64_t>(ms);
  while (transfer_ && !transfer_->paused &&
         (transfer_->next + transfer_->unitTicks) * 1000 <= now * transfer_->perSecond) {
    PlayUnit();
  }
  if (!transfer_ || transfer_->paused) audio_.Hold(0, 0, now, 1000);
}

std::optional<std::uint64_t> SoundCard::BlockEndMs() const {
  if (advancing_ || !transfer_ || transfer_->paused) return std::nullopt;
  const Transfer& x = *transfer_;
  const std::int64_t end = x.next + (x.units - x.done) * x.unitTicks;
  return static_cast<std::uint64_t>((end * 1000 + x.perSecond - 1) / x.perSecond);
}

void SoundCard::PlayUnit() {
  Transfer& x = *transfer_;
  const std::optional<std::uint16_t> data = dma_.Read(x.sixteen ? settings_.dma16 : settings_.dma8);
  std::int16_t sample = 0;  // a unit the DMA channel does not give plays as silence
  if (data && x.sixteen) {
    sample = static_cast<std::int16_t>(x.signedSamples ? *data : *data ^ 0x8000);
  } else if (data) {
    sample = static_cast<std::int16_t>((*data - 128) * 256);
  }
  frame_[framed_++] = sample;
  x.next += x.unitTicks;
  if (framed_ == x.channels) {
    framed_ = 0;
    const std::uint8_t volume = speaker_ ? mixer_[kVoiceVolume] : 0;
    audio_.Hold(Scale(frame_[0], volume >> 4), Scale(frame_[x.channels - 1], volume & 0x0F), x.next,
                x.perSecond);
  }
  if (++x.done == x.units) EndBlock();
}

void SoundCard::EndBlock() {
  const Moment end{transfer_->next, transfer_->perSecond};
  bool& pending = transfer_->sixteen ? pending16_ : pending8_;
  transfer_.reset();
  // The line stays up until the last interrupt is acknowledged: no new edge before.
  const bool lineUp = pending8_ || pending16_;
  pending = true;
  if (lineUp) return;
  resumeAt_ = end;
  struct Clear {
    std::optional<Moment>& moment;
    ~Clear() { moment.reset(); }
  } clear{resumeAt_};
  pic_.RaiseIrq(settings_.irq);
}

}  // namespace platform
