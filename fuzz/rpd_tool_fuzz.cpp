// Bytes as the rpd tool's two inputs: a WAV file read, resampled into what the card
// plays and encoded as either kind of RPD data; and an RPD file opened and streamed to
// its end. Whatever the bytes, the readers say no in a line or give samples whose
// counts agree with what they read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/rpd_format.h"
#include "tools/rpd_reader.h"
#include "tools/rpd_samples.h"
#include "tools/rpd_wav.h"

namespace {

using korvant_fuzz::Fail;

void CheckWav(const std::string& path) {
  std::string error;
  const std::optional<rpd::Samples> samples = rpd::ReadWav(path, error);
  if (!samples) {
    if (error.empty() || error.find('\n') != std::string::npos) Fail("a WAV refusal not in a line");
    return;
  }
  if (samples->values.empty() || samples->values.size() % samples->channels != 0) {
    Fail("WAV samples that are not whole frames");
  }
  for (const bool sixteenBit : {false, true}) {
    const rpd::FrameRange range = rpd::PlayableFrames(sixteenBit, samples->channels);
    const std::uint32_t rate = std::clamp(samples->framesPerSecond, range.low, range.high);
    std::optional<rpd::Samples> played = samples;
    if (rate != samples->framesPerSecond) played = rpd::Resample(*samples, rate, error);
    if (!played) continue;  // rates too far apart for the converter
    const std::vector<std::uint8_t> data = rpd::EncodeData(*played, sixteenBit);
    if (data.size() != played->values.size() * (sixteenBit ? 2 : 1)) Fail("encoded data size");
    if (rpd::HeaderRate(sixteenBit, played->channels, rate) == 0)
      Fail("a rate the header cannot hold");
  }
}

void CheckRpd(const std::string& path, std::size_t size) {
  std::string error;
  std::optional<rpd::RpdReader> reader = rpd::RpdReader::Open(path, error);
  if (!reader) {
    if (size >= rpd::kHeaderSize) Fail("a whole header refused: " + error);
    return;
  }
  if (reader->dataBytes() != size - rpd::kHeaderSize) Fail("the data size is not the file's");
  const rpd::Header& header = reader->header();
  const std::size_t frameBytes =
      (rpd::IsSixteenBit(header) ? 2u : 1u) * static_cast<std::size_t>(rpd::Channels(header));
  std::size_t values = 0;
  std::vector<short> samples;
  while (reader->Next(samples)) values += samples.size();
  if (reader->failed()) Fail("a read of a plain file failed");
  const std::size_t bytesPerValue = rpd::IsSixteenBit(header) ? 2 : 1;
  if (values != reader->dataBytes() / frameBytes * frameBytes / bytesPerValue) {
    Fail("streamed samples do not add up to the data's whole frames");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvant_fuzz::WriteInput("SOUND", korvant_fuzz::Text(data, size));
  const std::string path = (korvant_fuzz::Scratch() / "SOUND").string();
  CheckWav(path);
  CheckRpd(path, size);
  return 0;
}
