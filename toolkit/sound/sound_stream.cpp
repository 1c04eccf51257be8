// Streaming a sound file: the first fill of both halves, and the card's interrupt,
// which goes on with a half, switches halves (refilling the one that finished) or ends
// the playback.
#include <algorithm>
#include <array>

#include "platform/dos/dos_paths.h"
#include "platform/services.h"
#include "toolkit/sound/rpd_header.h"
#include "toolkit/sound/sound_player.h"

namespace korvant {
namespace {

using State = SoundPlayerState;

// The DSP before version 4 plays this fast only with its high-speed output.
constexpr std::uint16_t kHighSpeedRate = 23000;
constexpr std::uint8_t kEndOfInterrupt = 0x20;
constexpr std::uint16_t kPicMaster = 0x20, kPicSlave = 0xA0;

using Treatment = std::uint8_t (*)(std::uint8_t);
struct VolumeStep {
  std::uint8_t level;
  Treatment treat;
};
// The volume levels; any other level leaves the data as it is.
constexpr VolumeStep kVolumeSteps[] = {
    {1, [](std::uint8_t b) { return static_cast<std::uint8_t>(b << 1); }},
    {2, [](std::uint8_t b) { return static_cast<std::uint8_t>(b << 2); }},
    {3, [](std::uint8_t b) { return static_cast<std::uint8_t>(b >> 1); }},
    {5, [](std::uint8_t b) { return static_cast<std::uint8_t>(b >> 2); }},
    {7, [](std::uint8_t b) { return static_cast<std::uint8_t>(b + (b >> 2)); }},
    {9, [](std::uint8_t b) { return static_cast<std::uint8_t>(b + (b >> 1)); }},
    {10, [](std::uint8_t) { return std::uint8_t{0}; }},
};

std::uint8_t* Buffer(int half) {
  const FarPtr& buffer = soundPlayer.buffers[half - 1];
  return platform::FarPointer(buffer.segment, buffer.offset);
}

// Reads up to `most` bytes of what is left of the file into `half`. A read that fails
// or comes short ends the data there: what was read still plays, then the playback ends.
void ReadIntoHalf(int half, std::int32_t most) {
  State& s = soundPlayer;
  const auto wanted = static_cast<std::uint16_t>(std::clamp(s.bytesLeft, 0, most));
  const std::uint32_t got = platform::ReadBlock(s.soundFile, Buffer(half), wanted);
  const bool failed = platform::IOResult() != 0 || got < wanted;
  s.halfLengths[half - 1] = static_cast<std::uint16_t>(got);
  s.bytesLeft = failed ? 0 : s.bytesLeft - static_cast<std::int32_t>(got);
  if (s.volumeLevel != 0) ApplyVolume(Buffer(half), static_cast<std::uint16_t>(got));
}

// Whether this card can play data of the header's kind. A play command the card does
// not know would start no transfer, and the playback would never end.
bool Playable(const rpd::Header& header) {
  const State& s = soundPlayer;
  if (rpd::IsSixteenBit(header)) return s.dspIsV4 && s.dma16 >= 5 && s.dma16 <= 7;
  return header.playCommand == rpd::kPlay8Bit && s.dma8 <= 3;
}

void EndPlayback() {
  soundPlayer.soundPlaying = false;
  soundPlayer.streaming = false;
  SpeakerOff();
  CloseSoundFile();
}

// The work at the end of a block, first match wins. A half with nothing to play (6
// bytes or fewer) is passed over as if its block had ended at once.
void ContinuePlayback() {
  State& s = soundPlayer;
  bool started = false;
  do {
    if (s.blockRemaining > 0) {
      started = StartBlock();
    } else if (s.lastChunk) {
      started = PlayOtherHalf();
    } else if (s.streaming) {
      started = RefillNextHalf();
    } else {
      s.soundPlaying = false;
    }
  } while (!started && s.soundPlaying);
}

}  // namespace

void PlaySoundFile(std::string_view name) {
  State& s = soundPlayer;
  // Without a card that answered, or without the buffers, there is nothing to play on.
  if (!s.cardReady || s.buffers[1].segment == 0) return;
  IoErrorAside aside;
  // Whatever played before is over, also when this file cannot be played.
  CloseSoundFile();
  s.soundPlaying = s.streaming = s.lastChunk = false;
  s.blockRemaining = 0;

  std::array<std::uint8_t, rpd::kHeaderSize> bytes{};
  platform::OpenFile(s.soundFile, name, platform::OpenMode::Read, 1);
  const std::uint32_t headerRead = platform::ReadBlock(s.soundFile, bytes.data(), bytes.size());
  const std::uint32_t size = platform::FileSize(s.soundFile);
  const rpd::Header header = rpd::DecodeHeader(bytes);
  if (platform::IOResult() != 0 || headerRead < bytes.size() || !Playable(header)) {
    CloseSoundFile();
    return;
  }

  s.sampleRate =
      static_cast<std::uint16_t>(std::max<std::uint32_t>(header.sampleRate, rpd::kLowestRate));
  s.playCommand = header.playCommand;
  s.sixteenBit = rpd::IsSixteenBit(header);
  if (s.sixteenBit) {
    SelectDma16();
  } else if (s.dspIsV4) {
    SelectDma8();
  }
  if (!s.dspIsV4 && s.sampleRate >= kHighSpeedRate) s.playCommand = State::kHighSpeedOutput;
  ResetMixer();
  if (header.stereo) {
    MixerStereo();
  } else {
    MixerMono();
  }
  s.stereo = header.stereo ? 1 : 0;

  const auto data = static_cast<std::int32_t>(size - State::kHeaderSize);
  s.bytesLeft = data;
  s.streaming = true;
  constexpr std::int32_t kFirstFill = State::kBufferSize - State::kHeaderSize;
  if (data > kFirstFill) {
    ReadIntoHalf(1, kFirstFill / 2);
    ReadIntoHalf(2, kFirstFill / 2);
  } else {
    ReadIntoHalf(1, data / 2);
    ReadIntoHalf(2, data / 2);
    s.bytesLeft = 0;  // the odd byte of an odd length is not played
  }
  s.lastChunk = s.bytesLeft == 0;

  SetUpHalf(1);
  s.soundPlaying = true;
  s.streaming = true;
  SpeakerOn();
  if (!StartBlock()) ContinuePlayback();
}

bool PlayOtherHalf() {
  State& s = soundPlayer;
  SetUpHalf(3 - s.currentHalf);
  const bool started = StartBlock();
  s.lastChunk = false;
  return started;
}

// The next half starts before the finished one is refilled, so the card never waits
// for the disk.
bool RefillNextHalf() {
  State& s = soundPlayer;
  if (s.bytesLeft <= 0) {
    EndPlayback();
    return false;
  }
  const int finished = s.currentHalf;
  SetUpHalf(3 - finished);
  const bool started = StartBlock();
  ReadIntoHalf(finished, State::kHalfSize);
  s.lastChunk = s.bytesLeft == 0;
  return started;
}

// DOS is marked busy and the program's own PSP made current while the handler reads
// the file, and both are put back before it returns.
void SoundInterrupt() {
  State& s = soundPlayer;
  const std::uint8_t inDos = *s.inDosFlag;
  *s.inDosFlag = 1;
  s.savedPsp = platform::CurrentPsp();
  platform::SetCurrentPsp(s.ownPsp);
  {
    IoErrorAside aside;
    ContinuePlayback();
  }
  platform::SetCurrentPsp(s.savedPsp);
  *s.inDosFlag = inDos;

  platform::In(s.sixteenBit ? s.ports.ack16 : s.ports.readStatus);
  if (s.irq > 7) platform::Out(kPicSlave, kEndOfInterrupt);
  platform::Out(kPicMaster, kEndOfInterrupt);
}

void ApplyVolume(std::uint8_t* buffer, std::uint16_t count) {
  for (const VolumeStep& step : kVolumeSteps) {
    if (step.level != soundPlayer.volumeLevel) continue;
    std::transform(buffer, buffer + count, buffer, step.treat);
    return;
  }
}

void CloseSoundFile() {
  if (!soundPlayer.soundFile.handle) return;
  IoErrorAside aside;
  platform::CloseFile(soundPlayer.soundFile);
}

}  // namespace korvant
