// Bytes as a sound file, played by the toolkit's sound player through the emulated
// card until the playback stops. Three header bytes the player passes over pick the
// card's DSP (4.13, or 3.02 without 16-bit sound), the player's volume level, and
// the file's size: the sound data as they are, or repeated past the first fill of
// both halves so that the interrupt refills them from the file. A file of a play
// command the card knows must end in the time its bytes take, and then leave
// nothing open; any other is not played at all.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/fuzz_support.h"
#include "platform/dos/dos_paths.h"
#include "platform/services.h"
#include "toolkit/sound/sound_player.h"

namespace {

using korvant::soundPlayer;
using korvant_fuzz::Fail;

constexpr std::uint8_t kPlay8 = 0x14, kPlay16 = 0xB6;
constexpr std::uint32_t kStepMs = 10;
constexpr std::size_t kHeader = korvant::SoundPlayerState::kHeaderSize;
constexpr std::size_t kDataSizes[] = {0, 3 * korvant::SoundPlayerState::kHalfSize + 5,
                                      6 * korvant::SoundPlayerState::kHalfSize + 1};

// The file: the input, its sound data repeated to `dataSize` bytes unless that is 0.
std::string FileOf(std::string_view input, std::size_t dataSize) {
  if (dataSize == 0 || input.size() <= kHeader) return std::string(input);
  std::string file(input.substr(0, kHeader));
  const std::string_view data = input.substr(kHeader);
  while (file.size() < kHeader + dataSize) file += data;
  file.resize(kHeader + dataSize);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto header = [&](std::size_t at) { return at < size ? data[at] : std::uint8_t{0}; };
  platform::PcConfig config;
  config.dspVersion = header(0) & 1 ? 0x0302 : 0x040D;
  config.idleExitMs = std::numeric_limits<std::uint64_t>::max();  // long sounds take their time
  korvant_fuzz::StartMachine("", std::move(config));
  if (!korvant::InitSoundCard(2, 7, 1, 5)) Fail("the card did not answer");
  soundPlayer.volumeLevel = header(1) % 11;
  const std::string file =
      FileOf(korvant_fuzz::Text(data, size), kDataSizes[header(2) % std::size(kDataSizes)]);
  korvant_fuzz::WriteInput("SOUND.RPD", file);

  korvant::PlaySoundFile("D:\\SOUND.RPD");
  if (platform::IOResult() != 0) Fail("the player left a file error pending");
  // The slowest 8-bit rate takes 255 microseconds a byte; the card's slowest 16-bit
  // rate is faster.
  const std::uint64_t allowedMs = file.size() / 3 + 1000;
  std::uint64_t playedMs = 0;
  for (; soundPlayer.soundPlaying && playedMs <= allowedMs; playedMs += kStepMs) {
    platform::Delay(kStepMs);
  }
  const bool knownCommand = header(5) == kPlay8 || header(5) == kPlay16;
  if (soundPlayer.soundPlaying) Fail("a playback that does not end");
  if (!knownCommand && playedMs > 0) Fail("a play command the card does not know was played");
  if (!soundPlayer.soundPlaying && soundPlayer.soundFile.handle) {
    Fail("a finished playback keeps its file open");
  }
  korvant::SoundExit();
  if (soundPlayer.soundFile.handle || platform::IOResult() != 0) {
    Fail("the sound unit's exit left its file open or an error pending");
  }
  return 0;
}
