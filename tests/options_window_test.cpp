/*
 * Checks the items of the editor's Setup menu: the options window with its eight check boxes and
 * the dialogs for frame delay, point spacing and palette. The fixture's Start brings up a PC, the
 * editor's screen and the open menu, and hands over a script of keys and clicks. The function
 * under test then runs on that script until it returns, and the test looks at the settings, the
 * windows or the hardware it left behind. The settings are globals, so a test reads or changes
 * them after Start, not before.
 */
#include "animator/screen/options.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/screen/editor_screen.h"
#include "animator/tools/drawing_tools.h"
#include "platform/dos/dos_paths.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/check_boxes.h"
#include "toolkit/core/windows.h"
#include "toolkit/sound/sound_player.h"

namespace {

using animator::editor;
using korvant::settings;
using korvant_test::Area;

// Inside the options window's close box.
constexpr const char* kCloseBox = "click 163 113\n";

// The editor's screen on a fresh PC with the Setup menu open, held as the editor
// holds it while an item runs.
class SetupItems : public ::testing::Test {
 protected:
  // The script has to be known when the machine starts, so each test calls this itself instead of
  // relying on SetUp. A test may call it repeatedly, as the options cases do; each call starts the
  // machine anew and makes a new desk.
  void Start(const std::string& script, platform::PcConfig config = {}) {
    // The test's own temporary folder becomes drive D and, further down, the current directory, so
    // a bare name such as music.rpd is found there.
    config.drives['D'] = folder_.path().string();
    korvant_test::StartMachine("wait 500\n" + script, std::move(config));
    korvant::SelectBuild(korvant::Build::Editor);
    desk_ = std::make_unique<animator::EditorDesktop>();
    desk_->Init();
    animator::BuildScreen(*desk_);
    platform::ChangeDirectory("D:\\");
    korvant::OpenWindow(160, 22, 302, 98, "Setup", false, *desk_);
    for (const char* item :
         {"~O~ptions ...     ", "~F~rames delay ...", "P~o~ints space ...", "Set P~a~lette  ..."}) {
      // Each item's row follows from the number of buttons already in the menu: 24, 42, 60 and 78.
      // The last one ends at 96, just inside the window's lower edge at 98.
      const int y = 24 + 18 * static_cast<int>(korvant::TopWindow()->buttons.size());
      korvant::AddButton(161, y, 301, y + 18, item, 4, true, "", *desk_);
    }
    settings.closeEnabled = false;
  }
  void TearDown() override {
    // A global that Start turned off; left that way it would reach into the next test.
    settings.closeEnabled = true;
    platform::StopPc();
  }
  korvant_test::TempFolder folder_;
  std::unique_ptr<animator::EditorDesktop> desk_;
};

// The eight settings in the order of the window's boxes, with their hot letters.
struct Option {
  char key;
  // Points at the live global, so each look through it gives the present value.
  bool* setting;
};
const std::array<Option, 8> kOptions = {{
    {'d', &animator::drawingTools.drawRadius},
    {'s', &editor.showPoints},
    {'r', &animator::screen.romanianHelp},
    {'p', &editor.prepareScreen},
    {'c', &editor.copyFrames},
    {'e', &settings.repaintOnClose},
    {'l', &korvant::toolkit.reliefText},
    {'o', &settings.soundOn},
}};

// Copies the values behind the pointers, so that a state from before the window opened can be held
// against one from after.
std::array<bool, 8> OptionStates() {
  std::array<bool, 8> states{};
  for (std::size_t i = 0; i < kOptions.size(); ++i) states[i] = *kOptions[i].setting;
  return states;
}

TEST_F(SetupItems, TheOptionsWindowAppliesTheStatesShownWhenItCloses) {
  struct Case {
    const char* keys;
    // Entries left out of the braces are false: {false, true} expects box 1 alone to change.
    std::array<bool, 8> flipped;
  };
  // A letter toggles its box, so "dd" ends where it began. "dscol" touches boxes 0, 1, 4, 7 and 6,
  // the order of the keys being of no account.
  const Case cases[] = {
      {"", {}},
      {"d", {true}},
      {"s", {false, true}},
      {"r", {false, false, true}},
      {"p", {false, false, false, true}},
      {"c", {false, false, false, false, true}},
      {"e", {false, false, false, false, false, true}},
      {"l", {false, false, false, false, false, false, true}},
      {"o", {false, false, false, false, false, false, false, true}},
      {"dd", {}},
      {"dscol", {true, true, false, false, true, false, true, true}},
  };
  for (const Case& c : cases) {
    std::string script;
    for (const char* k = c.keys; *k; ++k) script += std::string("key ") + *k + "\nwait 50\n";
    Start(script + kCloseBox);
    editor.showPoints = true;  // a setting that is on shows marked
    const std::array<bool, 8> before = OptionStates();
    ASSERT_TRUE(settings.soundOn) << "the card answered";
    animator::OptionsWindow(*desk_);
    const std::array<bool, 8> after = OptionStates();
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
      // != between two bools is an exclusive or: a flipped box must hold the opposite of its
      // earlier state, the others the same.
      EXPECT_EQ(after[i], before[i] != c.flipped[i]) << c.keys << " box " << i;
    }
    // The options window is still on top of the stack after the function returns, so its title and
    // boxes can be examined here.
    const korvant::Window* window = korvant::TopWindow();
    ASSERT_EQ(window->title, "Options");
    EXPECT_TRUE(window->titled);
    EXPECT_EQ(window->type, 1);
    EXPECT_EQ(window->checkBoxes.size(), 8u);
  }
}

TEST_F(SetupItems, KeysThatAreNoBoxDoNotCloseTheOptionsWindow) {
  // Esc, Enter and x belong to no box. The d after them can only take effect if the window is
  // still open, and the check relies on drawRadius being off at the start.
  Start(std::string("key Esc\nwait 50\nkey Enter\nwait 50\nkey x\nwait 50\nkey d\nwait 50\n") +
        kCloseBox);
  animator::OptionsWindow(*desk_);
  EXPECT_TRUE(animator::drawingTools.drawRadius) << "the window stayed for the last key";
}

// An 8-bit sound of several seconds.
std::string LongSound() {
  // A header of 47 bytes, then 200000 bytes of sound. 22050 is 0x5622 and goes in low byte first,
  // 0x22 at index 7 and 0x56 at index 8. At that many bytes a second the sound lasts about 9
  // seconds, well beyond the script's short waits.
  std::string rpd(47, '\0');
  rpd[5] = 0x14;
  rpd[7] = static_cast<char>(22050 & 0xFF);
  rpd[8] = static_cast<char>(22050 >> 8);
  for (int i = 0; i < 200000; ++i) rpd += static_cast<char>(i % 251);
  return rpd;
}

TEST_F(SetupItems, SwitchingSoundOffPausesThePlayingSound) {
  folder_.Write("music.rpd", LongSound());
  Start(std::string("key o\nwait 50\n") + kCloseBox);
  korvant::PlaySoundFile("music.rpd");
  ASSERT_TRUE(korvant::soundPlayer.soundPlaying);
  // The card reports a block end only while it is playing. Making sure of one here gives the check
  // after the window its meaning.
  ASSERT_TRUE(platform::ThePc().soundCard.BlockEndMs().has_value());
  animator::OptionsWindow(*desk_);
  EXPECT_FALSE(settings.soundOn);
  EXPECT_FALSE(platform::ThePc().soundCard.BlockEndMs().has_value()) << "the card is paused";
}

TEST_F(SetupItems, SoundCannotBeSwitchedOnWithoutACard) {
  platform::PcConfig config;
  config.sound = false;
  Start(std::string("key o\nwait 50\n") + kCloseBox, std::move(config));
  ASSERT_FALSE(settings.soundOn);
  animator::OptionsWindow(*desk_);
  // Box 7 is the sound option. The mark follows the key, but the setting stays off when there is
  // no card to switch on.
  EXPECT_TRUE(korvant::CheckBoxState(7, *desk_)) << "the box was marked";
  EXPECT_FALSE(settings.soundOn);
}

// The value items: the result, and the item drawn pressed while the dialog is up.
struct ValueCase {
  const char* name;
  animator::SetupItem item;
  const char* script;
  // A function and not a pointer to the setting, so that each setting is handed over as an int
  // whatever its own type.
  int (*value)();
  int expected;
};

// Without this GoogleTest would show a failing parameter as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

int FramesDelay() {
  return editor.framesDelay;
}
int PointsSpace() {
  return editor.pointsSpace;
}
int Palette() {
  return settings.paletteScheme;
}

// The starting values are a delay of 100, a spacing of 5 and palette 6, and a key moves the last
// two by one. Two + take the spacing from 5 to 7; six - would take it below 1, but it ends at 1.
// Three - take the palette from 6 to 3.
const ValueCase kValueCases[] = {
    {"DelayTyped", animator::kFramesDelayItem,
     "click 362 209\nwait 50\ntype 250\nkey Enter\nwait 50\nkey Enter", FramesDelay, 250},
    {"DelayKept", animator::kFramesDelayItem, "key Enter", FramesDelay, 100},
    {"SpaceUp", animator::kPointsSpaceItem, "key +\nkey +\nkey Enter", PointsSpace, 7},
    {"SpaceZeroIsOne", animator::kPointsSpaceItem,
     "key -\nkey -\nkey -\nkey -\nkey -\nkey -\nkey Enter", PointsSpace, 1},
    {"PaletteUp", animator::kPaletteItem, "key +\nkey Enter", Palette, 7},
    {"PaletteDown", animator::kPaletteItem, "key -\nkey -\nkey -\nkey Enter", Palette, 3},
};

class ValueItems : public SetupItems, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueItems, SetTheirValueWithTheItemHeldPressed) {
  const ValueCase& c = GetParam();
  Start(c.script);
  // Copied before the item runs, because afterwards the dialog is the top window and its buttons
  // would be found instead. Items count from 1, the list from 0.
  const korvant::Button item = korvant::TopWindow()->buttons[c.item - 1];
  animator::RunSetupItem(c.item, *desk_);
  EXPECT_EQ(c.value(), c.expected);
  EXPECT_EQ(korvant::windowState.stack.size(), 3u) << "the dialog stays up with the menu";

  // The pixels are saved before the item is drawn again. Drawing it pressed must change nothing,
  // and drawing it released must change something, which proves that the comparison can tell the
  // two apart.
  const std::vector<int> shown = Area(item.x1, item.y1, item.x2, item.y2);
  korvant::DrawButton(item.x1, item.y1, item.x2, item.y2, 4, item.caption, true, true, *desk_);
  EXPECT_EQ(shown, Area(item.x1, item.y1, item.x2, item.y2)) << "drawn pressed";
  korvant::DrawButton(item.x1, item.y1, item.x2, item.y2, 4, item.caption, false, true, *desk_);
  EXPECT_NE(shown, Area(item.x1, item.y1, item.x2, item.y2));
}

// GoogleTest builds test names from this, so the case names must be unique and free of spaces and
// punctuation.
std::string CaseName(const ::testing::TestParamInfo<ValueCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(SetupItems, ValueItems, ::testing::ValuesIn(kValueCases), CaseName);

TEST_F(SetupItems, ThePaletteIsLoadedAtOnce) {
  Start("key +\nkey Enter");
  animator::AskPalette(*desk_);
  ASSERT_EQ(settings.paletteScheme, 7);
  // Schemes count from 1 and the array from 0, so scheme 7 is palettes[6].
  const korvant::Rgb& white = settings.palettes[6][15];
  // Colour 15 does not sit in DAC entry 15 as such but in the one that paletteMap gives. The
  // palette's levels also pass through DacLevel before they can be compared with the hardware's.
  const platform::DacColour& dac = platform::ThePc().vga.Dac()[settings.paletteMap[15]];
  EXPECT_EQ(dac.red, korvant::DacLevel(white.red));
  EXPECT_EQ(dac.green, korvant::DacLevel(white.green));
  EXPECT_EQ(dac.blue, korvant::DacLevel(white.blue));
}

}  // namespace
