// The rpd tool as a user runs it, and the event sounds the build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_machine.h"
#include "tests/support/wav_files.h"

namespace {

namespace fs = std::filesystem;

using korvant_test::Outcome;
using korvant_test::ReadFile;
using korvant_test::ReadWav;
using korvant_test::Wav;

// Writes `wav` with 8-bit or 16-bit samples.
void MakeWav(const fs::path& path, const Wav& wav, bool sixteenBit) {
  // ASSERT_TRUE returns from this helper alone. After a failed write the failure is on record, but
  // the calling test still goes on to its next line.
  ASSERT_TRUE(korvant_test::WriteWav(path, wav, sixteenBit)) << path;
}

// Samples that 8 bits hold exactly (multiples of 256), or any 16-bit ones.
std::vector<short> Ramp(std::size_t count, bool sixteenBit) {
  std::vector<short> samples;
  for (std::size_t i = 0; i < count; ++i) {
    // The step of 7919 is odd, so the 16-bit values do not repeat within 65536 samples. Sample 0
    // is -32768 and sample 1 is 7919 - 32768 = -24849. For 8 bits the division truncates towards
    // zero: -24849 / 256 is -97, which gives -24832.
    const int value = static_cast<int>(i * 7919 % 65536) - 32768;
    samples.push_back(static_cast<short>(sixteenBit ? value : value / 256 * 256));
  }
  return samples;
}

class RpdTool : public ::testing::Test {
 protected:
  Outcome Run(const std::string& args) {
    // The arguments travel as one string, so a test can give any command line, an empty one
    // included. AFailedWriteKeepsTheOldOutput calls RunProgram directly instead, because it needs
    // the fourth argument.
    return korvant_test::RunProgram(fs::path(KORVANT_BIN_DIR) / "rpd", args, folder_.path());
  }
  fs::path At(const std::string& name) const { return folder_.path() / name; }

  // GoogleTest builds a new fixture object for each test, so names such as in.wav can be used
  // again without meeting another test's files.
  korvant_test::TempFolder folder_;
};

// Encodes a WAV file, checks the header and the first sample byte by byte, then decodes and
// compares with the start. The byte checks matter because a round trip alone would pass if encoder
// and decoder shared the same mistake.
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
  // The header rates follow from the table: 8-bit stereo at 11025 Hz stores 11025 * 2 = 22050, and
  // 16-bit stereo at 22050 Hz stores 22050 / 2 = 11025.
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.channels) + " channels, " + std::to_string(c.rate) +
                             " Hz, " + (c.sixteenBit ? "16" : "8") + "-bit";
    // The 1000 samples are counted over both channels, so a stereo case has 500 frames. The data
    // is then 1000 bytes at 8 bits and 2000 at 16.
    const Wav wav{c.channels, c.rate, Ramp(1000, c.sixteenBit)};
    MakeWav(At("in.wav"), wav, c.sixteenBit);
    const Outcome encoded = Run(std::string("encode ") + (c.sixteenBit ? "--16 " : "") +
                                At("in.wav").string() + " " + At("out.rpd").string());
    ASSERT_EQ(encoded.status, 0) << what << ": " << encoded.err;

    const std::string rpd = ReadFile(At("out.rpd"));
    // This has to be an ASSERT: the checks below index as far as byte 48, which a shorter file
    // would not have.
    ASSERT_EQ(rpd.size(), 47 + wav.samples.size() * (c.sixteenBit ? 2 : 1)) << what;
    EXPECT_EQ(static_cast<std::uint8_t>(rpd[5]), c.command) << what;
    EXPECT_EQ(rpd[6], c.stereo) << what;
    // The rate is stored low byte first, so 22050 (0x5622) is 0x22 and then 0x56. Without the
    // casts a plain char may be signed, and a byte of 0x80 or more would turn negative and spoil
    // the OR.
    EXPECT_EQ(static_cast<std::uint8_t>(rpd[7]) | static_cast<std::uint8_t>(rpd[8]) << 8,
              c.headerRate)
        << what;
    if (c.sixteenBit) {
      // Stereo as the card takes it, unsigned; mono signed.
      const auto word = static_cast<std::uint16_t>(static_cast<std::uint8_t>(rpd[47]) |
                                                   static_cast<std::uint8_t>(rpd[48]) << 8);
      // The first sample is -32768, or 0x8000. Mono keeps it as it is, while stereo flips the top
      // bit and stores 0. The outer cast drops the sign bits that promotion to int adds.
      EXPECT_EQ(word, static_cast<std::uint16_t>(wav.samples[0] ^ (c.stereo ? 0x8000 : 0))) << what;
    } else {
      // Samples of 8 bits are unsigned around 128: the first one, -32768, becomes -128 + 128 = 0.
      EXPECT_EQ(static_cast<std::uint8_t>(rpd[47]), wav.samples[0] / 256 + 128) << what;
    }

    const Outcome decoded = Run("decode " + At("out.rpd").string() + " " + At("back.wav").string());
    ASSERT_EQ(decoded.status, 0) << what << ": " << decoded.err;
    const Wav back = ReadWav(At("back.wav"));
    EXPECT_EQ(back.channels, c.channels) << what;
    EXPECT_EQ(back.rate, c.rate) << what;
    // An exact match is possible at 8 bits only because Ramp made multiples of 256, which lose
    // nothing when the low byte is dropped.
    EXPECT_EQ(back.samples, wav.samples) << what;
  }
}

// Checks which rate is chosen, what the tool prints about it and what the header then holds. At 16
// bits the header has half the chosen rate, so 48000 Hz mono lowered to 45000 Hz gives 22500. At
// 8-bit stereo it has twice the rate, so 22050 Hz gives 44100.
TEST_F(RpdTool, RatesTheCardDoesNotPlayAreResampledWithALine) {
  struct Case {
    int channels, rate;
    std::string options;
    std::uint8_t command;
    std::uint16_t headerRate;
    // Most entries are just the start of the line. The one that ends in a newline also proves that
    // no reason in brackets follows when the requested rate could be used as given.
    std::string line;  // what the tool says it did; "" for nothing
  } cases[] = {
      {2, 44100, "", 0x14, 44100,
       "44100 Hz stereo resampled to 22050 Hz (the highest 8-bit stereo rate the card plays)"},
      {2, 44100, "--16", 0xB6, 22050, ""},
      {2, 44100, "--rate 11025", 0x14, 22050, "44100 Hz stereo resampled to 11025 Hz\n"},
      {1, 48000, "--16", 0xB6, 22500,
       "48000 Hz mono resampled to 45000 Hz (the highest 16-bit mono rate the card plays)"},
      {1, 2000, "", 0x14, 3907,
       "2000 Hz mono resampled to 3907 Hz (the lowest 8-bit mono rate the card plays)"},
      {1, 22050, "--rate 100", 0x14, 3907,
       "22050 Hz mono resampled to 3907 Hz (100 Hz raised to the lowest 8-bit mono rate"},
      {1, 11025, "--rate 11025", 0x14, 11025, ""},
  };
  for (const Case& c : cases) {
    const std::string what =
        std::to_string(c.channels) + " channels, " + std::to_string(c.rate) + " Hz " + c.options;
    // 0.3 s of sound.
    MakeWav(At("in.wav"), {c.channels, c.rate, Ramp(c.rate * c.channels * 3 / 10, true)}, true);
    const Outcome run =
        Run("encode " + c.options + " " + At("in.wav").string() + " " + At("o.rpd").string());
    ASSERT_EQ(run.status, 0) << what << ": " << run.err;
    if (c.line.empty()) {
      EXPECT_EQ(run.out, "") << what;
    } else {
      // Searching backwards from position 0 can match only at the start, so this is a starts-with
      // test. The newline count below then rules out a second line.
      EXPECT_EQ(run.out.rfind("rpd: " + At("in.wav").string() + ": " + c.line, 0), 0u)
          << what << ": " << run.out;
      EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << what << ": " << run.out;
    }
    const std::string rpd = ReadFile(At("o.rpd"));
    ASSERT_GT(rpd.size(), 47u) << what;
    EXPECT_EQ(static_cast<std::uint8_t>(rpd[5]), c.command) << what;
    EXPECT_EQ(rpd[6], c.channels == 2 ? 1 : 0) << what;
    const int headerRate = static_cast<std::uint8_t>(rpd[7]) | static_cast<std::uint8_t>(rpd[8])
                                                                   << 8;
    EXPECT_EQ(headerRate, c.headerRate) << what;
    // The sound lasts as long as the WAV file's, give or take the converter's edges.
    const Outcome info = Run("info " + At("o.rpd").string());
    // The text matches durations printed from 0.300 to 0.309 s, which leaves room for a few extra
    // samples but none for a shorter sound.
    EXPECT_NE(info.out.find(", 0.30"), std::string::npos) << what << ": " << info.out;
  }
}

TEST_F(RpdTool, InfoTellsWhatTheHeaderSays) {
  // 2205 frames of two samples make 4410 bytes at 8 bits. At 11025 frames a second they last 0.200
  // s, and the header rate is 11025 * 2 = 22050.
  MakeWav(At("in.wav"), {2, 11025, Ramp(2205 * 2, false)}, false);
  ASSERT_EQ(Run("encode " + At("in.wav").string() + " " + At("s.rpd").string()).status, 0);
  const Outcome info = Run("info " + At("s.rpd").string());
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.out,
            "play command: 0x14 (8-bit samples)\n"
            "channels:     stereo\n"
            "sample rate:  22050 (11025 frames a second)\n"
            "sound data:   4410 bytes, 0.200 s\n");
}

// A file larger than memory allows to hold: only its header is read for info, and
// decode streams the data.
TEST_F(RpdTool, InfoAndDecodeDoNotHoldTheWholeFile) {
  // Bytes 7 and 8 hold 0x2B11, which is 11025, low byte first. The elements not listed are set to
  // zero by the language.
  const std::uint8_t header[47] = {0, 0, 0, 0, 0, 0x14, 0, 0x11, 0x2B};  // 8-bit mono 11025
  {
    std::ofstream out(At("big.rpd"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  fs::resize_file(At("big.rpd"), 47 + (std::uint64_t{6} << 30));  // sparse: 6 GiB of zeros
  const Outcome info = Run("info " + At("big.rpd").string());
  ASSERT_EQ(info.status, 0) << info.err;
  // 6 * 2^30 bytes do not fit in 32 bits, so a size kept in a 32-bit number would print something
  // else here. At one byte a sample, 6442450944 / 11025 is 584349.292 s.
  EXPECT_NE(info.out.find("sound data:   6442450944 bytes, 584349.292 s"), std::string::npos)
      << info.out;

  // The file is cut to 64 MiB before decoding, because the decoded sound is really written and
  // then read back into memory by ReadWav. One 8-bit mono byte must give one sample.
  fs::resize_file(At("big.rpd"), 47 + (std::uint64_t{64} << 20));
  const Outcome decode = Run("decode " + At("big.rpd").string() + " " + At("big.wav").string());
  ASSERT_EQ(decode.status, 0) << decode.err;
  EXPECT_EQ(ReadWav(At("big.wav")).samples.size(), std::size_t{64} << 20);
}

TEST_F(RpdTool, BadInputIsOneLineAndStatusTwo) {
  MakeWav(At("three.wav"), {3, 22050, Ramp(300, false)}, false);
  MakeWav(At("empty.wav"), {1, 22050, {}}, true);
  MakeWav(At("in.wav"), {1, 22050, Ramp(300, false)}, false);
  const std::string wavBefore = ReadFile(At("in.wav"));
  fs::create_directory(At("folder.wav"));
  folder_.Write("text.wav", "not a sound at all");
  // The explicit length of 9 is needed because the text starts with a zero byte and would
  // otherwise end there. With the 41 bytes added the file has 50: a whole header and 3 bytes of
  // data.
  folder_.Write("in.rpd", std::string("\0\0\0\0\0\x14\0\x22\x56", 9) + std::string(41, 'x'));
  // One byte less than the header needs, the nearest length that must be refused.
  folder_.Write("short.rpd", std::string(46, '\0'));
  // The "./in.wav" case names the input in another spelling, so comparing the raw path text would
  // not find it. In the case of --rate without a number, the input path lands where the rate
  // belongs, hence the usage message.
  struct Case {
    std::string args, message;
  } cases[] = {
      {"encode " + At("none.wav").string() + " " + At("o.rpd").string(), "none.wav"},
      {"encode " + At("text.wav").string() + " " + At("o.rpd").string(), "text.wav"},
      {"encode " + At("three.wav").string() + " " + At("o.rpd").string(), "3 channels"},
      {"encode " + At("empty.wav").string() + " " + At("o.rpd").string(), "no samples"},
      {"encode " + At("folder.wav").string() + " " + At("o.rpd").string(), "is a folder"},
      {"encode " + At("in.wav").string() + " " + At("in.wav").string(), "is the input file"},
      {"encode --16 " + At("in.wav").string() + " " + At("./in.wav").string(), "is the input"},
      {"decode " + At("in.rpd").string() + " " + At("in.rpd").string(), "is the input file"},
      {"decode " + At("folder.wav").string() + " " + At("o.wav").string(), "is a folder"},
      {"info " + At("folder.wav").string(), "is a folder"},
      {"encode --rate 0 " + At("in.wav").string() + " " + At("o.rpd").string(), "usage"},
      {"encode --rate " + At("in.wav").string() + " " + At("o.rpd").string(), "usage"},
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
  // Checked once after the loop, since no case is expected to create these files and one left by
  // any case would still be here.
  EXPECT_FALSE(fs::exists(At("o.rpd"))) << "nothing is written for bad input";
  EXPECT_FALSE(fs::exists(At("o.wav"))) << "nothing is written for bad input";
  EXPECT_EQ(ReadFile(At("in.wav")), wavBefore) << "the input is left as it was";
  EXPECT_EQ(ReadFile(At("in.rpd")).size(), 50u) << "the input is left as it was";
}

// A write that fails part-way (a file-size limit stands in for a full disk) leaves an
// old output whole and no temporary beside it; a device is never written over.
TEST_F(RpdTool, AFailedWriteKeepsTheOldOutput) {
  // 20000 samples of 8 bits make an .rpd file of 20047 bytes, well above the size limit set below.
  // The encoding that follows runs without the limit, so the decode case starts from a whole file.
  MakeWav(At("in.wav"), {1, 22050, Ramp(20000, false)}, false);
  ASSERT_EQ(Run("encode " + At("in.wav").string() + " " + At("in.rpd").string()).status, 0);
  folder_.Write("old.rpd", "old");
  folder_.Write("old.wav", "old");
  // Going over the file-size limit normally kills the process with SIGXFSZ. With the signal
  // ignored the write returns an error instead, and the tool can report it and tidy up.
  const std::string limited = "trap '' XFSZ; ulimit -f 4;";
  struct Case {
    std::string args, env;
  } cases[] = {
      {"encode " + At("in.wav").string() + " " + At("old.rpd").string(), limited},
      {"decode " + At("in.rpd").string() + " " + At("old.wav").string(), limited},
      {"encode " + At("in.wav").string() + " /dev/full", ""},
  };
  for (const Case& c : cases) {
    const Outcome run =
        korvant_test::RunProgram(fs::path(KORVANT_BIN_DIR) / "rpd", c.args, folder_.path(), c.env);
    // A failed write ends with status 1, while bad input or usage ends with 2.
    EXPECT_EQ(run.status, 1) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << c.args << ": " << run.err;
  }
  EXPECT_EQ(ReadFile(At("old.rpd")), "old");
  EXPECT_EQ(ReadFile(At("old.wav")), "old");
  // Had the output been put in place by a rename, the device node would now be a regular file.
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

TEST(EventSoundFiles, TheBuildMakesEveryOneAsShortMonoSound) {
  // The data folder is found beside the program folder. KORVANT_BIN_DIR must not end in a slash,
  // or parent_path would only strip the slash and stay in the same folder.
  const fs::path data = fs::path(KORVANT_BIN_DIR).parent_path() / "share" / "korvant";
  for (const char* name : {"open.rpd", "close.rpd", "start.rpd", "shutdown.rpd", "help.rpd",
                           "optim.rpd", "sound.rpd"}) {
    const std::string bytes = ReadFile(data / name);
    ASSERT_GT(bytes.size(), 47u + 1000) << name;
    EXPECT_EQ(bytes[5], 0x14) << name << ": plain 8-bit samples";
    EXPECT_EQ(bytes[6], 0) << name << ": mono";
    const int rate = static_cast<std::uint8_t>(bytes[7]) | static_cast<std::uint8_t>(bytes[8]) << 8;
    EXPECT_TRUE(rate == 11025 || rate == 22050) << name << ": " << rate;
    // In 8-bit mono one byte is one sample, so 2 * rate bytes are two seconds: 22050 bytes at
    // 11025 Hz.
    EXPECT_LT(bytes.size() - 47, static_cast<std::size_t>(2 * rate)) << name << ": under 2 s";
    int loudest = 0;
    for (std::size_t i = 47; i < bytes.size(); ++i) {
      // Silence is 128, so the distance from it is the loudness. A peak above 40 means that some
      // sample lies below 88 or above 168.
      loudest = std::max(loudest, std::abs(static_cast<std::uint8_t>(bytes[i]) - 128));
    }
    EXPECT_GT(loudest, 40) << name << ": it can be heard";
  }
}

}  // namespace
