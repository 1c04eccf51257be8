/*
 * Loads a WAV file into interleaved 16-bit samples and converts such samples to another rate.
 * Loading checks the file's first bytes, then decodes through libsndfile in chunks; conversion
 * goes through float buffers and libsamplerate. The two steps share no state, but conversion
 * divides by the source rate, which loading guarantees is not 0. Failures return nullopt, with the
 * reason in `error`.
 */
#include "tools/rpd_wav.h"

#include <samplerate.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string_view>
#include <vector>

#include "tools/rpd_reader.h"

namespace rpd {
namespace {

constexpr sf_count_t kChunkFrames = 1 << 14;

// Whether the file starts as a WAV file does ("RIFF" or "RF64", a size, "WAVE"). The
// sound library reads other kinds as well and guesses at bytes it does not know.
bool LooksLikeWav(const std::string& path) {
  // Zero-filled, so a file that is missing or shorter than 12 bytes fails the comparison below.
  char start[12] = {};
  std::ifstream(path, std::ios::binary).read(start, sizeof start);
  const std::string_view riff(start, 4), wave(start + 8, 4);
  return (riff == "RIFF" || riff == "RF64") && wave == "WAVE";
}

}  // namespace

std::optional<Samples> ReadWav(const std::string& path, std::string& error) {
  if (!IsRegularFile(path, error)) return std::nullopt;
  if (!LooksLikeWav(path)) {
    error = path + ": not a WAV file";
    return std::nullopt;
  }
  // libsndfile requires the format field to be 0 when a file is opened for reading.
  SF_INFO info{};
  SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
  if (!in) {
    // With no handle to ask, a null one yields the error of the last failed open.
    error = path + ": cannot read it as a WAV file (" + sf_strerror(nullptr) + ")";
    return std::nullopt;
  }
  if (info.channels < 1 || info.channels > 2) {
    sf_close(in);
    error =
        path + ": " + std::to_string(info.channels) + " channels; an RPD file holds mono or stereo";
    return std::nullopt;
  }
  Samples samples{info.channels, static_cast<std::uint32_t>(info.samplerate), {}};
  // The header's frame count is not trusted: the data are read until they end.
  std::vector<short> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
  for (;;) {
    const sf_count_t frames = sf_readf_short(in, chunk.data(), kChunkFrames);
    if (frames <= 0) break;
    // Counts are in frames, so a last read of 100 stereo frames appends 200 values, not the stale
    // rest of the chunk.
    samples.values.insert(samples.values.end(), chunk.begin(),
                          chunk.begin() + frames * info.channels);
  }
  sf_close(in);
  if (samples.values.empty()) {
    error = path + ": holds no samples";
    return std::nullopt;
  }
  if (samples.framesPerSecond == 0) {
    error = path + ": its sample rate is 0";
    return std::nullopt;
  }
  return samples;
}

std::optional<Samples> Resample(const Samples& samples, std::uint32_t framesPerSecond,
                                std::string& error) {
  // Output rate over input rate: 44100 to 22050 gives 0.5. A target rate of 0 gives 0, which the
  // check rejects.
  const double ratio = static_cast<double>(framesPerSecond) / samples.framesPerSecond;
  if (!src_is_valid_ratio(ratio)) {
    error = std::to_string(samples.framesPerSecond) + " Hz cannot be resampled to " +
            std::to_string(framesPerSecond) + " Hz (more than 256 times apart)";
    return std::nullopt;
  }
  if (samples.values.size() > std::numeric_limits<int>::max() / 2) {
    error = "the sound is too long to resample";
    return std::nullopt;
  }
  const auto frames = static_cast<long>(samples.Frames());
  // Rounded up with one frame to spare: 3 frames at ratio 0.5 get room for 3.
  const auto outFrames = static_cast<long>(std::ceil(static_cast<double>(frames) * ratio)) + 1;
  std::vector<float> in(samples.values.size());
  std::vector<float> out(static_cast<std::size_t>(outFrames * samples.channels));
  src_short_to_float_array(samples.values.data(), in.data(), static_cast<int>(in.size()));
  SRC_DATA data{};
  data.data_in = in.data();
  data.data_out = out.data();
  data.input_frames = frames;
  data.output_frames = outFrames;
  data.src_ratio = ratio;
  const int status = src_simple(&data, SRC_SINC_MEDIUM_QUALITY, samples.channels);
  if (status != 0) {
    error = std::string("cannot resample: ") + src_strerror(status);
    return std::nullopt;
  }
  Samples result{samples.channels, framesPerSecond, {}};
  // The converter may produce fewer frames than there is room for; only those produced are kept.
  result.values.resize(static_cast<std::size_t>(data.output_frames_gen * samples.channels));
  src_float_to_short_array(out.data(), result.values.data(),
                           static_cast<int>(result.values.size()));
  return result;
}

}  // namespace rpd
