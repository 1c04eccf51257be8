// Where the sound card's output goes: 44100 Hz 16-bit stereo, one frame for every
// 1/44100 s of the card's time from the start of the run, silence where nothing
// plays. The --audio-out WAV file takes it, and in the window the audio device.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Frames in order, left then right.
  virtual void Write(std::span<const std::int16_t> frames) = 0;
  // How far ahead of what this sink plays the card has to run to keep it fed.
  virtual std::uint32_t LeadMs() const { return 0; }
  // Frames handed over and not yet played; nothing for a sink that keeps no time of
  // its own (a file).
  virtual std::optional<std::int64_t> Unplayed() const { return std::nullopt; }
};

class AudioOut {
 public:
  static constexpr std::int64_t kRate = 44100;

  AudioOut();
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Starts the WAV file; false with `error` when it cannot be written.
  bool OpenFile(const std::string& path, std::string& error);
  // Adds a sink owned by someone else (the window's audio device); it must outlive
  // this object.
  void AddSink(AudioSink* sink);
  std::uint32_t LeadMs() const;
  // Where the audio device has got in playing, in milliseconds from the start of the
  // run; nothing without a device.
  std::optional<std::uint64_t> DeviceMs() const;

  // The output holds (left, right) from where it stands up to `ticks` /
  // `ticksPerSecond` seconds: the card's digital-to-analogue converter keeps its
  // last value until the next one comes.
  void Hold(std::int16_t left, std::int16_t right, std::int64_t ticks, std::int64_t ticksPerSecond);
  // Hands what was held so far to the sinks.
  void Flush();
  // Silence up to `ms`, everything handed over, the file closed.
  void Finish(std::uint64_t ms);

 private:
  std::unique_ptr<AudioSink> file_;
  std::vector<AudioSink*> sinks_;
  std::int64_t frames_ = 0;  // frames produced since the start of the run
  std::vector<std::int16_t> pending_;
};

}  // namespace platform
