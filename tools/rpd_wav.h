// WAV files read for the rpd tool, and sounds taken to another rate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/rpd_samples.h"

namespace rpd {

// The samples of the mono or stereo sound file at `path`; nullopt, with `error` saying
// why in a line, when it is not a regular file, not a sound file, has more than two
// channels or holds no samples.
std::optional<Samples> ReadWav(const std::string& path, std::string& error);

// `samples` resampled to `framesPerSecond`; nullopt, with `error` set, when the two
// rates are too far apart for the converter (more than 256 times).
std::optional<Samples> Resample(const Samples& samples, std::uint32_t framesPerSecond,
                                std::string& error);

}  // namespace rpd
