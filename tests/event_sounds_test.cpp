#include "toolkit/sound/event_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/dos/dos_paths.h"
#include "platform/pc.h"
#include "tests/support/fake_sound_card.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/windows.h"
#include "toolkit/sound/sound_player.h"

namespace {

using korvant::settings;
using korvant::soundPlayer;
using korvant_test::FakeSoundCard;
using korvant_test::RpdFile;
using platform::ThePc;

constexpr std::uint8_t kSpeakerOn = 0xD1;

std::string Chime() {
  return RpdFile(0x14, 0, 22050, korvant_test::Pattern(30000));
}

enum class Card { None, Fake, Real };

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
      card_ = std::make_unique<FakeSoundCard>(4, 13);
      card_->Attach();
    }
    platform::ChangeDirectory("D:\\");
    settings.zoomOpen = false;
    desk_ = std::make_unique<korvant_test::TestDesktop>();
    desk_->Init();
  }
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
  ASSERT_GE(mixer.size(), 4u);
  EXPECT_EQ(std::vector(mixer.begin(), mixer.begin() + 4),
            (std::vector<FakeSoundCard::Access>{
                {0x224, 0x00}, {0x225, 0}, {0x224, 0x04}, {0x225, 0xFF}}));
  EXPECT_TRUE(soundPlayer.soundPlaying);
  EXPECT_EQ(soundPlayer.soundFile.name, "start.rpd");
}

TEST_F(EventSounds, WithoutACardSoundIsDisabledAndInitGoesOn) {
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
  Start({.files = {"open.rpd", "close.rpd"}});
  std::fprintf(stderr, "DBG soundOn=%d console=[%s]\n", settings.soundOn,
               platform::ThePc().consoleText.c_str());
  korvant::OpenWindow(10, 10, 200, 100, "One", true, *desk_);
  ASSERT_TRUE(soundPlayer.soundPlaying);
  EXPECT_EQ(soundPlayer.soundFile.name, "open.rpd");
  EXPECT_EQ(Starts(), 1);
  korvant::OpenWindow(20, 20, 220, 120, "Two", true, *desk_);
  EXPECT_EQ(Starts(), 1) << "dropped, not queued";
  korvant_test::PlayToEnd();
  EXPECT_EQ(Starts(), 1);

  settings.closeEnabled = false;
  korvant::CloseWindow(1, *desk_);
  EXPECT_FALSE(soundPlayer.soundPlaying) << "a close that is switched off is silent";
  settings.closeEnabled = true;
  korvant::CloseWindow(1, *desk_);
  EXPECT_TRUE(soundPlayer.soundPlaying);
  EXPECT_EQ(soundPlayer.soundFile.name, "close.rpd");
}

TEST_F(EventSounds, MissingFilesAndEmptyNamesAreSkipped) {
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
  korvant_test::PlayToEnd();
  korvant::PlaySound("D:\\open.rpd", *desk_);
  EXPECT_FALSE(soundPlayer.soundPlaying) << "a path is looked up where it points";
}

// A file of a play command the card does not know plays nothing: the next window's
// sound is heard, and Done does not wait for it.
TEST_F(EventSounds, AnOpenSoundOfAnUnknownPlayCommandIsPassedOver) {
  for (const std::uint8_t command : {0x00, 0xFF}) {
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
  Start({.files = {"shutdown.rpd"}, .script = "wait 500\nkey a\n"});
  desk_->Done();
  EXPECT_NE(ThePc().consoleText.find("Sound playing. Press any key to abort ...\n"),
            std::string::npos)
      << ThePc().consoleText;
  EXPECT_GE(ThePc().host->Now(), 500u) << "it waited for the key";
  const std::vector<std::uint8_t> dsp = card_->Dsp();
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

}  // namespace
