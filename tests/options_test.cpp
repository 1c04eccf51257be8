/*
 * Checks how command-line arguments turn into HostOptions, what the help text says about them and
 * which recovery folder a run ends up with. Most tests go through Parse, which returns an empty
 * optional and fills `error` when an argument is bad. The options listed in the help are also fed
 * back to the parser, so the help cannot show one that the parser does not know. The recovery test
 * changes the environment of the whole process, which ScopedEnv puts back after each case.
 */
#include "platform/host/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ParseOptions takes main's argc and argv, where the first entry is the program's name, so one is
// put in front. `args` is a copy because of that insertion.
std::optional<platform::HostOptions> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "demo");
  return platform::ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(HostOptions, DefaultsAndEveryOption) {
  std::string error;
  auto none = Parse({}, error);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->pc.headless);
  EXPECT_EQ(none->pc.idleExitMs, 5000u);
  // 10:08:30 as seconds since midnight, 36510. The heap on the next line is 16 MiB written as a
  // shift.
  EXPECT_EQ(none->pc.clockStartSeconds, 10u * 3600 + 8 * 60 + 30);
  EXPECT_EQ(none->pc.heapBytes, 16u << 20);

  auto all =
      Parse({"--headless", "--script",    "in.txt",      "--record", "out.txt", "--shots",
             "/tmp",       "--audio-out", "a.wav",       "--scale",  "3",       "--fullscreen",
             "--no-sound", "--no-mouse",  "--drive",     "d=/tmp",   "--heap",  "1000",
             "--clock",    "23:59:58",    "--idle-exit", "0"},
            error);
  ASSERT_TRUE(all) << error;
  EXPECT_TRUE(all->pc.headless);
  EXPECT_EQ(all->scriptPath, "in.txt");
  EXPECT_EQ(all->recordPath, "out.txt");
  EXPECT_EQ(all->pc.shotsDir, "/tmp");
  EXPECT_EQ(all->audioOut, "a.wav");
  EXPECT_EQ(all->scale, 3);
  EXPECT_TRUE(all->fullscreen);
  EXPECT_FALSE(all->pc.sound);
  EXPECT_FALSE(all->pc.mouse);
  // The letter was given as a small d and is stored as a capital.
  EXPECT_EQ(all->pc.drives.at('D'), "/tmp");
  EXPECT_EQ(all->pc.heapBytes, 1000u);
  EXPECT_EQ(all->pc.clockStartSeconds, 23u * 3600 + 59 * 60 + 58);
  EXPECT_EQ(all->pc.idleExitMs, 0u);
  EXPECT_FALSE(none->version);
  EXPECT_TRUE(none->pc.hostFiles.empty());
}

// What is no option names a file, in the order given, among the options.
TEST(HostOptions, ArgumentsThatAreNoOptionNameFiles) {
  std::string error;
  // "/tmp/b c.2da" is a single argument, so the space belongs to the name and does not split it.
  const auto parsed = Parse({"walk.2de", "--headless", "/tmp/b c.2da", "--version"}, error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->pc.hostFiles, (std::vector<std::string>{"walk.2de", "/tmp/b c.2da"}));
  EXPECT_TRUE(parsed->pc.headless);
  EXPECT_TRUE(parsed->version);
  EXPECT_TRUE(Parse({"--script", "walk.2de"}, error)->pc.hostFiles.empty()) << "a value";
}

TEST(HostOptions, BadOptionsSayWhatIsWrong) {
  // `words` is only a part of the message, which leaves the rest free to change.
  struct Case {
    std::vector<const char*> args;
    const char* words;
  };
  // A value has to fit as a whole: "2x" starts with a good number and "1:2:3" has three fields,
  // yet both are refused. An empty folder name is an error too, not a way to switch recovery off.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--script"}, "needs a value"},
      {{"--scale", "0"}, "bad value '0' for --scale"},
      {{"--scale", "2x"}, "bad value '2x'"},
      {{"--clock", "25:00:00"}, "HH:MM:SS"},
      {{"--clock", "1:2:3"}, "HH:MM:SS"},
      {{"--drive", "X=/no/such/folder/here"}, "no such folder"},
      {{"--drive", "/tmp"}, "X=DIR"},
      {{"--idle-exit", "-1"}, "--idle-exit"},
      {{"--recovery", ""}, "a folder name is needed"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so that words left by an earlier one cannot match.
    std::string error;
    EXPECT_FALSE(Parse(c.args, error)) << c.args.front();
    EXPECT_NE(error.find(c.words), std::string::npos) << c.args.front() << ": " << error;
  }
}

TEST(HostOptions, HelpListsEveryOption) {
  const std::string help = platform::OptionsHelp("demo", "A tour.");
  for (const char* option :
       {"--headless", "--script", "--record", "--shots", "--audio-out", "--scale", "--fullscreen",
        "--no-sound", "--no-mouse", "--drive", "--heap", "--clock", "--idle-exit", "--recovery",
        "--no-recovery", "--version", "--help"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // that the text begins with this line.
  EXPECT_EQ(help.rfind("usage: demo [options]\n", 0), 0u) << help;
  EXPECT_EQ(platform::OptionsHelp("animator", "Edits.", "[FILE]")
                .rfind("usage: animator [options] [FILE]\n", 0),
            0u);
}

// Sets an environment variable for as long as it lives (unset for nullptr).
class ScopedEnv {
 public:
  // The old value is copied before the change, since setenv may invalidate the string that getenv
  // returned. A variable that was not set leaves old_ empty, which tells the destructor to unset
  // it again; one set to an empty string is kept apart from that.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  // A copy would restore the variable a second time, possibly over a newer value.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Just the pointer is kept, so the name has to outlive the object; the test passes literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HostOptions, TheRecoveryFolderOfARun) {
  // The cases fix an order of precedence. --no-recovery beats everything, then --recovery is taken
  // as given, even if relative. Without either, a headless run has no folder, and a window run
  // uses XDG_STATE_HOME if it is absolute, else .local/state under HOME. An empty path means no
  // folder.
  struct Case {
    const char* name;
    std::vector<const char*> args;
    const char* stateHome;
    const char* home;
    const char* folder;
  } cases[] = {
      {"window", {}, "/st", "/h", "/st/korvant"},
      {"window, no XDG_STATE_HOME", {}, nullptr, "/h", "/h/.local/state/korvant"},
      {"window, a relative XDG_STATE_HOME", {}, "st", "/h", "/h/.local/state/korvant"},
      {"window, no home at all", {}, nullptr, nullptr, ""},
      {"window, --recovery", {"--recovery", "/r"}, "/st", "/h", "/r"},
      {"window, --no-recovery", {"--no-recovery"}, "/st", "/h", ""},
      {"headless", {"--headless"}, "/st", "/h", ""},
      {"headless, --recovery", {"--headless", "--recovery", "r"}, "/st", "/h", "r"},
      {"headless, both", {"--headless", "--recovery", "r", "--no-recovery"}, "/st", "/h", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both are restored at the end of each round, so no case sees the environment of the one
    // before.
    const ScopedEnv stateHome("XDG_STATE_HOME", c.stateHome), home("HOME", c.home);
    std::string error;
    const auto options = Parse(c.args, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(platform::RecoveryFolder(*options), std::filesystem::path(c.folder));
  }
}

// Every option the help shows is one the parser knows, and the defaults it shows
// are the ones a run starts from.
TEST(HostOptions, HelpAndParserAgree) {
  const std::string help = platform::OptionsHelp("demo", "A tour.");
  std::istringstream lines(help);
  int listed = 0;
  for (std::string line; std::getline(lines, line);) {
    // Only lines that begin with two spaces and a double dash introduce an option; the usage line
    // and the like are passed over.
    if (line.rfind("  --", 0) != 0) continue;
    ++listed;
    std::istringstream words(line);
    std::string name, value;
    words >> name >> value;
    // The option goes in without its value. One that needs a value fails with another message,
    // which is fine here: only "unknown option" counts.
    std::vector<const char*> args{name.c_str()};
    std::string error;
    Parse(args, error);
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << line;
  }
  // Guards the loop itself: if the help's layout changed and no line matched, the test would
  // otherwise pass without checking anything.
  EXPECT_GE(listed, 18);
  std::string error;
  const auto defaults = Parse({}, error);
  ASSERT_TRUE(defaults);
  for (const char* shown : {"(default: .)", "(default 4.13)", "(default \"A220 I7 D1 H5 T6\"",
                            "(default 16 MiB)", "(default 10:08:30)", "(default 5000;"}) {
    EXPECT_NE(help.find(shown), std::string::npos) << shown;
  }
  // Major version in the high byte, minor in the low one: 0x04 is 4 and 0x0D is 13, shown as 4.13
  // in the help.
  EXPECT_EQ(defaults->pc.dspVersion, 0x040D);
  EXPECT_EQ(defaults->pc.environment.at("BLASTER"), "A220 I7 D1 H5 T6");
  EXPECT_EQ(defaults->pc.shotsDir, ".");
}

}  // namespace
