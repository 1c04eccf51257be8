// The editor program end to end: its start-up screen, the way out, frames and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/editor_script.h"
#include "tests/support/headless_run.h"
#include "tests/support/wav_files.h"

namespace {

namespace fs = std::filesystem;
using korvant_test::ChooseName, korvant_test::kEditorExit, korvant_test::kExitQuestion,
    korvant_test::kRectangle;
using korvant_test::Outcome;

class Animator : public korvant_test::HeadlessRun {
 protected:
  // Runs the editor headless on `script`, with drive D: on the scratch folder, in the
  // folder `cwd` (the scratch folder when empty).
  Outcome Run(const std::string& script, const std::string& options = "",
              const fs::path& cwd = {}) {
    return RunHeadless(Bin("animator"), "wait 500\n" + script, OnDriveD(options), cwd);
  }
};

TEST_F(Animator, StartScreenThenExitWithYes) {
  const Outcome run = Run(std::string("dump start\n") + kEditorExit);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Initializing KORVANT ... "), std::string::npos) << run.out;
  for (int c = 0; c < 16; ++c) EXPECT_EQ(Dumped("start", 20 * c + 20, 455), c) << "swatch " << c;
  const struct {
    const char* what;
    int x, y, colour;
  } pixels[] = {
      {"menu bar button", 12, 3, 14}, {"left panel edge", 8, 450, 12},
      {"left panel", 200, 451, 14},   {"right panel edge", 634, 479, 11},
      {"counter edge", 507, 452, 11}, {"counter", 510, 470, 5},
      {"drawing area", 320, 240, 0},  {"gap between panels", 333, 465, 0},
  };
  for (const auto& p : pixels) EXPECT_EQ(Dumped("start", p.x, p.y), p.colour) << p.what;
}

TEST_F(Animator, ExitAnswersOtherThanYesReturnToTheEditor) {
  for (const char* answer : {"key Esc\n", "click 233 213\n", "key n\n"}) {
    const Outcome run = Run(std::string("dump before\n") + kExitQuestion + answer +
                            "wait 500\ndump after\n" + kEditorExit);
    ASSERT_EQ(run.status, 0) << answer << run.err;
    EXPECT_EQ(DumpedArea("after", 200, 20, 430, 310), DumpedArea("before", 200, 20, 430, 310))
        << answer;
  }
}

TEST_F(Animator, RunsUntilTheExitIsConfirmed) {
  const Outcome run = Run(kExitQuestion + std::string("key Esc\n"), "--idle-exit 500");
  EXPECT_EQ(run.status, 3) << "the editor ended without a yes";
}

TEST_F(Animator, FrameCounterFollowsTheFrameCommands) {
  const Outcome run =
      Run(std::string("dump one\nkey n\nwait 300\ndump two\nkey n\nwait 300\n") +
          "key v\nwait 300\ndump first\nkey ^\nwait 300\ndump last\n" + kEditorExit);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto counter = [this](const char* dump) { return DumpedArea(dump, 508, 453, 554, 476); };
  EXPECT_NE(counter("two"), counter("one"));
  EXPECT_EQ(counter("first"), counter("one"));
  EXPECT_NE(counter("last"), counter("two"));
  EXPECT_NE(counter("last"), counter("one"));
}

TEST_F(Animator, SaveThenOpenGivesTheSameFile) {
  const Outcome run =
      Run(kRectangle + std::string("dump drawn\nkey f\nwait 300\nkey s\n") +
          ChooseName("first.2de") + "key f\nwait 300\nkey n\nwait 500\ndump empty\n" +
          "key f\nwait 300\nkey o\n" + ChooseName("first.2de") +
          "dump opened\nkey f\nwait 300\nkey s\n" + ChooseName("second.2de") + kEditorExit);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string first = korvant_test::ReadFile(scratch_.path() / "FIRST.2DE");
  // The signature, one frame marker and the rectangle's five points of four words.
  EXPECT_EQ(first.size(), 2u + 2u + 5u * 4u * 2u);
  EXPECT_EQ(korvant_test::ReadFile(scratch_.path() / "SECOND.2DE"), first);
  EXPECT_EQ(Dumped("drawn", 150, 100), 15);
  EXPECT_EQ(Dumped("empty", 150, 100), 0);
  EXPECT_EQ(DumpedArea("opened", 90, 90, 210, 210), DumpedArea("drawn", 90, 90, 210, 210));
}

// A dot in a folder's name is not the file's extension: a bare name saved or rendered
// there gets the drawing's or the animation's.
TEST_F(Animator, NamesSavedAndRenderedInADottedFolderGetTheirExtension) {
  const fs::path dotted = scratch_.path() / "my.work";
  fs::create_directory(dotted);
  const Outcome run = Run(kRectangle + std::string("key f\nwait 300\nkey s\n") +
                              ChooseName("rect") + "key *\nwait 300\nkey r\n" +
                              ChooseName("anim", 100, 60) + "wait 1000\n" + kEditorExit,
                          "", dotted);
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::uintmax_t> sizes;  // by upper-case name
  for (const fs::directory_entry& entry : fs::directory_iterator(dotted)) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    sizes[name] = entry.file_size();
  }
  EXPECT_EQ(sizes, (std::map<std::string, std::uintmax_t>{{"RECT.2DE", 2u + 2u + 5u * 4u * 2u},
                                                          {"ANIM.2DA", 64000u}}));
}

// Presses at (x1, y1), moves to (x2, y2) with the button held and releases there.
std::string HeldDrag(int x1, int y1, int x2, int y2) {
  const auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  return "move " + at(x1, y1) + "\npress left\nwait 40\nmove " + at(x2, y2) +
         "\nwait 40\nrelease left\nwait 300\n";
}

// Every Modify tool changes the rectangle it works on, and Undo right after it gives
// the drawing back as it was.
TEST_F(Animator, UndoRightAfterAModifyToolGivesTheDrawingBack) {
  const struct {
    const char* tool;
    char key;  // in the Modify menu
    std::string use;
  } cases[] = {
      {"Move Point", 'm', HeldDrag(200, 100, 250, 50)},
      {"Delete Point", 'd', HeldDrag(200, 100, 200, 100)},
      {"Insert Point", 'i', HeldDrag(150, 100, 150, 60)},
      {"Move Area", 'v', HeldDrag(90, 90, 210, 150) + HeldDrag(260, 160, 260, 160)},
      {"Delete Area", 'l', HeldDrag(90, 90, 210, 150)},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(kRectangle + std::string("key f\nwait 300\nkey s\n") +
                            ChooseName("before") + "dump before\nkey m\nwait 300\nkey " + c.key +
                            "\nwait 300\n" + c.use + "dump used\nkey u\nwait 300\ndump undone\n" +
                            "key f\nwait 300\nkey s\n" + ChooseName("undone") + kEditorExit);
    ASSERT_EQ(run.status, 0) << c.tool << run.err;
    EXPECT_NE(DumpedArea("used", 80, 40, 280, 220), DumpedArea("before", 80, 40, 280, 220))
        << c.tool << ": the tool changed the drawing";
    EXPECT_EQ(DumpedArea("undone", 80, 40, 280, 220), DumpedArea("before", 80, 40, 280, 220))
        << c.tool;
    const std::string before = korvant_test::ReadFile(scratch_.path() / "BEFORE.2de");
    EXPECT_EQ(before.size(), 2u + 2u + 5u * 4u * 2u) << c.tool;
    EXPECT_EQ(korvant_test::ReadFile(scratch_.path() / "UNDONE.2de"), before) << c.tool;
  }
}

// A drawing file with more frames than the editor holds opens cut, with a message box
// that its button ends; one that fits opens without one (the click then falls on the
// drawing area, where no tool is chosen).
TEST_F(Animator, OpeningADrawingBeyondTheFrameLimitSaysItWasCut) {
  for (const int frames : {32768, 32767}) {
    std::string file("\x00\x7D", 2);                      // the signature, 32000
    for (int i = 0; i < frames; ++i) file += "\x9A\x02";  // a frame marker, 666
    scratch_.Write("big.2de", file);
    const Outcome run =
        Run("key f\nwait 300\nkey o\n" + ChooseName("big.2de") +
            "wait 2000\ndump opened\nclick 319 264\nwait 500\ndump after\n" + kEditorExit);
    ASSERT_EQ(run.status, 0) << frames << run.err;
    const bool told =
        DumpedArea("opened", 150, 150, 490, 330) != DumpedArea("after", 150, 150, 490, 330);
    EXPECT_EQ(told, frames > 32767) << frames;
  }
}

// Writes one second of a loud 441 Hz tone.
void WriteTone(const fs::path& path, int channels, int rate) {
  korvant_test::Wav tone{channels, rate, {}};
  for (int i = 0; i < rate * channels; ++i) {
    tone.samples.push_back(
        static_cast<short>(20000 * std::sin(i / channels * 2 * M_PI * 441 / rate)));
  }
  ASSERT_TRUE(korvant_test::WriteWav(path, tone, true)) << path;
}

// A sound file made by the rpd tool, chosen in the Sound menu's Play, is heard when the
// card's settings allow its kind: 16-bit data need the BLASTER line's 16-bit channel.
TEST_F(Animator, ASoundFileMadeByTheRpdToolPlaysFromTheSoundMenu) {
  const struct {
    const char* encode;   // options of rpd encode
    const char* blaster;  // nullptr: the host's default line
    bool heard;
  } cases[] = {
      {"--16", nullptr, true},
      {"", nullptr, true},  // 44.1 kHz stereo resampled to 8-bit stereo
      {"--16", "A220 I7 D1 H4 T6", false},
      {"--16", "", false},  // no line: the settings have no 16-bit channel
  };
  WriteTone(scratch_.path() / "tone.wav", 2, 44100);
  for (const auto& c : cases) {
    const std::string what =
        std::string(c.encode) + " BLASTER " + (c.blaster ? c.blaster : "default");
    const Outcome encoded = korvant_test::RunProgram(
        Bin("rpd"), std::string("encode ") + c.encode + " tone.wav tone.rpd", scratch_.path(), "",
        scratch_.path());
    ASSERT_EQ(encoded.status, 0) << what << encoded.err;
    const fs::path heard = scratch_.path() / "heard.wav";
    // The start sound is over after 3 s; the Sound menu's own sound is paused when the
    // file starts.
    const Outcome run = Run("wait 3000\nkey o\nwait 300\nkey p\n" + ChooseName("tone.rpd") +
                                "wait 1500\n" + kEditorExit,
                            "--audio-out '" + heard.string() + "'" +
                                (c.blaster ? std::string(" --blaster '") + c.blaster + "'" : ""));
    ASSERT_EQ(run.status, 0) << what << run.err;
    const std::vector<short> samples = korvant_test::ReadWav(heard).samples;
    // From 0.4 s after the file was chosen (when the closing dialog's sound, which a
    // playing file keeps off, is over) for 0.5 s; 44100 Hz stereo.
    const double chosenMs = 500 + 3000 + 300 + 800 + 300 + 100;
    const auto at = [&](double ms) {
      return samples.begin() + std::min(static_cast<std::ptrdiff_t>(ms * 88.2),
                                        static_cast<std::ptrdiff_t>(samples.size()));
    };
    const short loudest =
        samples.empty() ? 0 : *std::max_element(at(chosenMs + 400), at(chosenMs + 900));
    if (c.heard) {
      EXPECT_GT(loudest, 10000) << what;
    } else {
      EXPECT_EQ(loudest, 0) << what;
    }
  }
}

}  // namespace
