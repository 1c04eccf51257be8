// WAV files that tests write as input and read back as output.
#pragma once

#include <filesystem>
#include <vector>

namespace korvant_test {

struct Wav {
  int channels = 1, rate = 0;
  std::vector<short> samples;  // interleaved
};

// Writes `wav` with 8-bit or 16-bit samples; false when it cannot.
bool WriteWav(const std::filesystem::path& path, const Wav& wav, bool sixteenBit);

// The file's sound; no channels and no samples when it cannot be read.
Wav ReadWav(const std::filesystem::path& path);

}  // namespace korvant_test
