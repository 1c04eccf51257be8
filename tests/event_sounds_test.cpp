/*
 * Drives start-up, window opening and closing, and shutdown on a simulated PC and checks which
 * sound file plays, if one does. Start() builds the chain in a fixed order: sound files on drive
 * D:, the PC, the build and settings, the card, then the desktop whose Init looks for that card.
 * Results are read from the console text, the bytes that reached the card, and the global
 * soundPlayer and settings. Those globals outlive a test, so a test that changes a setting Start()
 * does not set has to put it back.
 */
#include "toolkit/sound/event_sounds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/dos_paths.h"
#include "platform/pc.h"
#include "tests/support/fake_sound_card.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/windows.h"
#include "toolkit/sound/blaster_line.h"
#include "toolkit/sound/sound_player.h"

namespace {

using korvant::settings;
using korvant::soundPlayer;
using korvant_test::FakeSoundCard;
using korvant_test::RpdFile;
using platform::ThePc;

// The Sound Blaster DSP command that turns the speaker on. A sound that starts sends it once,
// which is what Starts() relies on.
constexpr std::uint8_t kSpeakerOn = 0xD1;

// 30000 bytes at 22050 Hz last about 1.36 seconds, long enough for a second event or a scripted
// key to arrive while the sound still plays.
std::string Chime() {
  return RpdFile(0x14, 0, 22050, korvant_test::Pattern(30000));
}

// Fake attaches a FakeSoundCard whose received bytes a test can read; Real turns on the simulated
// PC's own sound instead and leaves card_ unset.
enum class Card { None, Fake, Real };

// Tests fill this with designated initialisers, which C++ accepts in declaration order alone, so
// moving a field breaks the calls that name it.
struct Machine {
  korvant::Build build = korvant::Build::Editor;
  Card card = Card::Fake;
  std::vector<const char*> files{};  // sound files in the current directory D:
  std::string script{};
  platform::PcConfig config{};
  bool soundOn = true;  // as the program sets it before Init
};

class EventSounds : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the PC stops while the desktop and the card still
  // exist. Tests that stop the PC themselves reach this a second time.
  void TearDown() override { platform::StopPc(); }

  // Init on a fresh PC.
  void Start(Machine setup) {
    for (const char* name : setup.files) folder_.Write(name, Chime());
    setup.config.drives['D'] = folder_.path().string();
    setup.config.sound = setup.card == Card::Real;
    korvant_test::StartMachine(setup.script, setup.config);
    korvant::SelectBuild(setup.build);
    settings.soundOn = setup.soundOn;
    if (setup.card == Card::Fake) {
      // DSP version 4.13, the number Init has to print on the console.
      card_ = std::make_unique<FakeSoundCard>(4, 13);
      card_->Attach();
    }
    platform::ChangeDirectory("D:\\");
    settings.zoomOpen = false;
    desk_ = std::make_unique<korvant_test::TestDesktop>();
    desk_->Init();
  }
  // Needs Card::Fake: with the other cards there is no card_ to ask.
  long Starts() const {
    const std::vector<std::uint8_t> dsp = card_->Dsp();
    return std::count(dsp.begin(), dsp.end(), kSpeakerOn);
  }

  korvant_test::TempFolder folder_;
  std::unique_ptr<FakeSoundCard> card_;
  std::unique_ptr<korvant_test::TestDesktop> desk_;
};

TEST_F(EventSounds, InitStartsTheCardAndPlaysTheStartSound) {
  Start({.files = {"start.rpd"}});
  EXPECT_EQ(ThePc().consoleText,
            "Initializing KORVANT ... \n\n"
            "Initializing Sound Blaster ... \xFB\n"
            "Sound Card DSP Version: 4.13\n");
  EXPECT_TRUE(settings.soundOn);
  EXPECT_TRUE(desk_->graphicsOn);
  // The mixer reset and full voice volume, then the start sound's own reset.
  const std::vector<FakeSoundCard::Access> mixer = card_->WritesTo({0x224, 0x225});
  // An assertion, because the next check takes the first four elements. They form two pairs, a
  // register number to 224h and its value to 225h; later writes are not compared.
  ASSERT_GE(mixer.size(), 4u);
  EXPECT_EQ(std::vector(mixer.begin(), mixer.begin() + 4),
            (std::vector<FakeSoundCard::Access>{
                {0x224, 0x00}, {0x225, 0}, {0x224, 0x04}, {0x225, 0xFF}}));
  EXPECT_TRUE(soundPlayer.soundPlaying);
  EXPECT_EQ(soundPlayer.soundFile.name, "start.rpd");
}

// The port code is the middle digit of the address, so A220 gives 2 and A2F0 gives 15, while A22
// and A300 are refused. Fields may come in either case and any order, and unknown letters such as
// P330 are passed over. A number with something after it, as in H5x, does not count.
TEST(BlasterLine, EachFieldIsTakenWhenItIsANumberOfItsRange) {
  using Field = std::optional<std::uint8_t>;
  const struct {
    const char* line;
    Field port, irq, dma8, dma16;
  } cases[] = {
      {"A220 I7 D1 H5 T6", 2, 7, 1, 5},
      {"a240 i10 d3 h7 t6", 4, 10, 3, 7},
      {"  A220   I5  ", 2, 5, {}, {}},
      {"T6 P330 H6 E620", {}, {}, {}, 6},
      {"A22 I16 D8 H", {}, {}, {}, {}},
      {"A300 Ix D-1 H5x", {}, {}, {}, {}},
      {"A2F0 I0 D0 H0", 15, 0, 0, 0},
      {"H4", {}, {}, {}, 4},
      {"", {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    const korvant::BlasterLine line = korvant::ParseBlasterLine(c.line);
    EXPECT_EQ(line.portCode, c.port) << c.line;
    EXPECT_EQ(line.irq, c.irq) << c.line;
    EXPECT_EQ(line.dma8, c.dma8) << c.line;
    EXPECT_EQ(line.dma16, c.dma16) << c.line;
  }
}

// The start-up finds the card where the environment's BLASTER line says, and keeps the
// settings for what the line leaves out.
TEST_F(EventSounds, TheStartUpTakesTheCardsSettingsFromTheBlasterLine) {
  // The last-but-one row shows the defaults: IRQ 7, DMA 1, high DMA 0. "I10" replaces the IRQ
  // alone, and as it follows a row that set 5, 3 and 7, it also shows that nothing carries over
  // from the start before. A240 turns sound off, yet its other fields are still taken.
  const struct {
    const char* blaster;  // nullptr: no BLASTER variable
    std::uint8_t irq, dma8, dma16;
    bool found;
  } cases[] = {
      {"A220 I7 D1 H5 T6", 7, 1, 5, true},
      {"A220 I5 D3 H7 T6", 5, 3, 7, true},
      {"I10", 10, 1, 0, true},
      {nullptr, 7, 1, 0, true},
      {"A240 I7 D1 H5", 7, 1, 5, false},
  };
  for (const auto& c : cases) {
    platform::PcConfig config;
    // Erased first, so the nullptr row has no variable whatever the default environment holds.
    config.environment.erase("BLASTER");
    if (c.blaster) config.environment["BLASTER"] = c.blaster;
    Start({.config = config});
    const std::string what = c.blaster ? c.blaster : "no BLASTER";
    EXPECT_EQ(soundPlayer.irq, c.irq) << what;
    EXPECT_EQ(soundPlayer.dma8, c.dma8) << what;
    EXPECT_EQ(soundPlayer.dma16, c.dma16) << what;
    EXPECT_EQ(settings.soundHighDma, c.dma16) << what;
    EXPECT_EQ(settings.soundOn, c.found) << what << ": the card answers at 220h only";
    platform::StopPc();
  }
}

TEST_F(EventSounds, WithoutACardSoundIsDisabledAndInitGoesOn) {
  // The sound files exist, so the missing card is what keeps this silent. There is no card_ here,
  // hence the question to soundPlayer and not to Starts().
  Start({.card = Card::None, .files = {"start.rpd", "open.rpd"}});
  EXPECT_EQ(ThePc().consoleText,
            "Initializing KORVANT ... \n\n"
            "Initializing Sound Blaster ... ERROR! Sound disabled\n");
  EXPECT_FALSE(settings.soundOn);
  EXPECT_TRUE(desk_->graphicsOn);
  korvant::OpenWindow(10, 10, 200, 100, "", false, *desk_);
  EXPECT_FALSE(soundPlayer.soundPlaying);
}

TEST_F(EventSounds, WithSoundOffNothingStartsWhateverFilesThereAre) {
  // The card is attached and all four event files are present, which leaves soundOn as the reason
  // for the silence.
  Start({.build = korvant::Build::Demo,
         .files = {"start.rpd", "open.rpd", "close.rpd", "shutdown.rpd"},
         .soundOn = false});
  EXPECT_EQ(ThePc().consoleText, "Initializing KORVANT ... \n\n");
  korvant::OpenWindow(10, 10, 200, 100, "Titled", true, *desk_);
  korvant::CloseWindow(1, *desk_);
  desk_->Done();
  EXPECT_TRUE(card_->Dsp().empty()) << "the card is never touched";
  EXPECT_FALSE(soundPlayer.soundPlaying);
}

TEST_F(EventSounds, AWindowOpenedWhileTheOpenSoundPlaysMakesNoSound) {
  // Without a start.rpd, Init starts no sound, and the count of 1 below belongs to the first
  // window.
  Start({.files = {"open.rpd", "close.rpd"}});
  korvant::OpenWindow(10, 10, 200, 100, "One", true, *desk_);
  ASSERT_TRUE(soundPlayer.soundPlaying);
  EXPECT_EQ(soundPlayer.soundFile.name, "open.rpd");
  EXPECT_EQ(Starts(), 1);
  korvant::OpenWindow(20, 20, 220, 120, "Two", true, *desk_);
  EXPECT_EQ(Starts(), 1) << "dropped, not queued";
  // Running the first sound out would let a queued one begin; the count staying at 1 shows there
  // was none.
  korvant_test::PlayToEnd();
  EXPECT_EQ(Starts(), 1);

  settings.closeEnabled = false;
  korvant::CloseWindow(1, *desk_);
  EXPECT_FALSE(soundPlayer.soundPlaying) << "a close that is switched off is silent";
  // Restores the global setting, and the same CloseWindow call is now heard.
  settings.closeEnabled = true;
  korvant::CloseWindow(1, *desk_);
  EXPECT_TRUE(soundPlayer.soundPlaying);
  EXPECT_EQ(soundPlayer.soundFile.name, "close.rpd");
}

TEST_F(EventSounds, MissingFilesAndEmptyNamesAreSkipped) {
  // No files are written, so the bare name fails as surely as the path into a missing directory.
  Start({});
  for (const char* name : {"", "open.rpd", "D:\\none\\open.rpd", "*.rpd"}) {
    korvant::PlaySound(name, *desk_);
    EXPECT_FALSE(soundPlayer.soundPlaying) << '"' << name << '"';
  }
  EXPECT_EQ(Starts(), 0);
}

TEST_F(EventSounds, ABareNameIsFoundInTheDataDirectory) {
  korvant_test::TempFolder data;
  data.Write("open.rpd", Chime());
  Machine machine;
  machine.config.dataDir = data.path();
  Start(machine);
  korvant::OpenWindow(10, 10, 200, 100, "", false, *desk_);
  EXPECT_TRUE(soundPlayer.soundPlaying);
  // The first sound has to end, or soundPlaying would still be true and say nothing about the
  // second call.
  korvant_test::PlayToEnd();
  korvant::PlaySound("D:\\open.rpd", *desk_);
  EXPECT_FALSE(soundPlayer.soundPlaying) << "a path is looked up where it points";
}

// A file of a play command the card does not know plays nothing: the next window's
// sound is heard, and Done does not wait for it.
TEST_F(EventSounds, AnOpenSoundOfAnUnknownPlayCommandIsPassedOver) {
  for (const std::uint8_t command : {0x00, 0xFF}) {
    // Written here because Start() can only write chimes. The later chime replaces it under the
    // same name, so the play command is the difference between silence and sound.
    folder_.Write("open.rpd", RpdFile(command, 0, 22050, korvant_test::Pattern(30000)));
    Start({.card = Card::Real});
    korvant::OpenWindow(10, 10, 200, 100, "One", true, *desk_);
    EXPECT_FALSE(soundPlayer.soundPlaying) << int{command};
    folder_.Write("open.rpd", Chime());
    korvant::OpenWindow(20, 20, 220, 120, "Two", true, *desk_);
    EXPECT_TRUE(soundPlayer.soundPlaying) << int{command} << ": the next window is heard";
    korvant_test::PlayToEnd();
    const std::string before = ThePc().consoleText;
    desk_->Done();
    EXPECT_EQ(ThePc().consoleText, before) << int{command};
    platform::StopPc();
  }
}

TEST_F(EventSounds, TheEditorsDoneLetsAKeyCutTheLastSoundOff) {
  // The key comes at 500 ms, well before the chime's 1360 ms are over, so Done has to cut the
  // sound short.
  Start({.files = {"shutdown.rpd"}, .script = "wait 500\nkey a\n"});
  desk_->Done();
  EXPECT_NE(ThePc().consoleText.find("Sound playing. Press any key to abort ...\n"),
            std::string::npos)
      << ThePc().consoleText;
  EXPECT_GE(ThePc().host->Now(), 500u) << "it waited for the key";
  const std::vector<std::uint8_t> dsp = card_->Dsp();
  // 0xD0 is the DSP command that pauses 8-bit DMA output.
  EXPECT_NE(std::find(dsp.begin(), dsp.end(), 0xD0), dsp.end()) << "the sound is halted";
  EXPECT_FALSE(soundPlayer.handlerInstalled) << "the program ends: the vector goes back";
}

TEST_F(EventSounds, TheEditorsDoneSaysNothingWhenNoSoundPlays) {
  Start({});
  const std::string before = ThePc().consoleText;
  desk_->Done();
  EXPECT_EQ(ThePc().consoleText, before);
}

TEST_F(EventSounds, TheDemosDoneWaitsForTheLastSoundToEnd) {
  // No key is scripted and PlayToEnd is not called, so Done itself has to wait until the sound has
  // run out.
  Start({.build = korvant::Build::Demo, .card = Card::Real, .files = {"shutdown.rpd"}});
  const std::string before = ThePc().consoleText;
  const std::uint64_t start = ThePc().host->Now();
  desk_->Done();
  EXPECT_FALSE(soundPlayer.soundPlaying);
  EXPECT_EQ(soundPlayer.soundFile.handle, nullptr);
  // 29970 bytes heard at 45 microseconds each (22050 Hz).
  EXPECT_GE(ThePc().host->Now() - start, 29970u * 45 / 1000);
  EXPECT_EQ(ThePc().consoleText, before) << "without a word";
}

// An event sound that is a pipe, in the current directory or the data directory, is
// refused at once and the window opens in silence (the alarm bounds a wait).
TEST_F(EventSounds, ASoundFileThatIsAPipeIsSkippedAtOnce) {
  for (const bool inDataDirectory : {false, true}) {
    SCOPED_TRACE(inDataDirectory ? "data directory" : "current directory");
    korvant_test::TempFolder data;
    const std::filesystem::path pipe =
        (inDataDirectory ? data.path() : folder_.path()) / "open.rpd";
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the window.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Machine machine;
    machine.config.dataDir = data.path();
    Start(machine);
    const korvant_test::AlarmGuard guard(5);
    // Real time, not the simulated PC's clock, since a blocked open would hold up the test process
    // itself.
    const auto start = std::chrono::steady_clock::now();
    korvant::OpenWindow(10, 10, 200, 100, "", false, *desk_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(soundPlayer.soundPlaying);
    EXPECT_EQ(Starts(), 0);
    // No file error may stay behind for the next caller that asks for one.
    EXPECT_EQ(platform::IOResult(), 0);
    // A pipe left in the current directory would still be there in the second round, which is
    // meant to test the data directory.
    std::filesystem::remove(pipe);
  }
}

}  // namespace
