// The programs as a user runs them: headless with a script, and with bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

using korvant_test::Outcome;
using korvant_test::ReadFile;

// Every test gets a new fixture and so its own scratch folder, which holds its scripts and
// captures. Outcome carries the exit status and the two output streams, kept apart so that a test
// can tell normal output from messages.
class Programs : public ::testing::Test {
 protected:
  // Runs bin/PROGRAM with `args` (and `env` before it).
  Outcome Start(const std::string& program, const std::string& args, const std::string& env = "") {
    return korvant_test::RunProgram(fs::path(KORVANT_BIN_DIR) / program, args, scratch_.path(),
                                    env);
  }

  korvant_test::TempFolder scratch_;
};

TEST_F(Programs, DemoScriptGivesTheSameCapturesEveryRun) {
  const fs::path script = scratch_.Write("tour.txt",
                                         "wait 200\n"
                                         "move 320 240\n"
                                         "wait 50\n"
                                         "shot screen\n"
                                         "dump screen\n"
                                         "key q\n");
  std::string first[2];
  // The two runs differ only in their folder, so any difference between the captures comes from
  // something the script does not control. The folder is made first because a missing one is
  // refused with status 2.
  for (const char* shots : {"one", "two"}) {
    fs::create_directories(scratch_.path() / shots);
    const Outcome run = Start("demo", "--headless --script " + script.string() + " --shots " +
                                          (scratch_.path() / shots).string());
    ASSERT_EQ(run.status, 0) << run.err;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix. The same form is used for the header of the dump and for the usage line.
    EXPECT_EQ(run.out.rfind("Initializing KORVANT ... ", 0), 0u) << run.out;
    EXPECT_TRUE(fs::exists(scratch_.path() / shots / "screen.png"));
  }
  const std::string dump = ReadFile(scratch_.path() / "one" / "screen.pgm");
  // The header is 15 bytes and one byte follows for each pixel: 15 + 307200 = 307215. Checking
  // this first keeps two equally empty dumps from passing as the same.
  ASSERT_EQ(dump.size(), std::string("P5\n640 480\n255\n").size() + 640 * 480);
  EXPECT_EQ(dump.rfind("P5\n640 480\n255\n", 0), 0u);
  EXPECT_EQ(dump, ReadFile(scratch_.path() / "two" / "screen.pgm"));
  EXPECT_EQ(ReadFile(scratch_.path() / "one" / "screen.png"),
            ReadFile(scratch_.path() / "two" / "screen.png"));
}

TEST_F(Programs, AScriptThatRunsOutEndsWithStatusThree) {
  // There is no quit key in this script, so nothing ends the program but the idle limit, counted
  // after the script has run out.
  const fs::path script = scratch_.Write("short.txt", "wait 10\n");
  const Outcome run = Start("demo", "--headless --idle-exit 100 --script " + script.string());
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("script ended"), std::string::npos) << run.err;
}

TEST_F(Programs, BadInputIsOneLineAndStatusTwo) {
  const fs::path bad = scratch_.Write("bad.txt", "wait 10\nwiggle 3\n");
  const fs::path endless = scratch_.Write("endless.txt", "wait 10\nwait 86400000\nkey q\n");
  const std::string good = "--headless --script " + scratch_.Write("good.txt", "key q\n").string();
  const std::string missing = (scratch_.path() / "missing").string();
  struct Case {
    // The message is only a part that the error text must contain, so that a case can name just
    // the path, line or option that matters.
    std::string args, message;
  } cases[] = {
      {"--headless --script " + bad.string(), bad.string() + ":2:"},
      {"--headless --script " + endless.string(),
       endless.string() + ":2: the script runs past a day"},
      // Every output with no folder to go to is refused alike, and no folder is made.
      {good + " --record " + missing + "/run.txt", "the folder " + missing + " does not exist"},
      {good + " --audio-out " + missing + "/run.wav", "the folder " + missing + " does not exist"},
      {good + " --shots " + missing, "the folder " + missing + " does not exist"},
      {good + " --shots " + bad.string(), "the folder " + bad.string() + " is not a folder"},
      {"--headless --script " + (scratch_.path() / "none.txt").string(), "none.txt"},
      {"--bogus", "--bogus"},
      {"--headless --drive D=" + (scratch_.path() / "missing").string(), "missing"},
      {"--scale x", "--scale"},
  };
  for (const Case& c : cases) {
    const Outcome run = Start("demo", c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    // The first newline must be the last character, which means exactly one line. With an empty
    // text both sides would be npos, so this check depends on the message check above it.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(run.out, "") << "nothing starts before the options are good";
  }
  // Three of the cases above name this folder as the place for an output, so it would exist by now
  // if any of them had created it.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(Programs, ARecordingThatCannotBeWrittenIsToldAtTheEnd) {
  const fs::path script = scratch_.Write("in.txt", "wait 100\nclick 10 10\nkey q\n");
  // On Linux /dev/full can be opened but refuses every write for lack of space. The options
  // therefore pass, the script runs, and the failure shows up only through the writing of the
  // recording.
  const Outcome run =
      Start("demo", "--headless --script " + script.string() + " --record /dev/full");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out.rfind("Initializing KORVANT ... ", 0), 0u) << "the run went on: " << run.out;
  EXPECT_NE(run.err.find("the recording in /dev/full is not whole: No space left on device"),
            std::string::npos)
      << run.err;
}

TEST_F(Programs, HelpListsTheHostOptions) {
  const Outcome run = Start("demo", "--help");
  EXPECT_EQ(run.status, 0);
  for (const char* option :
       {"--headless", "--script", "--record", "--shots", "--audio-out", "--scale", "--fullscreen",
        "--no-sound", "--no-mouse", "--drive", "--heap", "--clock", "--idle-exit", "--blaster",
        "--recovery", "--no-recovery"}) {
    // A plain search of the text is enough for the paired options too: --no-recovery does not
    // contain --recovery, so each of them has to be listed itself.
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

// Every program and tool tells the version the project is built as, and does nothing
// else.
TEST_F(Programs, EveryProgramAndToolTellsTheProjectsVersion) {
  for (const char* program : {"animator", "demo", "korvant-export", "rpd"}) {
    const Outcome run = Start(program, "--version");
    EXPECT_EQ(run.status, 0) << program;
    // KORVANT_VERSION is joined to the strings beside it by the compiler, so it must be a macro
    // for a string literal, not a variable.
    EXPECT_EQ(run.out, std::string(program) + " (Korvant) " KORVANT_VERSION "\n");
    EXPECT_EQ(run.err, "") << program;
  }
}

// The editor takes one file on its command line, the demo none.
TEST_F(Programs, FilesBeyondWhatAProgramTakesAreRefused) {
  const struct {
    const char* program;
    const char* args;
    const char* message;
  } cases[] = {
      {"demo", "--headless walk.2de", "demo: takes no file: 'walk.2de'"},
      {"animator", "--headless one.2de two.2de", "animator: one file at most (see --help)"},
  };
  for (const auto& c : cases) {
    const Outcome run = Start(c.program, c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    // The whole error text is compared, not a part of it, so any extra line or changed word fails
    // the case.
    EXPECT_EQ(run.err, std::string(c.message) + "\n");
    EXPECT_EQ(run.out, "") << "nothing starts";
  }
  EXPECT_EQ(
      Start("animator", "--help").out.rfind("usage: animator [options] [FILE.2de | FILE.2da]\n", 0),
      0u);
}

TEST_F(Programs, NoDisplayTellsToRunHeadless) {
  // SDL cannot start its video with a driver name it does not know, which gives the same situation
  // on a machine that has a display. Without --headless the program needs that video and must
  // point the user to the option.
  const Outcome run = Start("demo", "", "SDL_VIDEODRIVER=no_such_display");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
}

TEST_F(Programs, RecordingPlaysBackAsAScript) {
  const fs::path script = scratch_.Write("in.txt",
                                         "wait 100\n"
                                         "drag 100 100 300 200\n"
                                         "wait 20\n"
                                         "key q\n");
  const fs::path recorded = scratch_.path() / "recorded.txt";
  // The drag is one line of the script, but the recording is expected to hold a press, so it keeps
  // the mouse's events rather than a copy of the script.
  Outcome run =
      Start("demo", "--headless --script " + script.string() + " --record " + recorded.string());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = ReadFile(recorded);
  EXPECT_NE(text.find("press"), std::string::npos) << text;
  EXPECT_NE(text.find("key q"), std::string::npos) << text;

  // Status 0 here shows two things: the recording is accepted as a script, since a bad one gives
  // status 2, and its quit key still works, since a script that merely runs out gives 3.
  run = Start("demo", "--headless --script " + recorded.string());
  EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
