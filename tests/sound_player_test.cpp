/*
 * Checks the sound player mainly by the port accesses and blocks it gives a fake card, and at the
 * end by the WAV file of the emulated card. A typical test starts a PC, attaches a FakeSoundCard
 * of the wanted DSP version, calls Init and plays a generated file from drive D:. EndBlock and
 * PlayToEnd then act for the card, ending blocks so that the player goes on to the next one. The
 * bytes the card was given are compared with HeardOf, which leaves out what the player skips. The
 * player keeps its state in the global soundPlayer, so Init must come before Play.
 */
#include "toolkit/sound/sound_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/dos/dos_paths.h"
#include "platform/machine/interrupts.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/fake_sound_card.h"
#include "tests/support/test_machine.h"
#include "tests/support/wav_files.h"

namespace {

using korvant::soundPlayer;
using korvant_test::FakeSoundCard;
using korvant_test::HeardOf;
using korvant_test::Pattern;
using korvant_test::RpdFile;
using Access = FakeSoundCard::Access;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kPlay8 = 0x14, kSixteenBit = 0xB6;
constexpr std::uint8_t kSpeakerOn = 0xD1, kSpeakerOff = 0xD3;

std::uint8_t Low(unsigned value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t High(unsigned value) {
  return static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

// The DSP bytes of the first block: from the speaker's start to the next block.
Bytes FirstCommand(const FakeSoundCard& card, std::size_t length) {
  const Bytes dsp = card.Dsp();
  const auto on = std::find(dsp.begin(), dsp.end(), kSpeakerOn);
  // One byte more than length is needed, for the speaker command itself. The test also covers a
  // missing speaker command, where the distance is 0; the empty result then fails the caller's
  // comparison instead of reading past the end.
  if (dsp.end() - on <= static_cast<std::ptrdiff_t>(length)) return {};
  return {on + 1, on + 1 + static_cast<std::ptrdiff_t>(length)};
}

class Player : public ::testing::Test {
 protected:
  void SetUp() override { Start(4, 13); }
  void TearDown() override { platform::StopPc(); }

  // A fresh PC whose card's DSP has the version major.minor, D: the test's folder.
  void Start(std::uint8_t major, std::uint8_t minor, platform::PcConfig config = {}) {
    config.drives['D'] = folder_.path().string();
    korvant_test::StartMachine("", config);
    card_ = std::make_unique<FakeSoundCard>(major, minor);
    card_->Attach();
    platform::ChangeDirectory("D:\\");
  }
  bool Init(std::uint8_t irq = 7, std::uint8_t dma8 = 1, std::uint8_t dma16 = 5) {
    return korvant::InitSoundCard(2, irq, dma8, dma16);
  }
  void Play(const std::string& bytes, const char* name = "sound.rpd") {
    // The bare name is enough for the player, because Start has made D:, which is this folder, the
    // current drive and directory.
    folder_.Write(name, bytes);
    korvant::PlaySoundFile(name);
  }
  FakeSoundCard& card() { return *card_; }

  korvant_test::TempFolder folder_;
  std::unique_ptr<FakeSoundCard> card_;
};

TEST_F(Player, PortsComeFromTheBaseCodeAndTheIrq) {
  struct Case {
    std::uint8_t irq;
    std::uint16_t maskPort;
    std::uint8_t bit, vector;
    std::vector<Access> endOfInterrupt;
  } cases[] = {
      {7, 0x21, 0x80, 0x0F, {{0x20, 0x20}}},
      {10, 0xA1, 0x04, 0x72, {{0xA0, 0x20}, {0x20, 0x20}}},
  };
  for (const Case& c : cases) {
    Start(4, 13);
    ASSERT_TRUE(Init(c.irq)) << "irq " << int{c.irq};
    const korvant::DspPorts& ports = soundPlayer.ports;
    EXPECT_EQ(ports.reset, 0x226);
    EXPECT_EQ(ports.readData, 0x22A);
    EXPECT_EQ(ports.writeData, 0x22C);
    EXPECT_EQ(ports.readStatus, 0x22E);
    EXPECT_EQ(ports.ack16, 0x22F);
    EXPECT_EQ(ports.mixerAddress, 0x224);
    EXPECT_EQ(ports.mixerData, 0x225);
    // The version query comes first, then the reset pulse.
    const std::vector<Access> dsp = card().WritesTo({0x226, 0x22C});
    ASSERT_GE(dsp.size(), 3u);
    EXPECT_EQ(dsp[0], (Access{0x22C, 0xE1}));
    EXPECT_EQ(dsp[1], (Access{0x226, 1}));
    EXPECT_EQ(dsp[2], (Access{0x226, 0}));

    EXPECT_EQ(soundPlayer.picMaskPort, c.maskPort);
    EXPECT_EQ(soundPlayer.irqBit, c.bit);
    EXPECT_EQ(soundPlayer.vectorNumber, c.vector);
    EXPECT_EQ(platform::GetInterruptVector(c.vector), &korvant::SoundInterrupt);
    // Masked while the vector changes, unmasked after.
    const std::vector<Access> masks = card().WritesTo({c.maskPort});
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[0].value & c.bit, c.bit);
    EXPECT_EQ(masks[1].value & c.bit, 0);
    EXPECT_EQ(masks[1].value | c.bit, 0xFF) << "other lines keep their mask";

    Play(RpdFile(kPlay8, 0, 11025, Pattern(100)));
    // Drops the accesses of Init and of the block's start, so that the comparison sees the
    // interrupt's own writes.
    card().writes.clear();
    korvant_test::EndBlock();
    EXPECT_EQ(card().WritesTo({0x20, 0xA0}), c.endOfInterrupt) << "irq " << int{c.irq};
    EXPECT_EQ(card().reads.back(), 0x22E) << "8-bit data are acknowledged at the read status";
  }
}

TEST_F(Player, VersionTexts) {
  struct Case {
    std::uint8_t major, minor;
    const char* text;
    bool v4;
  } cases[] = {
      {3, 2, "3.02", false}, {4, 13, "4.13", true}, {4, 0, "4.00", true}, {2, 1, "2.01", false}};
  for (const Case& c : cases) {
    Start(c.major, c.minor);
    ASSERT_TRUE(Init());
    EXPECT_EQ(korvant::DspVersionText(), c.text);
    EXPECT_EQ(soundPlayer.dspIsV4, c.v4) << c.text;
  }
}

TEST_F(Player, DmaChannelsOneAndFive) {
  // Channel 5 is channel 1 of the second controller, so the mask, mode and unmask values are alike
  // and the ports alone differ. The flip-flop is cleared before the address and count, or their
  // low and high bytes could be swapped, and the channel is opened last, when it is fully set.
  struct Case {
    bool sixteenBit;
    std::uint16_t mask, flipFlop, mode, address, count, page;
    std::uint8_t maskValue, modeValue, unmaskValue;
  } cases[] = {
      {false, 0x0A, 0x0C, 0x0B, 0x02, 0x03, 0x83, 0x05, 0x49, 0x01},
      {true, 0xD4, 0xD8, 0xD6, 0xC4, 0xC6, 0x8B, 0x05, 0x49, 0x01},
  };
  for (const Case& c : cases) {
    Start(4, 13);
    ASSERT_TRUE(Init(7, 1, 5));
    card().writes.clear();
    Play(RpdFile(c.sixteenBit ? kSixteenBit : kPlay8, 0, 11025, Pattern(30000)));
    // The first block: half 1 from its byte at offset 6, 8162 bytes.
    const std::uint32_t start = korvant::LinearAddress(soundPlayer.buffers[0]) + 6;
    // The second controller counts in words, so address and count are halved: a start of 1F006h
    // becomes F803h, and 8162 bytes are 4081 words, programmed as 4080. The 8-bit channel takes
    // the byte address and 8161.
    const unsigned address = c.sixteenBit ? (start >> 1) & 0xFFFF : start & 0xFFFF;
    const unsigned count = c.sixteenBit ? 8161 >> 1 : 8161;
    const std::vector<Access> expected = {
        {c.mask, c.maskValue},      {c.flipFlop, 0},
        {c.mode, c.modeValue},      {c.address, Low(address)},
        {c.address, High(address)}, {c.count, Low(count)},
        {c.count, High(count)},     {c.page, Low(start >> 16)},
        {c.mask, c.unmaskValue},
    };
    EXPECT_EQ(card().WritesTo({c.mask, c.flipFlop, c.mode, c.address, c.count, c.page}), expected)
        << (c.sixteenBit ? "16-bit" : "8-bit");
  }
}

TEST_F(Player, TimeConstantsOfTheSampleRate) {
  struct Case {
    std::uint16_t rate;
    std::uint8_t timeConstant;
  } cases[] = {
      {22050, 211},
      {11025, 166},
      {8000, 131},
      // Too slow for a time constant: the slowest the card takes.
      {3907, 1},
      {3000, 1},
      {0, 1},
  };
  // The constant is 256 minus the whole microseconds per byte: 1000000 / 22050 is 45, so 211, and
  // 1000000 / 3907 is 255, so 1. At 3000 Hz a byte would need 333, more than the range holds, and
  // a rate of 0 must not lead to a division.
  for (const Case& c : cases) {
    Start(4, 13);
    ASSERT_TRUE(Init());
    Play(RpdFile(kPlay8, 0, c.rate, Pattern(1000)));
    // Halves of 500 bytes play 494.
    EXPECT_EQ(FirstCommand(card(), 5), (Bytes{0x40, c.timeConstant, kPlay8, Low(493), High(493)}))
        << c.rate << " Hz";
  }
}

TEST_F(Player, HighRatesOnADspBeforeFourPlayAtHighSpeed) {
  struct Case {
    std::uint8_t major, minor;
    std::uint16_t rate;
    Bytes command;  // after the time constant
  } cases[] = {
      {3, 2, 44100, {0x48, Low(493), High(493), 0x91}},
      {3, 2, 23000, {0x48, Low(493), High(493), 0x91}},
      {3, 2, 22999, {kPlay8, Low(493), High(493)}},
      {4, 13, 44100, {kPlay8, Low(493), High(493)}},
  };
  for (const Case& c : cases) {
    Start(c.major, c.minor);
    ASSERT_TRUE(Init());
    Play(RpdFile(kPlay8, 0, c.rate, Pattern(1000)));
    // 23000 and 22999 Hz both give 1000000 / rate = 43 and the constant 213, so those two cases
    // differ in the play command alone and show where high speed begins.
    Bytes expected = {0x40, Low(256 - 1000000 / c.rate)};
    expected.insert(expected.end(), c.command.begin(), c.command.end());
    EXPECT_EQ(FirstCommand(card(), expected.size()), expected)
        << c.rate << " Hz on " << int{c.major} << "." << int{c.minor};
  }
}

TEST_F(Player, FilesAreReadInChunksThatPlayFromTheirSixthByte) {
  struct Case {
    std::size_t dataLength;
    std::uint16_t halfLength;  // after the first fill
    std::int32_t bytesLeft;
    bool lastChunk;
  } cases[] = {
      {16337, 8168, 0, true},       // a file of 16384 bytes: one fill
      {16338, 8168, 2, false},      // 16385 bytes: streams; its last chunk is too short to hear
      {30000, 8168, 13664, false},  // chunks of 8192, the last one 5472
      {16336 + 8192 + 6, 8168, 8198, false},  // a last chunk of exactly 6 bytes
      {16336 + 8192 + 7, 8168, 8199, false},
      {1001, 500, 0, true},  // the odd byte is not heard
      {14, 7, 0, true},      // one byte from each half
  };
  // The first fill takes 16384 bytes, 47 of them header, and splits the other 16337 into halves of
  // 8168; the odd byte is dropped. Of 30000 data bytes, 30000 - 16336 = 13664 are left, read as
  // 8192 and 5472. As six bytes of a chunk are skipped, a last chunk of 6 is silent and one of 7
  // gives a single byte.
  for (const Case& c : cases) {
    Start(4, 13);
    ASSERT_TRUE(Init());
    const Bytes data = Pattern(c.dataLength);
    Play(RpdFile(kPlay8, 0, 22050, data));
    EXPECT_TRUE(soundPlayer.soundPlaying);
    EXPECT_EQ(soundPlayer.halfLengths, (std::array<std::uint16_t, 2>{c.halfLength, c.halfLength}));
    EXPECT_EQ(soundPlayer.bytesLeft, c.bytesLeft);
    EXPECT_EQ(soundPlayer.lastChunk, c.lastChunk);

    korvant_test::PlayToEnd();
    EXPECT_FALSE(soundPlayer.soundPlaying) << c.dataLength;
    EXPECT_FALSE(soundPlayer.streaming);
    EXPECT_EQ(soundPlayer.soundFile.handle, nullptr) << "the file is closed";
    EXPECT_EQ(card().Dsp().back(), kSpeakerOff);
    EXPECT_EQ(card().Given(), HeardOf(data)) << c.dataLength << " data bytes";
  }
}

TEST_F(Player, TheNextHalfStartsBeforeTheFinishedOneIsRefilled) {
  ASSERT_TRUE(Init());
  Play(RpdFile(kPlay8, 0, 22050, Pattern(30000)));
  korvant_test::EndBlock();
  ASSERT_EQ(card().blocks.size(), 2u);
  // fileRead is how far the file had been read when the block started. Had the refill come first,
  // it would be 8192 higher, and the card would have waited for the disk between the halves.
  EXPECT_EQ(card().blocks[1].fileRead, 47u + 16336) << "half 2 starts with the first fill only";
  EXPECT_EQ(platform::FilePosition(soundPlayer.soundFile), 47u + 16336 + 8192);
  EXPECT_EQ(soundPlayer.halfLengths[0], 8192);
}

TEST_F(Player, HalvesWithNothingToPlayEndThePlaybackAtOnce) {
  // 13 bytes make halves of 6, which the skipped start uses up; one byte more would give each half
  // something to play.
  for (const std::size_t length : {13u, 1u, 0u}) {
    Start(4, 13);
    ASSERT_TRUE(Init());
    Play(RpdFile(kPlay8, 0, 22050, Pattern(length)));
    EXPECT_FALSE(soundPlayer.soundPlaying) << length << " data bytes";
    EXPECT_TRUE(card().blocks.empty());
    EXPECT_EQ(soundPlayer.soundFile.handle, nullptr);
    EXPECT_EQ(card().Dsp().back(), kSpeakerOff);
  }
}

TEST_F(Player, AHalfAcrossA64KPageIsSentAsTwoBlocks) {
  // Half 1 from 1F000h, so its playable bytes cross the page at 20000h.
  const std::uint16_t next = platform::AllocateDosMemory(16);
  platform::FreeDosMemory(next);
  ASSERT_LT(next, 0x1F00);
  // Takes the memory below segment 1F00h, so that the player's buffers land at 1F000h. The
  // assertion before it matters: with next above 1F00h the unsigned difference would wrap to a
  // huge size.
  platform::AllocateDosMemory((0x1F00u - next) * 16);
  ASSERT_TRUE(Init());
  ASSERT_EQ(korvant::LinearAddress(soundPlayer.buffers[0]), 0x1F000u);

  const Bytes data = Pattern(16337);
  Play(RpdFile(kPlay8, 0, 22050, data));
  korvant_test::EndBlock();
  ASSERT_EQ(card().blocks.size(), 2u);
  const FakeSoundCard::Block& first = card().blocks[0];
  const FakeSoundCard::Block& second = card().blocks[1];
  EXPECT_EQ(first.linear, 0x1F006u);
  EXPECT_EQ(first.page, 1);
  EXPECT_EQ(second.linear, 0x20000u);
  EXPECT_EQ(second.page, 2);
  // A DMA channel's page register stays fixed during a transfer, so a block must end at the page's
  // edge: 20000h - 1F006h = 4090 bytes, and the other 4072 follow from page 2.
  EXPECT_EQ(first.data.size(), 0x20000u - 0x1F006u);
  EXPECT_EQ(first.data.size() + second.data.size(), 8162u);
  // Each block has its own time constant and command.
  const Bytes dsp = card().Dsp();
  // This counts any byte of value 40h, so it holds because no parameter has that value: the
  // constant is D3h and the lengths are 0FF9h and 0FE7h.
  EXPECT_EQ(std::count(dsp.begin(), dsp.end(), 0x40), 2);

  korvant_test::PlayToEnd();
  EXPECT_EQ(card().Given(), HeardOf(data));
}

TEST_F(Player, SixteenBitFiles) {
  struct Case {
    std::uint8_t stereoByte, mode, mixerStereo;
  } cases[] = {{1, 0x20, 2}, {2, 0x10, 0}, {0, 0x10, 0}};
  for (const Case& c : cases) {
    Start(4, 13);
    ASSERT_TRUE(Init(7, 1, 5));
    card().writes.clear();
    // More than the first fill holds, so its halves are 8168 bytes long. Less six bytes that is
    // 8162, or 4081 words, hence the count of 4080 in the command.
    const Bytes data = Pattern(20000);
    Play(RpdFile(kSixteenBit, c.stereoByte, 22050, data));
    EXPECT_TRUE(soundPlayer.sixteenBit);
    EXPECT_EQ(
        card().WritesTo({0x224, 0x225}),
        (std::vector<Access>{{0x224, 0x00}, {0x225, 0}, {0x224, 0x0E}, {0x225, c.mixerStereo}}));
    // The output rate is twice the header's, high byte first; then words minus one.
    EXPECT_EQ(FirstCommand(card(), 7),
              (Bytes{0x41, High(44100), Low(44100), 0xB2, c.mode, Low(4080), High(4080)}))
        << "stereo byte " << int{c.stereoByte};
    korvant_test::EndBlock();
    EXPECT_EQ(card().reads.back(), 0x22F) << "16-bit data are acknowledged at their own port";
    korvant_test::PlayToEnd();
    EXPECT_EQ(card().Given(), HeardOf(data));
  }
}

TEST(PlayerVolume, EachLevelTreatsEveryByte) {
  struct Case {
    std::uint8_t level, in, out;
  } cases[] = {
      {0, 200, 200}, {1, 200, 144}, {2, 100, 144}, {3, 200, 100}, {5, 200, 50},
      {7, 200, 250}, {9, 100, 150}, {10, 200, 0},  {4, 200, 200}, {11, 200, 200},
  };
  // Results keep their low byte alone: 200 doubled and 100 times four are both 400, which is 144
  // in a byte. Levels 0, 4 and 11 leave the data as they are, and level 10 gives 0 throughout.
  for (const Case& c : cases) {
    soundPlayer.volumeLevel = c.level;
    std::uint8_t bytes[3] = {c.in, c.in, 7};
    korvant::ApplyVolume(bytes, 2);
    EXPECT_EQ(bytes[0], c.out) << "level " << int{c.level};
    EXPECT_EQ(bytes[1], c.out);
    EXPECT_EQ(bytes[2], 7) << "only the count given";
  }
  // soundPlayer is global, so a level left set here would reach the tests that run after this one.
  soundPlayer.volumeLevel = 0;
}

TEST_F(Player, TheVolumeLevelTreatsEveryChunkRead) {
  ASSERT_TRUE(Init());
  soundPlayer.volumeLevel = 3;
  const Bytes data = Pattern(30000);
  Play(RpdFile(kPlay8, 0, 22050, data));
  korvant_test::PlayToEnd();
  Bytes halved = HeardOf(data);
  for (std::uint8_t& b : halved) b = static_cast<std::uint8_t>(b >> 1);
  EXPECT_EQ(card().Given(), halved);
}

TEST_F(Player, PauseAndResumeGoOnWhereTheTransferStopped) {
  ASSERT_TRUE(Init());
  const Bytes data = Pattern(30000);
  Play(RpdFile(kPlay8, 0, 22050, data));
  korvant_test::EndBlock();
  const std::size_t blocks = card().blocks.size();
  const std::int32_t bytesLeft = soundPlayer.bytesLeft;

  korvant::PauseSound();
  EXPECT_EQ(card().Dsp().back(), 0xD0);
  EXPECT_TRUE(soundPlayer.soundPlaying);
  EXPECT_TRUE(soundPlayer.streaming);
  EXPECT_NE(soundPlayer.soundFile.handle, nullptr);
  EXPECT_EQ(card().blocks.size(), blocks);
  EXPECT_EQ(soundPlayer.bytesLeft, bytesLeft);

  korvant::ResumeSound();
  EXPECT_EQ(card().Dsp().back(), 0xD4);
  korvant_test::PlayToEnd();
  EXPECT_EQ(card().Given(), HeardOf(data));
}

TEST_F(Player, FilesItCannotPlayAreSkippedAndTheProgramGoesOn) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file at all
    std::uint8_t major, dma16;
  } cases[] = {
      {"shorter than its header", std::string(46, '\0'), 4, 5},
      {"missing", "", 4, 5},
      {"16-bit on a DSP before 4", RpdFile(kSixteenBit, 0, 22050, Pattern(100)), 3, 5},
      {"16-bit without a 16-bit channel", RpdFile(kSixteenBit, 0, 22050, Pattern(100)), 4, 0},
      {"16-bit on channel 4", RpdFile(kSixteenBit, 0, 22050, Pattern(100)), 4, 4},
      {"of play command 0x00", RpdFile(0x00, 0, 22050, Pattern(100)), 4, 5},
      {"of play command 0xFF", RpdFile(0xFF, 1, 22050, Pattern(100)), 4, 5},
      {"of the high-speed command", RpdFile(0x91, 0, 44100, Pattern(100)), 3, 5},
  };
  // A header has 47 bytes, so 46 is just too short. Channel 4 links the two DMA controllers and
  // carries no data, so it counts as no 16-bit channel. The command 91h is refused in a file even
  // on a DSP 3, where the player itself sends it for high rates.
  for (const Case& c : cases) {
    Start(c.major, 0);
    ASSERT_TRUE(Init(7, 1, c.dma16));
    if (!c.bytes.empty()) folder_.Write("bad.rpd", c.bytes);
    korvant::PlaySoundFile("bad.rpd");
    EXPECT_FALSE(soundPlayer.soundPlaying) << c.what;
    EXPECT_TRUE(card().blocks.empty()) << c.what;
    EXPECT_EQ(soundPlayer.soundFile.handle, nullptr) << c.what;
    EXPECT_EQ(platform::IOResult(), 0) << c.what << ": no error is left behind";

    Play(RpdFile(kPlay8, 0, 22050, Pattern(100)), "good.rpd");
    EXPECT_TRUE(soundPlayer.soundPlaying) << "after a file " << c.what;
  }
}

TEST_F(Player, AFileThatCannotBeReadFurtherEndsItsPlaybackCleanly) {
  struct Case {
    std::uintmax_t dataKept;  // of 30000, once the first fill is in
    std::size_t heard;        // bytes the card is given
  } cases[] = {
      {16336, 2 * 8162},
      {16336 + 100, 2 * 8162 + 94},
  };
  for (const Case& c : cases) {
    Start(4, 13);
    ASSERT_TRUE(Init());
    const Bytes data = Pattern(30000);
    Play(RpdFile(kPlay8, 0, 22050, data));
    // Cuts the file while the player has it open, after bytesLeft was set to 13664. With 100 bytes
    // kept beyond the first fill, the next chunk comes up short and gives 100 - 6 = 94 bytes, and
    // playback must end there.
    std::filesystem::resize_file(folder_.path() / "sound.rpd", 47 + c.dataKept);
    korvant_test::PlayToEnd();
    EXPECT_FALSE(soundPlayer.soundPlaying) << c.dataKept;
    EXPECT_EQ(soundPlayer.soundFile.handle, nullptr);
    EXPECT_EQ(card().Dsp().back(), kSpeakerOff);
    const Bytes heard = HeardOf(data);
    EXPECT_EQ(card().Given(), Bytes(heard.begin(), heard.begin() + c.heard)) << c.dataKept;
    EXPECT_EQ(platform::IOResult(), 0);
  }
}

TEST_F(Player, TheProgramsPendingFileErrorIsLeftAsItWas) {
  ASSERT_TRUE(Init());
  // The error is set before the player opens its file, so the file access of the whole playback
  // has to succeed and still leave this code for the program to read.
  platform::SetIOError(platform::kFileNotFound);
  const Bytes data = Pattern(30000);
  Play(RpdFile(kPlay8, 0, 22050, data));
  EXPECT_TRUE(soundPlayer.soundPlaying) << "the error does not stop the player";
  korvant_test::PlayToEnd();
  EXPECT_EQ(card().Given(), HeardOf(data));
  EXPECT_EQ(platform::IOResult(), platform::kFileNotFound);
}

std::size_t OpenDescriptors() {
  // Linux lists the open descriptors in this folder. The iterator's own descriptor is in the count
  // too, but in both calls alike, so it cancels out when the two are compared.
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{}));
}

TEST_F(Player, ANewFileClosesTheEarlierOne) {
  ASSERT_TRUE(Init());
  const std::size_t before = OpenDescriptors();
  for (const char* name : {"a.rpd", "b.rpd", "c.rpd"}) {
    if (soundPlayer.soundPlaying) korvant::PauseSound();
    // 30000 bytes are more than one fill, so the earlier file is still open and half read when the
    // next one starts.
    Play(RpdFile(kPlay8, 0, 22050, Pattern(30000)), name);
    EXPECT_TRUE(soundPlayer.soundPlaying) << name;
  }
  EXPECT_EQ(OpenDescriptors(), before + 1);
  EXPECT_EQ(soundPlayer.soundFile.name, "c.rpd");
}

TEST_F(Player, ExitHaltsThePlaybackAndGivesTheVectorBack) {
  // 0Fh is the vector of IRQ 7, the default of Init. It is read before Init replaces it, to
  // compare with what SoundExit puts back.
  const platform::InterruptHandler earlier = platform::GetInterruptVector(0x0F);
  ASSERT_TRUE(Init());
  Play(RpdFile(kPlay8, 0, 22050, Pattern(30000)));
  korvant::SoundExit();
  EXPECT_EQ(card().Dsp().back(), 0xD0);
  EXPECT_EQ(platform::GetInterruptVector(0x0F), earlier);
  EXPECT_FALSE(soundPlayer.handlerInstalled);
  EXPECT_EQ(card().WritesTo({0x21}).back().value & 0x80, 0x80) << "the line stays masked";
  EXPECT_EQ(soundPlayer.soundFile.handle, nullptr);
}

TEST(PlayerWithoutCard, InitAnswersFalseAndNothingPlays) {
  korvant_test::TempFolder folder;
  platform::PcConfig config;
  config.sound = false;
  config.drives['D'] = folder.path().string();
  korvant_test::StartMachine("", config);
  platform::ChangeDirectory("D:\\");
  EXPECT_FALSE(korvant::InitSoundCard(2, 7, 1, 5));
  folder.Write("sound.rpd", RpdFile(kPlay8, 0, 22050, Pattern(1000)));
  // Playing after a failed Init must do nothing: a caller may ignore the false answer, and no file
  // may stay open.
  korvant::PlaySoundFile("sound.rpd");
  EXPECT_FALSE(soundPlayer.soundPlaying);
  EXPECT_EQ(soundPlayer.soundFile.handle, nullptr);
  platform::StopPc();
}

// The left channel of an --audio-out file, each value the card's output held given
// once, as the 8-bit sample it came from; and the frame at which the last one began.
struct Capture {
  Bytes samples;
  std::size_t frames = 0;
};

Capture ReadCapture(const std::filesystem::path& wav) {
  const korvant_test::Wav file = korvant_test::ReadWav(wav);
  if (file.channels == 0) return {};
  EXPECT_EQ(file.rate, 44100);
  EXPECT_EQ(file.channels, 2);
  // The loops below step through pairs and read frames[i + 1], so another layout is left before it
  // is indexed.
  if (file.channels != 2) return {};
  const std::vector<short>& frames = file.samples;
  // The sound lies between the first and the last frame that is not silent.
  std::size_t first = 0, last = frames.size();
  while (first < frames.size() && frames[first] == 0) first += 2;
  while (last > first && frames[last - 2] == 0) last -= 2;
  Capture capture;
  for (std::size_t i = first; i < last; i += 2) {
    EXPECT_EQ(frames[i], frames[i + 1]) << "mono: both channels alike";
    // Both values are the left channel's, as left and right alternate. A gap inside the sound is
    // not dropped: it comes out as an extra 80h and breaks the comparison, unless the byte before
    // it was 80h as well.
    if (i > first && frames[i] == frames[i - 2]) continue;
    // Undoes the card's widening: 256 / 256 + 128 gives 81h back, and 0 gives 80h.
    capture.samples.push_back(static_cast<std::uint8_t>(frames[i] / 256 + 128));
    capture.frames = (i - first) / 2;
  }
  return capture;
}

// Through the card itself, as a user hears it in the --audio-out file.
TEST(PlayerOnTheCard, EveryChunkIsHeardButItsFirstSixBytesInOrder) {
  korvant_test::TempFolder folder;
  platform::PcConfig config;
  config.drives['D'] = folder.path().string();
  config.audioOut = (folder.path() / "out.wav").string();
  korvant_test::StartMachine("", config);
  platform::ChangeDirectory("D:\\");
  ASSERT_TRUE(korvant::InitSoundCard(2, 7, 1, 5));
  const Bytes data = Pattern(30000);
  folder.Write("sound.rpd", RpdFile(kPlay8, 0, 11025, data));
  korvant::PlaySoundFile("sound.rpd");
  // The file lasts about 2.7 seconds of virtual time, so the limit of 10 seconds is reached only
  // if the playback hangs, and the next check then fails instead of the loop running on.
  for (int ms = 0; ms < 10000 && soundPlayer.soundPlaying; ms += 10) platform::Delay(10);
  EXPECT_FALSE(soundPlayer.soundPlaying);
  platform::StopPc();

  const Capture capture = ReadCapture(folder.path() / "out.wav");
  const Bytes heard = HeardOf(data);
  EXPECT_EQ(capture.samples, heard);
  // 90 microseconds a byte at 11025 Hz, one block after the other without a gap: the
  // last byte starts this many frames after the first.
  const double frames = (heard.size() - 1) * 90e-6 * 44100;
  // A byte lasts 3.969 frames, so the 29975 steps from the first heard byte to the last make about
  // 118971. A gap of one millisecond at any join would add 44 frames, far beyond the tolerance of
  // 2, which covers the rounding at both ends.
  EXPECT_NEAR(static_cast<double>(capture.frames), frames, 2.0);
}

}  // namespace
