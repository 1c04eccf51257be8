/*
 * Converts between 16-bit samples in memory and WAV files on disk through libsndfile, which also
 * does the conversion to and from 8-bit samples.
 */
#include "tests/support/wav_files.h"

#include <sndfile.h>

namespace korvant_test {

bool WriteWav(const std::filesystem::path& path, const Wav& wav, bool sixteenBit) {
  SF_INFO info{};
  info.channels = wav.channels;
  info.samplerate = wav.rate;
  info.format = SF_FORMAT_WAV | (sixteenBit ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_U8);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // A frame holds one sample per channel: 6 stereo samples are 3 frames. The channel count must
  // not be 0.
  const auto frames = static_cast<sf_count_t>(wav.samples.size()) / wav.channels;
  const bool written = sf_writef_short(file, wav.samples.data(), frames) == frames;
  // sf_close stands first so that it runs even after a short write.
  return sf_close(file) == 0 && written;
}

Wav ReadWav(const std::filesystem::path& path) {
  // libsndfile wants the format field zero when it opens a file for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {0, 0, {}};
  Wav wav{info.channels, info.samplerate, {}};
  wav.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_short(file, wav.samples.data(), info.frames);
  sf_close(file);
  return wav;
}

}  // namespace korvant_test
