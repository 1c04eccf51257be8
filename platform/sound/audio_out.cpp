/*
 * Turns levels held over time into 44100 Hz stereo frames and passes them to the sinks. Hold
 * extends the run from frames_ to a given moment and gathers samples in pending_; Flush hands
 * these to each sink and empties the buffer. DeviceMs works back from frames_ to what has been
 * played. Finish flushes before it closes the file, so the tail is written.
 */
#include "platform/sound/audio_out.h"

#ifndef __EMSCRIPTEN__
#include <sndfile.h>
#endif

#include <algorithm>

namespace platform {
namespace {

#ifndef __EMSCRIPTEN__
class WavFile final : public AudioSink {
 public:
  explicit WavFile(SNDFILE* file) : file_(file) {}
  ~WavFile() override { sf_close(file_); }
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  void Write(std::span<const std::int16_t> frames) override {
    sf_writef_short(file_, frames.data(), static_cast<sf_count_t>(frames.size() / 2));
  }

 private:
  SNDFILE* file_;
};
#endif

// Long stretches of silence go out in pieces of this many samples.
constexpr std::size_t kChunkSamples = 2 * 8192;

}  // namespace

AudioOut::AudioOut() = default;
AudioOut::~AudioOut() = default;

bool AudioOut::OpenFile(const std::string& path, std::string& error) {
#ifdef __EMSCRIPTEN__
  // The web build has no libsndfile.
  error = "cannot write " + path + ": this build writes no WAV files";
  return false;
#else
  SF_INFO info{};
  info.samplerate = static_cast<int>(kRate);
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    error = "cannot write " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  file_ = std::make_unique<WavFile>(file);
  sinks_.push_back(file_.get());
  return true;
#endif
}

void AudioOut::AddSink(AudioSink* sink) {
  sinks_.push_back(sink);
}

std::uint32_t AudioOut::LeadMs() const {
  std::uint32_t lead = 0;
  for (const AudioSink* sink : sinks_) lead = std::max(lead, sink->LeadMs());
  return lead;
}

std::optional<std::uint64_t> AudioOut::DeviceMs() const {
  for (const AudioSink* sink : sinks_) {
    if (const std::optional<std::int64_t> unplayed = sink->Unplayed()) {
      // Frames still in pending_ are counted in frames_ but not in Unplayed: 44100 produced, 4410
      // held and 17640 unplayed give 22050, or 500 ms.
      const auto held = static_cast<std::int64_t>(pending_.size() / 2);
      return static_cast<std::uint64_t>((frames_ - held - *unplayed) * 1000 / kRate);
    }
  }
  return std::nullopt;
}

void AudioOut::Hold(std::int16_t left, std::int16_t right, std::int64_t ticks,
                    std::int64_t ticksPerSecond) {
  // Rounded up to a whole frame: 1 ms is 44.1 frames, so end is 45.
  const std::int64_t end = (ticks * kRate + ticksPerSecond - 1) / ticksPerSecond;
  // Without sinks only the position moves on, never back, so a sink added later starts at the
  // right time.
  if (sinks_.empty()) {
    frames_ = std::max(frames_, end);
    return;
  }
  for (; frames_ < end; ++frames_) {
    pending_.push_back(left);
    pending_.push_back(right);
    if (pending_.size() >= kChunkSamples) Flush();
  }
}

void AudioOut::Flush() {
  if (pending_.empty()) return;
  for (AudioSink* sink : sinks_) sink->Write(pending_);
  pending_.clear();
}

void AudioOut::Finish(std::uint64_t ms) {
  Hold(0, 0, static_cast<std::int64_t>(ms), 1000);
  Flush();
  // Taken off the list before the reset, which would leave a dangling pointer there.
  std::erase(sinks_, file_.get());
  file_.reset();
}

}  // namespace platform
