// The rpd tool as a user runs it, and the event sounds the build makes.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

using korvant_test::Outcome;
using korvant_test::ReadFile;

struct Wav {
  int channels = 1, rate = 0;
  std::vector<short> samples;  // interleaved
};

// Writes `wav` with 8-bit or 16-bit samples.
void WriteWav(const fs::path& path, const Wav& wav, bool sixteenBit) {
  SF_INFO info{};
  info.channels = wav.channels;
  info.samplerate = wav.rate;
  info.format = SF_FORMAT_WAV | (sixteenBit ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_U8);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  sf_writef_short(file, wav.samples.data(),
                  static_cast<sf_count_t>(wav.samples.size()) / wav.channels);
  sf_close(file);
}

Wav ReadWav(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  Wav wav{info.channels, info.samplerate, {}};
  wav.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_short(file, wav.samples.data(), info.frames);
  sf_close(file);
  return wav;
}

// Samples that 8 bits hold exactly (multiples of 256), or any 16-bit ones.
std::vector<short> Ramp(std::size_t count, bool sixteenBit) {
  std::vector<short> samples;
  for (std::size_t i = 0; i < count; ++i) {
    const int value = static_cast<int>(i * 7919 % 65536) - 32768;
    samples.push_back(static_cast<short>(sixteenBit ? value : value / 256 * 256));
  }
  return samples;
}

class RpdTool : public ::testing::Test {
 protected:
  Outcome Run(const std::string& args) {
    return korvant_test::RunProgram(fs::path(KORVANT_BIN_DIR) / "rpd", args, folder_.path());
  }
  fs::path At(const std::string& name) const { return folder_.path() / name; }

  korvant_test::TempFolder folder_;
};

TEST_F(RpdTool, WavFilesBecomeRpdFilesAndBack) {
  struct Case {
    int channels, rate;
    bool sixteenBit;
    std::uint8_t command, stereo;
    std::uint16_t headerRate;  // 8-bit: samples of both channels; 16-bit: half the rate
  } cases[] = {
      {1, 22050, false, 0x14, 0, 22050},
      {2, 11025, false, 0x14, 1, 22050},
      {1, 44100, true, 0xB6, 0, 22050},
      {2, 22050, true, 0xB6, 1, 11025},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.channels) + " channels, " + std::to_string(c.rate) +
                             " Hz, " + (c.sixteenBit ? "16" : "8") + "-bit";
    const Wav wav{c.channels, c.rate, Ramp(1000, c.sixteenBit)};
    WriteWav(At("in.wav"), wav, c.sixteenBit);
    const Outcome encoded = Run(std::string("encode ") + (c.sixteenBit ? "--16 " : "") +
                                At("in.wav").string() + " " + At("out.rpd").string());
    ASSERT_EQ(encoded.status, 0) << what << ": " << encoded.err;

    const std::string rpd = ReadFile(At("out.rpd"));
    ASSERT_EQ(rpd.size(), 47 + wav.samples.size() * (c.sixteenBit ? 2 : 1)) << what;
    EXPECT_EQ(static_cast<std::uint8_t>(rpd[5]), c.command) << what;
    EXPECT_EQ(rpd[6], c.stereo) << what;
    EXPECT_EQ(static_cast<std::uint8_t>(rpd[7]) | static_cast<std::uint8_t>(rpd[8]) << 8,
              c.headerRate)
        << what;
    if (c.sixteenBit) {
      // Stereo as the card takes it, unsigned; mono signed.
      const auto word = static_cast<std::uint16_t>(static_cast<std::uint8_t>(rpd[47]) |
                                                   static_cast<std::uint8_t>(rpd[48]) << 8);
      EXPECT_EQ(word, static_cast<std::uint16_t>(wav.samples[0] ^ (c.stereo ? 0x8000 : 0))) << what;
    } else {
      EXPECT_EQ(static_cast<std::uint8_t>(rpd[47]), wav.samples[0] / 256 + 128) << what;
    }

    const Outcome decoded = Run("decode " + At("out.rpd").string() + " " + At("back.wav").string());
    ASSERT_EQ(decoded.status, 0) << what << ": " << decoded.err;
    const Wav back = ReadWav(At("back.wav"));
    EXPECT_EQ(back.channels, c.channels) << what;
    EXPECT_EQ(back.rate, c.rate) << what;
    EXPECT_EQ(back.samples, wav.samples) << what;
  }
}

TEST_F(RpdTool, InfoTellsWhatTheHeaderSays) {
  WriteWav(At("in.wav"), {2, 11025, Ramp(2205 * 2, false)}, false);
  ASSERT_EQ(Run("encode " + At("in.wav").string() + " " + At("s.rpd").string()).status, 0);
  const Outcome info = Run("info " + At("s.rpd").string());
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.out,
            "play command: 0x14 (8-bit samples)\n"
            "channels:     stereo\n"
            "sample rate:  22050 (11025 frames a second)\n"
            "sound data:   4410 bytes, 0.200 s\n");
}

TEST_F(RpdTool, BadInputIsOneLineAndStatusTwo) {
  WriteWav(At("three.wav"), {3, 22050, Ramp(300, false)}, false);
  WriteWav(At("fast.wav"), {2, 44100, Ramp(200, false)}, false);
  folder_.Write("text.wav", "not a sound at all");
  folder_.Write("short.rpd", std::string(46, '\0'));
  struct Case {
    std::string args, message;
  } cases[] = {
      {"encode " + At("none.wav").string() + " " + At("o.rpd").string(), "none.wav"},
      {"encode " + At("text.wav").string() + " " + At("o.rpd").string(), "text.wav"},
      {"encode " + At("three.wav").string() + " " + At("o.rpd").string(), "3 channels"},
      {"encode " + At("fast.wav").string() + " " + At("o.rpd").string(), "44100 Hz stereo"},
      {"decode " + At("short.rpd").string() + " " + At("o.wav").string(), "47-byte header"},
      {"info " + At("short.rpd").string(), "47-byte header"},
      {"info " + At("none.rpd").string(), "none.rpd"},
      {"", "usage"},
      {"play x.rpd", "usage"},
      {"encode --8 a.wav b.rpd", "usage"},
  };
  for (const Case& c : cases) {
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.err.rfind("rpd: ", 0), 0u) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.args << ": " << run.err;
  }
  EXPECT_FALSE(fs::exists(At("o.rpd"))) << "nothing is written for bad input";
}

TEST(EventSoundFiles, TheBuildMakesEveryOneAsShortMonoSound) {
  const fs::path data = fs::path(KORVANT_BIN_DIR).parent_path() / "share" / "korvant";
  for (const char* name : {"open.rpd", "close.rpd", "start.rpd", "shutdown.rpd", "help.rpd",
                           "optim.rpd", "sound.rpd"}) {
    const std::string bytes = ReadFile(data / name);
    ASSERT_GT(bytes.size(), 47u + 1000) << name;
    EXPECT_EQ(bytes[5], 0x14) << name << ": plain 8-bit samples";
    EXPECT_EQ(bytes[6], 0) << name << ": mono";
    const int rate = static_cast<std::uint8_t>(bytes[7]) | static_cast<std::uint8_t>(bytes[8]) << 8;
    EXPECT_TRUE(rate == 11025 || rate == 22050) << name << ": " << rate;
    EXPECT_LT(bytes.size() - 47, static_cast<std::size_t>(2 * rate)) << name << ": under 2 s";
    int loudest = 0;
    for (std::size_t i = 47; i < bytes.size(); ++i) {
      loudest = std::max(loudest, std::abs(static_cast<std::uint8_t>(bytes[i]) - 128));
    }
    EXPECT_GT(loudest, 40) << name << ": it can be heard";
  }
}

}  // namespace
