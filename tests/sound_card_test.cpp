/*
 * Drives the emulated sound card through its I/O ports, as a DOS program would: DSP bytes, mixer
 * registers, DMA transfers and interrupts. A playing test starts a machine, copies samples to DOS
 * memory, programs the DMA channel, sends the DSP command and lets virtual time run with Delay.
 * CardInterrupt notes the time of an interrupt in the global handler, which Start clears, and can
 * start the following block through handler.work. The tests compare those times, and the WAV file
 * read once Finish has stopped the machine, with values worked out in integers from the start time
 * and the length of a DMA unit.
 */
#include "platform/sound/sound_card.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/options.h"
#include "platform/machine/interrupts.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/dma_program.h"
#include "tests/support/test_pc.h"

namespace {

using korvant_test::ProgramDma;
using platform::In;
using platform::Out;
using platform::ThePc;

constexpr std::uint16_t kReset = 0x226, kReadData = 0x22A, kWrite = 0x22C, kReadStatus = 0x22E,
                        kAcknowledge16 = 0x22F, kMixerAddress = 0x224, kMixerData = 0x225;
constexpr std::uint8_t kTimeConstant = 211;  // 22050 Hz: a byte every 45 microseconds

using Frame = std::array<std::int16_t, 2>;

// Seconds a DMA unit lasts: num / den.
struct Pace {
  // A fraction stays exact where whole microseconds would not: a word at 22050 Hz lasts about
  // 45.35 of them, and the rounding would add up over a block. A unit is a byte on an 8-bit
  // channel and a word on channel 5.
  std::int64_t num, den;
};
constexpr Pace kPace8{256 - kTimeConstant, 1'000'000};

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return (a + b - 1) / b;
}
std::int64_t Us(std::uint64_t ms) {
  return static_cast<std::int64_t>(ms) * 1000;
}
// The millisecond (rounded up) at which `units` units that start `startUs` into the
// run end.
std::uint64_t EndMs(std::int64_t startUs, std::int64_t units, Pace pace) {
  // Both terms are scaled by pace.den before the single rounding, so nothing is lost on the way.
  // From 10000 microseconds, 1002 bytes of 45 end at 55090, which gives 56 ms.
  return static_cast<std::uint64_t>(
      CeilDiv(startUs * pace.den + units * pace.num * 1'000'000, pace.den * 1000));
}
// The first output frame at or after the end of `units` units from `startUs`.
std::size_t FrameAt(std::int64_t startUs, std::int64_t units, Pace pace) {
  // The same end time counted in 44100 Hz frames: 55090 microseconds is 2429.47 frames, so 2430.
  // With a den of one million the product fits 64 bits up to about 209 seconds of run time.
  return static_cast<std::size_t>(
      CeilDiv((startUs * pace.den + units * pace.num * 1'000'000) * 44100, pace.den * 1'000'000));
}

// What the card's interrupt handler saw and does.
struct HandlerState {
  std::vector<std::uint64_t> times;  // virtual time of each interrupt
  std::uint16_t acknowledgePort = kReadStatus;
  bool acknowledge = true;
  int irq = 7;
  void (*work)() = nullptr;  // starts the next block, as a player does
} handler;

void CardInterrupt() {
  handler.times.push_back(ThePc().host->Now());
  // Read before work() runs, because StartWideBlock changes handler.acknowledgePort for the block
  // it starts. With the new value, the 8-bit interrupt would be acknowledged at the 16-bit port.
  const std::uint16_t acknowledgePort = handler.acknowledgePort;  // of the block that ended
  if (handler.work) handler.work();
  if (handler.acknowledge) In(acknowledgePort);
  if (handler.irq >= 8) Out(0xA0, 0x20);
  Out(0x20, 0x20);
}

// A failed ASSERT returns from this helper alone, so the calling test goes on with the failure
// recorded. Bit 7 of the write port is read before each byte, as a set bit means the DSP is busy.
void Dsp(std::initializer_list<int> bytes) {
  for (const int b : bytes) {
    ASSERT_EQ(In(kWrite) & 0x80, 0) << "ready for a byte";
    Out(kWrite, static_cast<std::uint8_t>(b));
  }
}

// The buffer's linear address.
std::uint32_t Buffer(const std::vector<std::uint8_t>& bytes) {
  const std::uint16_t segment =
      platform::AllocateDosMemory(static_cast<std::uint32_t>(bytes.size()));
  std::memcpy(platform::FarPointer(segment, 0), bytes.data(), bytes.size());
  return std::uint32_t{segment} << 4;
}

// The DMA channel is programmed first, because the last byte of the DSP command starts the
// transfer and the channel must have its address and count by then.
void Play8(std::uint32_t linear, std::uint32_t units, int channel = 1) {
  ProgramDma(channel, linear, units);
  // The DSP takes the length minus one, low byte first: 1002 units give 1001, or 3E9h, sent as
  // E9h, 03h. Units must be 1 to 65536; zero would wrap round to FFFFh.
  const std::uint32_t count = units - 1;
  Dsp({0x40, kTimeConstant, 0x14, static_cast<int>(count & 0xFF), static_cast<int>(count >> 8)});
}

// The length is in words, with both channels counted together for stereo. The rate goes high byte
// first, 22050 as 56h, 22h, whereas the count after it goes low byte first.
void Play16(std::uint32_t linear, std::uint32_t words, std::uint16_t rate, std::uint8_t mode) {
  ProgramDma(5, linear, words);
  const std::uint32_t count = words - 1;
  Dsp({0x41, rate >> 8, rate & 0xFF, 0xB2, mode, static_cast<int>(count & 0xFF),
       static_cast<int>(count >> 8)});
}

// 8-bit samples that are never silence and never repeat their neighbour.
std::vector<std::uint8_t> Samples8(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // The values run from 81h to E4h and start again, so they fit a byte and miss the silent 80h.
  // Heard() drops silence and merges equal neighbours, so it needs such data to give one frame per
  // sample.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(0x81 + i % 100);
  return bytes;
}
std::int16_t Wide(std::uint8_t sample) {
  return static_cast<std::int16_t>((sample - 128) * 256);
}

struct Wav {
  int rate = 0, channels = 0;
  std::vector<Frame> frames;
};
Wav ReadWav(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    throw std::runtime_error(std::string("cannot read the WAV file: ") + sf_strerror(nullptr));
  Wav wav{info.samplerate, info.channels,
          std::vector<Frame>(static_cast<std::size_t>(info.frames))};
  // libsndfile writes info.channels values per frame and a Frame holds two, so a file of another
  // layout is not read and its frames stay zero.
  if (info.channels == 2 && !wav.frames.empty()) {
    sf_readf_short(file, wav.frames.front().data(), info.frames);
  }
  sf_close(file);
  return wav;
}
bool Silent(const Frame& f) {
  return f[0] == 0 && f[1] == 0;
}
// The frames that sound, each run of equal frames once: what the card played, in order.
std::vector<Frame> Heard(const Wav& wav) {
  std::vector<Frame> heard;
  for (const Frame& f : wav.frames) {
    // heard.back() outlasts a stretch of silence, so A, silence, A comes out as one A. The pause
    // test relies on this, since the unit cut by the pause sounds before and after it. Gaps do not
    // show here and need a check of their own.
    if (!Silent(f) && (heard.empty() || heard.back() != f)) heard.push_back(f);
  }
  return heard;
}
std::size_t FirstSounding(const Wav& wav) {
  std::size_t i = 0;
  while (i < wav.frames.size() && Silent(wav.frames[i])) ++i;
  return i;
}
std::size_t EndOfSound(const Wav& wav) {
  std::size_t end = wav.frames.size();
  while (end > 0 && Silent(wav.frames[end - 1])) --end;
  return end;
}

class SoundCard : public ::testing::Test {
 protected:
  // A machine whose card has its handler installed and its IRQ open, writing the WAV
  // file when `wav` is set.
  void Start(platform::PcConfig config = {}, bool wav = true) {
    if (wav) config.audioOut = WavPath().string();
    korvant_test::StartTestPc("wait 1000000\nkey a", config);
    // The state is global and outlives a test case, so earlier times and settings are cleared
    // here. A test that wants another acknowledge port or a work function must set it after Start.
    handler = {};
    handler.irq = config.soundIrq;
    platform::SetInterruptVector(platform::InterruptController::VectorOf(config.soundIrq),
                                 &CardInterrupt);
    Out(0x21, 0x00);
    Out(0xA1, 0x00);
  }
  std::filesystem::path WavPath() const { return folder_.path() / "out.wav"; }
  Wav Finish() const {
    platform::StopPc();
    return ReadWav(WavPath());
  }
  static std::uint64_t Now() { return ThePc().host->Now(); }

  korvant_test::TempFolder folder_;
};

TEST_F(SoundCard, TheDspGivesItsVersionAndAnswersTheReset) {
  struct Case {
    std::uint16_t version;
    std::uint8_t major, minor;
  } cases[] = {{0x040D, 4, 13}, {0x0302, 3, 2}};
  for (const Case& c : cases) {
    platform::PcConfig config;
    config.dspVersion = c.version;
    Start(config, false);
    Dsp({0xE1});  // asked before any reset, as a player starts
    EXPECT_EQ(In(kReadStatus) & 0x80, 0x80);
    EXPECT_EQ(In(kReadData), c.major);
    EXPECT_EQ(In(kReadData), c.minor);
    EXPECT_EQ(In(kReadStatus) & 0x80, 0) << "nothing more to read";

    // A zero without a one before it is no reset pulse, so it must not queue an answer.
    Out(kReset, 0);
    EXPECT_EQ(In(kReadStatus) & 0x80, 0) << "only the end of a reset answers";
    Out(kReset, 1);
    platform::Delay(10);
    Out(kReset, 0);
    platform::Delay(10);
    EXPECT_EQ(In(kReadStatus) & 0x80, 0x80);
    EXPECT_EQ(In(kReadData), platform::SoundCard::kResetAnswer);
    EXPECT_EQ(In(kReadStatus) & 0x80, 0);

    Dsp({0xE1});  // left unread: the reset clears it
    Out(kReset, 1);
    Out(kReset, 0);
    EXPECT_EQ(In(kReadData), platform::SoundCard::kResetAnswer);
  }
}

TEST_F(SoundCard, WithSoundOffNothingAnswersAtTheBase) {
  platform::PcConfig config;
  config.sound = false;
  Start(config, false);
  Out(kReset, 1);
  platform::Delay(10);
  Out(kReset, 0);
  platform::Delay(10);
  for (const std::uint16_t port : {kReadStatus, kReadData, kWrite, kAcknowledge16, kMixerData}) {
    EXPECT_EQ(In(port), 0xFF) << std::hex << port;
  }
}

TEST_F(SoundCard, TheDspVersionIsAHostOption) {
  // One major digit, a dot and two minor digits are taken, read as decimal numbers: 4.13 gives 4
  // and 0Dh. A single minor digit, two major digits, a letter and major 0 are refused.
  struct Case {
    const char* text;
    std::uint16_t version;  // 0: refused
  } cases[] = {{"4.13", 0x040D}, {"3.02", 0x0302}, {"4.5", 0},
               {"10.00", 0},     {"4.1x", 0},      {"0.99", 0}};
  for (const Case& c : cases) {
    const char* argv[] = {"demo", "--dsp-version", c.text};
    std::string error;
    const std::optional<platform::HostOptions> options = platform::ParseOptions(3, argv, error);
    if (c.version) {
      ASSERT_TRUE(options) << c.text << ": " << error;
      EXPECT_EQ(options->pc.dspVersion, c.version) << c.text;
    } else {
      EXPECT_FALSE(options) << c.text;
      EXPECT_NE(error.find("--dsp-version"), std::string::npos) << error;
    }
  }
  EXPECT_EQ(platform::PcConfig{}.dspVersion, 0x040D);
  EXPECT_NE(platform::OptionsHelp("demo", "").find("--dsp-version X.YY"), std::string::npos);
}

TEST_F(SoundCard, AnAudioFileThatCannotBeWrittenStopsTheStart) {
  platform::PcConfig config;
  config.audioOut = (folder_.path() / "missing" / "out.wav").string();
  EXPECT_THROW(korvant_test::StartTestPc("", config), std::runtime_error);
}

TEST_F(SoundCard, TheMixerKeepsItsRegistersUntilItsReset) {
  Start({}, false);
  // Both values differ from the ones after a mixer reset, FFh and 00h, so the reads further down
  // can tell a kept register from a reset one.
  for (const auto& [reg, value] : {std::pair{0x04, 0x3C}, std::pair{0x0E, 0x02}}) {
    Out(kMixerAddress, static_cast<std::uint8_t>(reg));
    Out(kMixerData, static_cast<std::uint8_t>(value));
  }
  Out(kMixerAddress, 0x04);
  EXPECT_EQ(In(kMixerAddress), 0x04);
  EXPECT_EQ(In(kMixerData), 0x3C);
  Out(kMixerAddress, 0x0E);
  EXPECT_EQ(In(kMixerData), 0x02);
  Out(kMixerAddress, 0x00);
  Out(kMixerData, 0);
  Out(kMixerAddress, 0x0E);
  EXPECT_EQ(In(kMixerData), 0x00) << "mono again";
  Out(kMixerAddress, 0x04);
  EXPECT_EQ(In(kMixerData), 0xFF) << "full voice volume";
}

// One 8-bit block, the way a player sends it, on the card's default settings and on
// a card on the slave controller; mono and stereo (the mixer's switch), at full and
// at a lower right volume.
TEST_F(SoundCard, An8BitBlockEndsAfterExactlyItsLengthWithItsSamplesInOrder) {
  struct Case {
    std::uint8_t irq, dma;
    bool stereo;
    std::uint8_t volume;
  } cases[] = {{7, 1, false, 0xFF}, {10, 3, true, 0xF7}};
  for (const Case& c : cases) {
    platform::PcConfig config;
    config.soundIrq = c.irq;
    config.soundDma8 = c.dma;
    Start(config);
    // Even, so that the stereo case has 501 whole pairs. A unit is one byte there too, so both
    // cases last 1002 * 45 = 45090 microseconds.
    constexpr std::uint32_t kUnits = 1002;
    const std::vector<std::uint8_t> samples = Samples8(kUnits);
    const std::uint32_t buffer = Buffer(samples);
    Out(kMixerAddress, 0x0E);
    Out(kMixerData, c.stereo ? 0x02 : 0x00);
    Out(kMixerAddress, 0x04);
    Out(kMixerData, c.volume);
    platform::Delay(10);
    const std::uint64_t start = Now();
    Dsp({0xD1});
    Play8(buffer, kUnits, c.dma);
    platform::Delay(200);
    EXPECT_EQ(handler.times, std::vector<std::uint64_t>{EndMs(Us(start), kUnits, kPace8)})
        << "IRQ " << int{c.irq};

    const Wav wav = Finish();
    EXPECT_EQ(wav.rate, 44100);
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.frames.size(), (start + 200) * 441 / 10) << "as long as the run";
    std::vector<Frame> expected;
    // The high nibble is the left volume and the low one the right, each out of 15. With F7h,
    // sample 82h becomes 512 on the left and 512 * 7 / 15 = 238 on the right.
    const int left = c.volume >> 4, right = c.volume & 0x0F;
    for (std::size_t i = 0; i < samples.size(); i += c.stereo ? 2 : 1) {
      const std::int16_t l = Wide(samples[i]), r = Wide(samples[c.stereo ? i + 1 : i]);
      expected.push_back(
          {static_cast<std::int16_t>(l * left / 15), static_cast<std::int16_t>(r * right / 15)});
    }
    // A byte lasts 45 microseconds and an output frame about 22.7, so no sample falls between two
    // frames and the whole list can be compared.
    EXPECT_EQ(Heard(wav), expected) << "IRQ " << int{c.irq};
    EXPECT_EQ(FirstSounding(wav), FrameAt(Us(start), 0, kPace8));
    EXPECT_EQ(EndOfSound(wav), FrameAt(Us(start), kUnits, kPace8));
  }
}

// The player's way: each handler starts the next block, which follows without a gap.
constexpr std::uint32_t kChainUnits = 100;
int blocksLeft = 0;
std::uint32_t chainBuffer = 0;

void StartNextBlock() {
  // Test and decrement are one step: from 3, the calls see 3, 2 and 1 and start a block, and the
  // fourth sees 0 and returns. With the block the test starts, that makes four interrupts.
  if (blocksLeft-- <= 0) return;
  chainBuffer += kChainUnits;
  Play8(chainBuffer, kChainUnits);
}

TEST_F(SoundCard, ABlockStartedByTheHandlerFollowsWithoutAGap) {
  Start();
  const std::vector<std::uint8_t> samples = Samples8(4 * kChainUnits);
  chainBuffer = Buffer(samples);
  blocksLeft = 3;
  handler.work = &StartNextBlock;
  platform::Delay(7);
  const std::uint64_t start = Now();
  Dsp({0xD1});
  Play8(chainBuffer, kChainUnits);
  platform::Delay(100);
  std::vector<std::uint64_t> expected;
  // The ends are counted from the first start, not from the previous interrupt. From 7 ms they
  // fall at 11.5, 16, 20.5 and 25 ms, so 12, 16, 21 and 25; blocks started at the rounded
  // interrupt times would give 12, 17, 22 and 27.
  for (int k = 1; k <= 4; ++k) expected.push_back(EndMs(Us(start), k * kChainUnits, kPace8));
  EXPECT_EQ(handler.times, expected) << "the ends do not drift";

  const Wav wav = Finish();
  std::vector<Frame> played;
  for (const std::uint8_t s : samples) played.push_back({Wide(s), Wide(s)});
  EXPECT_EQ(Heard(wav), played);
  const std::size_t first = FirstSounding(wav), end = EndOfSound(wav);
  EXPECT_EQ(end, FrameAt(Us(start), 4 * kChainUnits, kPace8));
  for (std::size_t i = first; i < end; ++i) ASSERT_FALSE(Silent(wav.frames[i])) << "frame " << i;
}

// A 16-bit block at a rate in hertz after an 8-bit one at a time constant: the card's
// clock changes and the second block still starts where the first ended.
std::uint32_t wideBuffer = 0;
void StartWideBlock() {
  if (blocksLeft-- <= 0) return;
  handler.acknowledgePort = kAcknowledge16;
  Play16(wideBuffer, kChainUnits, 22050, 0x10);
}

TEST_F(SoundCard, ABlockAtANewRateFollowsWithoutAGap) {
  Start();
  const std::vector<std::uint8_t> narrow = Samples8(kChainUnits), wide = Samples8(2 * kChainUnits);
  const std::uint32_t buffer = Buffer(narrow);
  wideBuffer = Buffer(wide);
  blocksLeft = 1;
  handler.work = &StartWideBlock;
  platform::Delay(7);
  const std::uint64_t start = Now();
  Dsp({0xD1});
  Play8(buffer, kChainUnits);
  platform::Delay(100);
  // Exact, because kPace8.num is in whole microseconds: 100 * 45 = 4500 after the start. From 7 ms
  // the first block ends at 11.5 ms, seen at 12, and the second 4.54 ms after 11.5, seen at 17.
  const std::int64_t firstEndUs = Us(start) + kChainUnits * kPace8.num;
  EXPECT_EQ(handler.times,
            (std::vector<std::uint64_t>{EndMs(Us(start), kChainUnits, kPace8),
                                        EndMs(firstEndUs, kChainUnits, {1, 22050})}));

  const Wav wav = Finish();
  std::vector<Frame> played;
  for (const std::uint8_t s : narrow) played.push_back({Wide(s), Wide(s)});
  for (std::size_t i = 0; i < kChainUnits; ++i) {
    const auto s = static_cast<std::int16_t>(wide[2 * i] | wide[2 * i + 1] << 8);
    played.push_back({s, s});
  }
  EXPECT_EQ(Heard(wav), played);
  for (std::size_t i = FirstSounding(wav); i < EndOfSound(wav); ++i) {
    ASSERT_FALSE(Silent(wav.frames[i])) << "frame " << i;
  }
}

TEST_F(SoundCard, TheIrqWaitsForTheAcknowledgeAndTheSpeakerOnlyMutes) {
  Start();
  const std::uint32_t buffer = Buffer(Samples8(200));
  handler.acknowledge = false;
  Play8(buffer, 200);  // the speaker is off after power-on
  platform::Delay(20);
  EXPECT_EQ(handler.times.size(), 1u);
  Play8(buffer, 200);
  platform::Delay(20);
  EXPECT_EQ(handler.times.size(), 1u) << "the line is still up";
  // This read lowers the line, so the end of the next block raises it anew and the controller sees
  // another interrupt.
  In(kReadStatus);
  const std::uint64_t start = Now();
  Play8(buffer, 200);
  platform::Delay(20);
  ASSERT_EQ(handler.times.size(), 2u);
  EXPECT_EQ(handler.times[1], EndMs(Us(start), 200, kPace8));
  const Wav wav = Finish();
  EXPECT_EQ(FirstSounding(wav), wav.frames.size()) << "all silence";
}

// Pausing and continuing: each width's own commands, and the 8-bit ones for a 16-bit
// transfer too (a player pauses every sound with D0h).
TEST_F(SoundCard, PauseAndContinueResumeWhereTheTransferStopped) {
  struct Case {
    bool sixteen;
    std::uint8_t pause, resume;
    Pace pace;
  } cases[] = {
      {false, 0xD0, 0xD4, kPace8}, {true, 0xD5, 0xD6, {1, 22050}}, {true, 0xD0, 0xD4, {1, 22050}}};
  for (const Case& c : cases) {
    Start();
    constexpr std::uint32_t kUnits = 2000;
    const std::vector<std::uint8_t> bytes = Samples8(c.sixteen ? 2 * kUnits : kUnits);
    const std::uint32_t buffer = Buffer(bytes);
    if (c.sixteen) handler.acknowledgePort = kAcknowledge16;
    platform::Delay(10);
    const std::uint64_t start = Now();
    Dsp({0xD1});
    if (c.sixteen) {
      Play16(buffer, kUnits, 22050, 0x10);
    } else {
      Play8(buffer, kUnits);
    }
    platform::Delay(30);
    const std::uint64_t pausedAt = Now();
    Dsp({c.pause});
    platform::Delay(100);
    EXPECT_TRUE(handler.times.empty());
    const std::uint64_t resumedAt = Now();
    Dsp({c.resume});
    platform::Delay(200);
    // The unit under way when the pause came plays again from its start.
    const auto played =
        static_cast<std::int64_t>((pausedAt - start) * c.pace.den / (1000 * c.pace.num));
    // After 30 ms at 45 microseconds a byte, 30 * 1000000 / 45000 = 666 whole units have played.
    // The other 1334 take 60.03 ms, so the interrupt comes 61 ms after the resume, however long
    // the pause was.
    EXPECT_EQ(handler.times,
              std::vector<std::uint64_t>{EndMs(Us(resumedAt), kUnits - played, c.pace)})
        << (c.sixteen ? "16-bit" : "8-bit");

    const Wav wav = Finish();
    std::vector<Frame> expected;
    for (std::size_t i = 0; i < kUnits; ++i) {
      const std::int16_t s = c.sixteen
                                 ? static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8)
                                 : Wide(bytes[i]);
      expected.push_back({s, s});
    }
    // The unit that plays again sounds on both sides of the pause and Heard() merges the two, so
    // the list still has one entry per unit.
    EXPECT_EQ(Heard(wav), expected) << "nothing lost, nothing twice";
    EXPECT_FALSE(Silent(wav.frames[FrameAt(Us(start), played, c.pace) - 1]));
    EXPECT_TRUE(Silent(wav.frames[(pausedAt + resumedAt) / 2 * 441 / 10])) << "quiet while paused";
  }
}

// 16-bit blocks through channel 5: signed mono and unsigned stereo, at a rate in hertz
// (frames a second), acknowledged at base+Fh.
TEST_F(SoundCard, A16BitBlockPlaysThroughItsChannelAtItsRate) {
  struct Case {
    std::uint8_t mode;
    bool stereo;
    std::uint16_t rate;
  } cases[] = {{0x10, false, 22050}, {0x20, true, 11025}};
  for (const Case& c : cases) {
    Start();
    handler.acknowledgePort = kAcknowledge16;
    constexpr std::uint32_t kWords = 1000;
    std::vector<std::uint8_t> bytes(2 * kWords);
    std::vector<std::uint16_t> words(kWords);
    for (std::size_t i = 0; i < kWords; ++i) {
      // A step of 0101h changes both bytes of the word. The values run from 1234h to D9FBh and hit
      // neither 0000h nor 8000h, which are silence in signed and unsigned data.
      words[i] = static_cast<std::uint16_t>(0x1234 + 0x0101 * (i % 200));
      bytes[2 * i] = static_cast<std::uint8_t>(words[i]);
      bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    const std::uint32_t buffer = Buffer(bytes);
    platform::Delay(3);
    const std::uint64_t start = Now();
    Dsp({0xD1});
    Play16(buffer, kWords, c.rate, c.mode);
    platform::Delay(300);
    // A stereo frame takes two words, so 11025 frames a second are 22050 words, the same pace as
    // the mono case.
    const Pace pace{1, std::int64_t{c.rate} * (c.stereo ? 2 : 1)};
    EXPECT_EQ(handler.times, std::vector<std::uint64_t>{EndMs(Us(start), kWords, pace)});
    // The handler acknowledged at base+Fh, so the next block interrupts again.
    Dsp({0xD3});
    const std::uint64_t again = Now();
    Play16(buffer, kWords, c.rate, c.mode);
    platform::Delay(300);
    EXPECT_EQ(handler.times, (std::vector<std::uint64_t>{EndMs(Us(start), kWords, pace),
                                                         EndMs(Us(again), kWords, pace)}));

    const Wav wav = Finish();
    std::vector<Frame> expected;
    const auto sample = [&](std::size_t i) {
      return static_cast<std::int16_t>(c.mode & 0x10 ? words[i] : words[i] ^ 0x8000);
    };
    for (std::size_t i = 0; i < kWords; i += c.stereo ? 2 : 1) {
      expected.push_back({sample(i), sample(c.stereo ? i + 1 : i)});
    }
    // The second block ran after D3h had turned the speaker off, so the sound in the file is the
    // first block's alone.
    EXPECT_EQ(Heard(wav), expected);
    EXPECT_EQ(EndOfSound(wav), FrameAt(Us(start), kWords, pace));
  }
}

TEST_F(SoundCard, AHighSpeedBlockTakesItsSizeFrom48hAndNoCommandsUntilItEnds) {
  platform::PcConfig config;
  config.dspVersion = 0x0302;
  Start(config);
  constexpr std::uint32_t kUnits = 3000;
  constexpr std::uint8_t kFast = 234;  // 44100 Hz: a byte every 22 microseconds
  const std::vector<std::uint8_t> samples = Samples8(kUnits);
  const std::uint32_t buffer = Buffer(samples);
  platform::Delay(5);
  const std::uint64_t start = Now();
  Dsp({0xD1});
  ProgramDma(1, buffer, kUnits);
  Dsp({0x40, kFast, 0x48, (kUnits - 1) & 0xFF, (kUnits - 1) >> 8, 0x91});
  platform::Delay(20);
  Dsp({0xD0, 0xE1});  // neither pauses nor answers
  EXPECT_EQ(In(kReadStatus) & 0x80, 0);
  platform::Delay(100);
  const Pace fast{256 - kFast, 1'000'000};
  EXPECT_EQ(handler.times, std::vector<std::uint64_t>{EndMs(Us(start), kUnits, fast)});
  Dsp({0xE1});
  EXPECT_EQ(In(kReadData), 3) << "after the block the DSP listens again";
  EXPECT_EQ(In(kReadData), 2);

  // A reset is the only way out of a high-speed block: it ends without an interrupt.
  ProgramDma(1, Buffer(std::vector<std::uint8_t>(kUnits, 0x80)), kUnits);
  // The buffer holds 80h, which is silence, so the part played before the reset does not move the
  // end of sound checked further down.
  Dsp({0x48, (kUnits - 1) & 0xFF, (kUnits - 1) >> 8, 0x91});
  platform::Delay(20);
  Out(kReset, 1);
  Out(kReset, 0);
  platform::Delay(100);
  EXPECT_EQ(handler.times.size(), 1u);
  EXPECT_EQ(In(kReadData), platform::SoundCard::kResetAnswer);

  // Faster than the output: each output frame has the sample playing at its time.
  const Wav wav = Finish();
  const std::size_t first = FrameAt(Us(start), 0, fast), end = FrameAt(Us(start), kUnits, fast);
  EXPECT_EQ(FirstSounding(wav), first);
  EXPECT_EQ(EndOfSound(wav), end);
  const std::int64_t startUs = Us(start);
  for (std::size_t j = first; j < end; ++j) {
    // The time since the start divided by the length of a byte. With a start at 5 ms, frame 236
    // gives 15 and frame 237 gives 17: byte 16 lies wholly between two output frames, so a
    // comparison through Heard() would not work here.
    const std::int64_t unit =
        (static_cast<std::int64_t>(j) * 1'000'000 - startUs * 44100) / (fast.num * 44100);
    const std::int16_t s = Wide(samples[static_cast<std::size_t>(unit)]);
    ASSERT_EQ(wav.frames[j], (Frame{s, s})) << "frame " << j;
  }
}

}  // namespace
