/*
 * Runs the toolkit's modal file dialog on an emulated DOS PC, feeding it scripted mouse and
 * keyboard input and checking the path it returns, the directory it leaves current and the pixels
 * it draws. Small helpers build the script as text. Start maps two temporary host folders as
 * drives D: and E: and loads the script, then Choose blocks until the dialog ends, so Start has to
 * come first and the script has to bring the dialog to an end. To act while the dialog is running,
 * a test hangs a callback on the desktop's Pump after Start. Tests that look at the drawn dialog
 * turn off closing first, so that the window is still there when Choose returns. Others call
 * ReadListing directly and open no window.
 */
#include "toolkit/dialogs/file_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/disk_helpers.h"
#include "toolkit/support/text_utils.h"

namespace {

namespace fs = std::filesystem;
using korvant::FileEntry;
using korvant_test::CountColour;
using korvant_test::PixelAt;

constexpr int kLeft = 100, kTop = 50;  // where the tests open the dialog
constexpr int kWhite = 15, kBlack = 0;

// Where a user clicks: the middle of list row i, and the dialog's buttons.
struct Spot {
  int x, y;
};
// Rows are 14 pixels apart and a bar covers y offsets 136 to 148, so 142 is its middle. Row(3) is
// {100 + 171, 50 + 142 + 42} = {271, 234}. Pass left and top when the window has been dragged.
Spot Row(int i, int left = kLeft, int top = kTop) {
  return {left + 171, top + 142 + 14 * i};
}
// These spots are fixed to kLeft and kTop, so they miss their targets once the window has moved.
constexpr Spot kOkButton{kLeft + 350, kTop + 150}, kCancelButton{kLeft + 350, kTop + 175},
    kCloseBox{kLeft + 14, kTop + 14}, kDirectoryButton{kLeft + 20, kTop + 47},
    kMaskButton{kLeft + 20, kTop + 67}, kNameButton{kLeft + 20, kTop + 87},
    kUpArrow{kLeft + 20, kTop + 138}, kDownArrow{kLeft + 20, kTop + 312},
    kPageDownArrow{kLeft + 20, kTop + 285};

std::string Click(Spot s) {
  return "click " + std::to_string(s.x) + " " + std::to_string(s.y) + "\nwait 100\n";
}
// The move comes before the press, so the button goes down on the spot itself; the wait between
// press and release is what makes a held arrow repeat.
std::string Hold(Spot s, int ms) {
  return "move " + std::to_string(s.x) + " " + std::to_string(s.y) + "\npress left\nwait " +
         std::to_string(ms) + "\nrelease left\nwait 100\n";
}
// Pump sees a click only while the button is down, so each key is given time for its
// button's press delay (OK and Cancel hold theirs for 200 ms) before what follows.
std::string Keys(std::initializer_list<const char*> names) {
  std::string script;
  for (const char* name : names) script += std::string("key ") + name + "\nwait 250\n";
  return script;
}
// The braces in Keys({name}) pick the list overload above, which adds the pause after each key.
// Keys("Down", 2) presses Down twice; zero times gives an empty script.
std::string Keys(const char* name, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += Keys({name});
  return script;
}
// For text going into an edit field; named keys such as Enter go through Keys. The text must stay
// on one line, because a line break ends a script command.
std::string Type(const char* text) {
  return std::string("type ") + text + "\nwait 50\n";
}

// Whether list row i is drawn highlighted: its bar's first column, clear of the text.
bool Highlighted(int i) {
  return PixelAt(kLeft + 43, kTop + 136 + 14 * i) == kBlack;
}
// Gives the first highlighted row from the top, or -1 for none. It would not notice a second
// highlighted row further down.
int HighlightedRow() {
  for (int i = 0; i < korvant::FileDialogState::kRows; ++i) {
    if (Highlighted(i)) return i;
  }
  return -1;
}
// A row without text: its bar all white.
bool BlankRow(int i) {
  const int y1 = kTop + 136 + 14 * i, y2 = y1 + 12;
  // Both ends count: columns 43 to 300 are 258 pixels and y1 to y2 are 13 lines. A highlighted row
  // is black, so it does not pass as blank even if it has no text.
  return CountColour(kLeft + 43, y1, kLeft + 300, y2, kWhite) == 258 * 13;
}
// The inside of the file-name field.
std::vector<int> NameField() {
  return korvant_test::Area(kLeft + 42, kTop + 82, kLeft + 388, kTop + 93);
}

// A desktop that can act just before the dialog waits for input.
class WatchingDesktop : public korvant_test::TestDesktop {
 public:
  void Pump() override {
    // The callback gets the number of pumps before this one, so 0 means the dialog's first wait.
    // The test for an empty function is needed because calling one throws.
    if (beforePump) beforePump(pumps);
    // Counted before the base class runs, so after the dialog ends the field holds the number of
    // Pump calls made.
    ++pumps;
    korvant::Desktop::Pump();
  }
  std::function<void(int)> beforePump;
  int pumps = 0;
};

// A time stamp in local time, as the directory search reports it.
void Stamp(const fs::path& path, int year, int month, int day, int hour, int minute) {
  std::tm local{};
  // tm counts years from 1900 and months from 0, so 7 March 1996 is stored as 96, 2, 7.
  local.tm_year = year - 1900, local.tm_mon = month - 1, local.tm_mday = day;
  // An isdst of -1 lets mktime work out whether summer time applies on that date; a fixed value
  // could put the stamp an hour off.
  local.tm_hour = hour, local.tm_min = minute, local.tm_isdst = -1;
  // The file clock may count from another epoch than the system clock, so the time is converted
  // and not just cast.
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
  fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
}

// Drive D: holds a subfolder, a read-only file, a hidden file, an accented name, a
// name longer than a list row and more files than the list has rows; E: is empty.
class FileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    d.Write("SUB/b.txt", "b");
    d.Write("SUB/notes.log", "log");
    fs::create_directories(d.path() / "SUB" / "DEEP");
    d.Write("README.TXT", "readme");
    d.Write("café.txt", "accent");
    d.Write(".secret", "hidden");
    d.Write("a_very_long_file_name_indeed.txt", "long");
    // With [SUB], readme.txt, the long name, the accented one and locked.txt, these twelve make 17
    // visible entries in a list of 13 rows, so the scrolling tests have something to scroll.
    // Adding a file here shifts the positions that many scripts count on.
    for (int i = 1; i <= 12; ++i)
      d.Write("f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt", "f");
    const fs::path locked = d.Write("locked.txt", "locked");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The stamps come last: creating something inside SUB would set the folder's time anew.
    Stamp(d.path() / "README.TXT", 1996, 3, 7, 9, 5);
    Stamp(d.path() / "SUB", 2001, 12, 24, 18, 30);
  }
  // The build is global and one test changes it, so it is put back here, which also happens when a
  // test stops early at a failed assertion.
  void TearDown() override { korvant::toolkit.build = korvant::Build::Demo; }

  // A fresh PC with D: and E: mapped and `current` current, and the script as input.
  void Start(const std::string& script, const char* current = "D:\\") {
    platform::PcConfig config;
    config.drives['D'] = d.path().string();
    config.drives['E'] = e.path().string();
    // The leading wait holds back the first scripted event, giving the test time to set its
    // options and open the dialog.
    korvant_test::StartMachine("wait 500\n" + script, config);
    korvant::settings.zoomOpen = false;
    desk.Init();
    // A callback from an earlier loop pass may refer to variables that are gone, so it is dropped
    // here. For the same reason a test has to install its own after calling Start.
    desk.beforePump = nullptr;
    desk.pumps = 0;
    platform::ChangeDirectory(current);
    // IOResult hands over the outcome of the directory change. A failed ASSERT leaves only Start;
    // the calling test goes on.
    ASSERT_EQ(platform::IOResult(), 0) << current;
  }
  // Opens the dialog at the corner that the click spots and pixel helpers reckon from.
  std::string Choose(const char* pattern) {
    return korvant::ChooseFile(kLeft, kTop, pattern, "Select file to load", desk);
  }

  // GoogleTest builds a new fixture for each test, so tests do not share these folders. Passes of
  // a loop inside one test do, and must undo what they change on disk.
  korvant_test::TempFolder d, e;
  WatchingDesktop desk;
};

// The root of D: as "*.*" lists it: directories first, each kind in the search's order.
const std::vector<std::string> kRootNames = {
    "[SUB]",       "readme.txt", "a_very_long_file_name_indeed.txt",
    "caf\x82.txt", "f01.txt",    "f02.txt",
    "f03.txt",     "f04.txt",    "f05.txt",
    "f06.txt",     "f07.txt",    "f08.txt",
    "f09.txt",     "f10.txt",    "f11.txt",
    "f12.txt",     "locked.txt"};

// Keeps the order of the entries, so comparing the result checks the sorting as well as the names.
std::vector<std::string> FullNames(const std::vector<FileEntry>& entries) {
  std::vector<std::string> names;
  for (const FileEntry& entry : entries) names.push_back(entry.fullName);
  return names;
}

TEST_F(FileDialog, ListingHasDirectoriesThenFilesInLowerCaseWithoutHiddenDotNames) {
  Start("");
  const std::vector<FileEntry> root = korvant::ReadListing("*.*");
  EXPECT_EQ(FullNames(root), kRootNames);
  for (const FileEntry& entry : root) {
    EXPECT_EQ(entry.name.size(), FileEntry::kNameLength) << entry.fullName;
    // Padding with 20 blanks and then cutting to 20 covers both cases: readme.txt gets 10 blanks,
    // while the long name loses its end.
    EXPECT_EQ(entry.name, (entry.fullName + std::string(20, ' ')).substr(0, 20));
    EXPECT_EQ(entry.directory, entry.fullName == "[SUB]") << entry.fullName;
  }
  // A directory has blanks where a file has its four attribute characters, so the times of both
  // start in the same column.
  EXPECT_EQ(root[0].info, "       18:30   12-24-2001");
  EXPECT_EQ(root[1].info, "____   09:05   03-07-1996");
  EXPECT_EQ(root[2].name, "a_very_long_file_nam");
  const std::uint8_t locked = platform::FileAttributes("D:\\locked.txt").value();
  if (geteuid() != 0) {  // root may write every file
    EXPECT_EQ(locked & platform::kReadOnly, platform::kReadOnly);
  }
  // Compared with the attributes the platform reports, not with fixed text, so the check also
  // holds for root, who may write the file.
  EXPECT_EQ(root.back().info.substr(0, 4), korvant::AttrText(locked));

  platform::ChangeDirectory("SUB");
  EXPECT_EQ(FullNames(korvant::ReadListing("*.*")),
            (std::vector<std::string>{"[..]", "[DEEP]", "b.txt", "notes.log"}));
  // The mask picks files only and ignores case: b.txt drops out, notes.log matches *.LOG, and both
  // directories stay.
  EXPECT_EQ(FullNames(korvant::ReadListing("*.LOG")),
            (std::vector<std::string>{"[..]", "[DEEP]", "notes.log"}));
}

TEST_F(FileDialog, ListingIsEmptyWithoutMatchOrWhenTheDirectoryCannotBeRead) {
  // The drive holds a file, so it is the mask that empties the first listing. A root has no [..]
  // entry to fill it either.
  e.Write("x.txt", "x");
  Start("", "E:\\");
  EXPECT_EQ(korvant::ReadListing("*.zzz").size(), 0u);
  platform::ChangeDirectory("D:\\SUB\\DEEP");
  // Deletes the folder on the host while the emulated PC still has it as current directory. The
  // listing then lacks even [..], and no I/O error may be left pending.
  fs::remove_all(d.path() / "SUB");
  EXPECT_EQ(korvant::ReadListing("*.*").size(), 0u);
  EXPECT_EQ(platform::IOResult(), 0);
}

// Each row shows the entry's name padded or cut to 20 characters and the first 20
// characters of its information: the month and day, not the year.
TEST_F(FileDialog, RowsShowTwentyCharactersOfNameAndInfo) {
  Start(Keys({"Esc"}));
  korvant::settings.closeEnabled = false;  // leave the dialog on the screen
  EXPECT_EQ(Choose("*.*"), "");
  // The texts are 40 characters long. For [SUB] that is 5 characters, 15 blanks to fill the name,
  // then 7 blanks and "18:30   12-24" as the 20 characters of information.
  const struct {
    int row;
    std::string text;
  } cases[] = {
      {0, "[SUB]" + std::string(15 + 7, ' ') + "18:30   12-24"},
      {1, "readme.txt" + std::string(10, ' ') + "____   09:05   03-07"},
  };
  // Rows overlap by a line, so each is compared without its last one.
  std::vector<std::vector<int>> drawn;
  // All rows are read before anything is painted, because the loop below draws its expected rows
  // over the same pixels.
  for (const auto& c : cases) {
    const int y1 = kTop + 135 + 14 * c.row;
    drawn.push_back(korvant_test::Area(kLeft + 43, y1, kLeft + 300, y1 + 13));
  }
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const int y1 = kTop + 135 + 14 * cases[i].row;
    const bool highlighted = cases[i].row == 0;
    // Builds the expected row by hand in the same place: the bar first, then the text centred on
    // it, black and white swapped for the highlighted row.
    korvant::gr::SetFillStyle(korvant::gr::kSolidFill, highlighted ? kBlack : kWhite);
    korvant::gr::Bar(kLeft + 43, y1, kLeft + 300, y1 + 13);
    korvant::gr::SetTextStyle(korvant::gr::kSmallFont, korvant::gr::kHorizDir, 4);
    korvant::gr::SetTextJustify(korvant::gr::kCenterText, korvant::gr::kCenterText);
    korvant::gr::SetColor(highlighted ? kWhite : kBlack);
    korvant::gr::OutTextXY(kLeft + 171, y1 + 7, cases[i].text);
    EXPECT_EQ(drawn[i], korvant_test::Area(kLeft + 43, y1, kLeft + 300, y1 + 13)) << cases[i].text;
  }
}

// One run of the dialog: the directory current before it and expected again after it, the mask
// passed in, the input, and the path expected back. The first field only labels a failure.
struct ChooseCase {
  const char* what;
  const char* current;
  const char* pattern;
  std::string script;
  const char* chosen;
};

TEST_F(FileDialog, ReturnsTheChosenPathWhole) {
  // The scripts count entries from 0. Paging moves by 13 and stops at the last entry, so PgDn,
  // PgDn, PgUp goes 0, 13, 16, 3, which is the accented name. Below a root, [..] and possibly
  // [DEEP] come first, hence two Downs to reach b.txt in SUB. A closing Esc after Enter ends the
  // dialog if Enter did not, so that such a case fails instead of waiting on.
  const ChooseCase cases[] = {
      {"a mask alone lists the current directory", "D:\\", "*.*", Keys({"Down", "Enter"}),
       "D:\\readme.txt"},
      {"the same below the root", "D:\\SUB", "*.*", Keys({"Down", "Down", "Enter"}),
       "D:\\SUB\\b.txt"},
      {"a directory part starts there", "E:\\", "D:\\SUB\\*.LOG", Keys({"Down", "Down", "Enter"}),
       "D:\\SUB\\notes.log"},
      {"a drive's root", "D:\\SUB", "D:\\*.*", Keys({"Down", "Enter"}), "D:\\readme.txt"},
      {"the current drive's root", "D:\\SUB", "\\*.*", Keys({"Down", "Enter"}), "D:\\readme.txt"},
      {"a name longer than a row", "D:\\", "D:\\*.*", Keys({"Down", "Down", "Enter"}),
       "D:\\a_very_long_file_name_indeed.txt"},
      {"a clicked row and OK", "D:\\", "*.*", Click(Row(3)) + Click(kOkButton), "D:\\caf\x82.txt"},
      {"a click below the last entry is ignored", "D:\\SUB", "*.*",
       Click(Row(2)) + Click(Row(6)) + Keys({"Enter"}), "D:\\SUB\\b.txt"},
      {"OK on a directory enters it", "D:\\", "*.*", Keys({"Enter", "Down", "Down", "Enter"}),
       "D:\\SUB\\b.txt"},
      {"OK on [..] moves up and lists from the first entry", "D:\\SUB", "*.*",
       Keys({"Down", "Down", "Up", "Up", "Enter", "Down", "Enter"}), "D:\\readme.txt"},
      {"the parent button", "D:\\SUB\\DEEP", "*.*", Keys({".", "Down", "Down", "Enter"}),
       "D:\\SUB\\b.txt"},
      {"the root button", "D:\\SUB\\DEEP", "*.*", Keys({"\\", "Down", "Enter"}), "D:\\readme.txt"},
      {"both do nothing at a root", "D:\\", "*.*",
       Keys({"Down", "Down", ".", "\\", "Enter", "Esc"}), "D:\\a_very_long_file_name_indeed.txt"},
      {"the letters of the arrow keys", "D:\\", "*.*", Keys({"p", "P", "h", "Enter"}),
       "D:\\readme.txt"},
      {"page down twice and page up", "D:\\", "*.*", Keys({"PgDn", "PgDn", "PgUp", "Enter"}),
       "D:\\caf\x82.txt"},
      {"the letters of the page keys", "D:\\", "*.*", Keys({"q", "Q", "i", "Enter"}),
       "D:\\caf\x82.txt"},
      {"holding the down arrow scrolls on", "D:\\", "*.*", Hold(kDownArrow, 1500) + Keys({"Enter"}),
       "D:\\locked.txt"},
      {"holding page down", "D:\\", "*.*", Hold(kPageDownArrow, 1500) + Keys({"Enter"}),
       "D:\\locked.txt"},
      {"holding the up arrow", "D:\\SUB", "*.*",
       Keys({"PgDn"}) + Hold(kUpArrow, 1500) + Keys({"Down", "Down", "Enter"}), "D:\\SUB\\b.txt"},
      {"a typed name returns at once", "D:\\SUB", "*.*",
       Click(kNameButton) + Type("nex") + Keys({"Backspace"}) + Type("w.txt") + Keys({"Enter"}),
       "D:\\SUB\\NEW.TXT"},
      {"an empty typed name goes back to the list", "D:\\", "*.*",
       Click(kNameButton) + Keys({"Enter", "Down", "Enter"}), "D:\\readme.txt"},
      {"a typed mask", "D:\\SUB", "*.*",
       Click(kMaskButton) + Type("*.log") + Keys({"Enter", "Down", "Down", "Enter"}),
       "D:\\SUB\\notes.log"},
      {"a typed directory", "D:\\", "*.*",
       Click(kDirectoryButton) + Type("d:\\sub") + Keys({"Enter", "Down", "Down", "Enter"}),
       "D:\\SUB\\b.txt"},
      {"a typed directory that does not exist", "D:\\", "*.*",
       Click(kDirectoryButton) + Type("nope") + Keys({"Enter", "o", "Down", "Enter"}),
       "D:\\readme.txt"},
      {"Esc in the mask field keeps it", "D:\\SUB", "*.LOG",
       Click(kMaskButton) + Type("x") + Keys({"Esc", "Down", "Down", "Enter", "Esc"}),
       "D:\\SUB\\notes.log"},
      {"the right button ends an edit like Esc", "D:\\SUB", "*.LOG",
       Click(kMaskButton) + Type("x") + "click 300 300 right\nwait 100\n" +
           Keys({"Down", "Down", "Enter", "Esc"}),
       "D:\\SUB\\notes.log"},
      {"Esc in the directory field keeps it", "D:\\SUB", "*.*",
       Click(kDirectoryButton) + Type("nope") + Keys({"Esc", "Down", "Down", "Enter"}),
       "D:\\SUB\\b.txt"},
  };
  for (const ChooseCase& c : cases) {
    Start(c.script, c.current);
    EXPECT_EQ(Choose(c.pattern), c.chosen) << c.what;
    // Whatever directories the dialog went through, the caller's drive and directory must be
    // current again, even after a file was chosen elsewhere.
    EXPECT_EQ(platform::CurrentDirectory(), c.current) << c.what;
    EXPECT_FALSE(korvant::WindowOpen()) << c.what;
  }
}

// The dialog returns the name in the DOS character set, where byte 0x82 is é, while the host file
// has a UTF-8 name. HostPath has to lead from one to the other.
TEST_F(FileDialog, TheAccentedNameOpensTheFile) {
  Start(Keys({"Down", "Down", "Down", "Enter"}));
  const std::string chosen = Choose("*.*");
  ASSERT_EQ(chosen, "D:\\caf\x82.txt");
  EXPECT_EQ(platform::HostPath(chosen), d.path() / "café.txt");
}

// Rows show names lower-cased; the accented capitals fold back to their files, which
// the viewer then finds ready (it said "Missing filename" when only A-Z folded).
TEST_F(FileDialog, AccentedCapitalsOpenTheirFiles) {
  e.Write("\xC3\x89T\xC3\x89.txt", "summer");
  // The literal is split because a hex escape takes in every hex digit that follows, and the b and
  // e of the name are such digits.
  e.Write(
      "\xC3\x9C"
      "bersicht.txt",
      "overview");
  const struct {
    std::string script, chosen;
    const char* host;
  } cases[] = {
      {Keys({"Enter"}), "E:\\\x82t\x82.txt", "\xC3\x89T\xC3\x89.txt"},
      {Keys({"Down", "Enter"}),
       "E:\\\x81"
       "bersicht.txt",
       "\xC3\x9C"
       "bersicht.txt"},
  };
  for (const auto& c : cases) {
    Start(c.script, "E:\\");
    const std::string chosen = Choose("*.TXT");
    EXPECT_EQ(chosen, c.chosen);
    // The path comes back in lower case but must lead to the host file with its capitals, which
    // matters on a host that tells the two apart.
    EXPECT_EQ(platform::HostPath(chosen), e.path() / c.host);
    EXPECT_TRUE(korvant::FileReady(chosen)) << c.host;
  }
}

TEST_F(FileDialog, AnEmptyListingAtARootGivesTheRoot) {
  e.Write("x.txt", "x");
  // With nothing to highlight, OK returns the directory with an empty name after it. The mask is
  // tried with and without a directory part, as both take the dialog to the same root.
  for (const char* pattern : {"E:\\*.zzz", "*.zzz"}) {
    Start(Keys({"Enter"}), "E:\\");
    EXPECT_EQ(Choose(pattern), "E:\\") << pattern;
  }
}

TEST_F(FileDialog, CancellingGivesNothingAndRestoresTheDriveAndDirectory) {
  const struct {
    const char* way;
    std::string script;
    bool hostClosed;
  } ways[] = {
      {"Esc", Keys({"Esc"}), false},           {"C", Keys({"c"}), false},
      {"Cancel", Click(kCancelButton), false}, {"close box", Click(kCloseBox), false},
      {"the host window closed", "", true},
  };
  for (const auto& w : ways) {
    // Up from D:\SUB and into it again before the dialog ends.
    Start(Keys({"Enter", "Enter"}) + w.script, "E:\\");
    desk.beforePump = [&](int pump) {
      if (pump == 2 && w.hostClosed) platform::ThePc().quitRequested = true;
    };
    EXPECT_EQ(Choose("D:\\SUB\\*.*"), "") << w.way;
    EXPECT_EQ(desk.pumps, 3) << w.way;
    EXPECT_EQ(platform::CurrentDirectory(), "E:\\") << w.way;
    EXPECT_EQ(platform::IOResult(), 0) << w.way;
    EXPECT_FALSE(korvant::WindowOpen()) << w.way;
  }
}

TEST_F(FileDialog, AMissingStartDirectoryIsReportedAndGivesNothing) {
  // Once with the missing directory's own drive current and once with the other, since the drive
  // as well as the directory has to be kept.
  for (const char* current : {"D:\\SUB", "E:\\"}) {
    Start(Keys({"o"}), current);
    std::string title;
    std::vector<std::string> lines;
    // The error box waits through the same Pump, so the callback can read its window while it is
    // open. It runs before each pump, hence the clearing, without which the lines would pile up.
    desk.beforePump = [&](int) {
      title = korvant::TopWindow()->title;
      lines.clear();
      for (const korvant::Caption& c : korvant::TopWindow()->captions) lines.push_back(c.text);
    };
    EXPECT_EQ(Choose("D:\\NOPE\\*.*"), "") << current;
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(lines, (std::vector<std::string>{"No such path or directory", "D:\\NOPE"}));
    // The script's only key answers the box. If it were still waiting, something other than the
    // key would have closed the box.
    EXPECT_FALSE(platform::KeyPressed()) << "the box took the key";
    EXPECT_EQ(platform::CurrentDirectory(), current);
    EXPECT_FALSE(korvant::WindowOpen());
  }
}

TEST_F(FileDialog, ADirectoryThatVanishesListsAsEmptyAndTheStartComesBack) {
  const std::pair<std::string, const char*> cases[] = {
      {Keys({"Down", "Enter", "Esc"}), ""},
      {Keys({"Down", "Enter", "Enter"}), "D:\\SUB\\"},  // OK on the empty listing
      {Keys({"Down", "Enter", "."}) + Click(kOkButton), "D:\\readme.txt"},
  };
  for (const auto& [script, chosen] : cases) {
    Start(script, "E:\\");
    desk.beforePump = [&](int pump) {
      // At pump 0 the listing has already been read but no key handled. Down and Enter therefore
      // pick [DEEP] from a list whose folder is gone, and the list comes up empty.
      if (pump == 0) fs::remove_all(d.path() / "SUB");
    };
    // In the last case "." leads up to D:\, where [SUB] is no longer listed. The first entry is
    // then readme.txt, and OK returns it without a Down.
    EXPECT_EQ(Choose("D:\\SUB\\*.*"), chosen);
    EXPECT_EQ(platform::CurrentDirectory(), "E:\\");
    EXPECT_EQ(platform::IOResult(), 0);
    // Puts back both SUB and DEEP; without them the next pass would meet the error box for a
    // missing start directory.
    d.Write("SUB/DEEP/again.txt", "");  // for the next case
  }
}

// The dialog left on the screen (closing turned off, as the editor does) after Enter.
TEST_F(FileDialog, DownScrollsByOneAtTheBottomAndPageDownByThirteen) {
  // With 17 entries, Down 13 times keeps the bar in row 12 and scrolls by one, to entry 13,
  // f10.txt. PgDn puts entry 13 in row 0, so entries 13 to 16 fill rows 0 to 3 and row 4 is the
  // first blank one. A second PgDn stops at entry 16, alone in row 0.
  const struct {
    std::string keys;
    int row;
    const char* chosen;
    int firstBlankRow;
  } cases[] = {
      {Keys("Down", 2), 2, "D:\\a_very_long_file_name_indeed.txt", 13},
      {Keys("Down", 12), 12, "D:\\f09.txt", 13},
      {Keys("Down", 13), 12, "D:\\f10.txt", 13},
      {Keys({"PgDn"}), 0, "D:\\f10.txt", 4},
      {Keys({"PgDn", "Up"}), 0, "D:\\f09.txt", 5},
      {Keys("PgDn", 2), 0, "D:\\locked.txt", 1},
  };
  for (const auto& c : cases) {
    Start(c.keys + Keys({"Enter"}));
    korvant::settings.closeEnabled = false;
    EXPECT_EQ(Choose("*.*"), c.chosen) << c.chosen;
    EXPECT_EQ(HighlightedRow(), c.row) << c.chosen;
    for (int i = 0; i < korvant::FileDialogState::kRows; ++i) {
      EXPECT_EQ(BlankRow(i), i >= c.firstBlankRow) << c.chosen << " row " << i;
    }
  }
}

TEST_F(FileDialog, ADirectoryNeverReachesTheNameFieldAndAnEmptyTypedNameKeepsTheLast) {
  // Runs the dialog with the script, cancels it and returns the pixels of the name field, so that
  // two runs can be compared without reading text from the screen.
  auto fieldAfter = [&](const std::string& script) {
    Start(script + Keys({"Esc"}));
    korvant::settings.closeEnabled = false;
    EXPECT_EQ(Choose("*.*"), "") << script;
    return NameField();
  };
  const std::vector<int> first = fieldAfter("");
  const std::vector<int> blank(first.size(), kWhite);
  EXPECT_EQ(first, blank);
  // Down shows readme.txt in the field and Up returns to [SUB], which must clear it and not leave
  // the file's name behind.
  EXPECT_EQ(fieldAfter(Keys({"Down", "Up"})), blank);
  const std::vector<int> readme = fieldAfter(Keys({"Down"}));
  EXPECT_NE(readme, blank);
  EXPECT_EQ(fieldAfter(Keys({"Down"}) + Click(kNameButton) + Keys({"Enter"})), readme);
  EXPECT_EQ(fieldAfter(Keys({"Down"}) + Click(kNameButton) + Keys({"Esc"})), readme);
}

TEST_F(FileDialog, DraggingTheWindowMovesFieldsAndList) {
  // The pointer goes from (300, 62) to (400, 122), the same 100 and 60 pixels by which the
  // window's corner should move. The later click uses the new corner and hits row 3 only if the
  // list moved too.
  const int left = kLeft + 100, top = kTop + 60;
  // The button goes down before the mouse moves, so that the drag takes hold first.
  Start("move " + std::to_string(kLeft + 200) + " " + std::to_string(kTop + 12) +
        "\npress left\nwait 100\nmove " + std::to_string(left + 200) + " " +
        std::to_string(top + 12) + "\nwait 100\nrelease left\nwait 300\n" +
        Click(Row(3, left, top)) + Keys({"Enter"}));
  korvant::settings.closeEnabled = false;
  EXPECT_EQ(Choose("*.*"), "D:\\caf\x82.txt");
  EXPECT_EQ(korvant::TopWindow()->x1, left);
  // The click took the highlight from row 0 to row 3, so row 3 is black while rows 0 and 5 are
  // white.
  EXPECT_EQ(PixelAt(left + 43, top + 136 + 14 * 3), kBlack);
  EXPECT_EQ(PixelAt(left + 43, top + 136), kWhite);
  EXPECT_EQ(PixelAt(left + 43, top + 136 + 14 * 5), kWhite);
  EXPECT_EQ(PixelAt(left + 100, top + 134), 11) << "the list's sunken edge";
  for (const int y : {top + 42, top + 82}) {  // the directory and the name field's texts
    EXPECT_GT(CountColour(left + 42, y, left + 388, y + 11, kBlack), 0) << y;
  }
}

TEST_F(FileDialog, TheEditorBuildHasNoReliefLineAndNoButtonFrame) {
  for (const korvant::Build build : {korvant::Build::Demo, korvant::Build::Editor}) {
    Start(Keys({"Esc"}));
    // The build is set before Choose because the dialog is built and drawn in there.
    korvant::toolkit.build = build;
    korvant::settings.closeEnabled = false;
    EXPECT_EQ(Choose("*.*"), "");
    const bool demo = build == korvant::Build::Demo;
    const korvant::Window& w = *korvant::TopWindow();
    EXPECT_EQ(w.lines.size(), demo ? 5u : 0u);
    // Comparing with demo tests both directions: the pixel must have this colour in one build and
    // must not have it in the other.
    EXPECT_EQ(PixelAt(kLeft + 200, kTop + 115) == 5, demo);
    EXPECT_EQ(PixelAt(kLeft + 310, kTop + 200) == 11, demo);
    ASSERT_EQ(w.buttons.size(), 18u);
    // The buttons are numbered from 1, hence n - 1; the size check above keeps the index in range.
    // Column 639 is the last of a 640-pixel screen, so buttons 9 to 14 lie beyond its right edge.
    for (std::size_t n = 9; n <= 14; ++n) EXPECT_GT(w.buttons[n - 1].x1, 639) << n;
  }
}

}  // namespace

// A listing holds 65,535 entries at most (the dialog counts them in 16 bits). All of
// them fit; of one more, the last row says that the list was cut, and choosing it
// chooses nothing.
TEST_F(FileDialog, AListingCutShortSaysSoInItsLastRow) {
  // Pads to five digits, so 7 gives f00007.txt and sorting by name is also sorting by number,
  // which the checks on the last entries rely on. A number of six digits would make the unsigned
  // subtraction wrap.
  auto name = [](std::size_t i) {
    std::string digits = std::to_string(i);
    return "f" + std::string(5 - digits.size(), '0') + digits + ".txt";
  };
  // Empty files, made as plainly as can be: there are many.
  auto make = [this](const std::string& file) {
    std::FILE* made = std::fopen((e.path() / file).c_str(), "w");
    ASSERT_NE(made, nullptr) << file;
    std::fclose(made);
  };
  for (std::size_t i = 0; i < korvant::kMostEntries; ++i) make(name(i));
  Start("", "E:\\");
  std::vector<FileEntry> entries = korvant::ReadListing("*.*");
  ASSERT_EQ(entries.size(), korvant::kMostEntries);
  EXPECT_EQ(entries.back().fullName, name(korvant::kMostEntries - 1));
  EXPECT_FALSE(entries.back().note);

  // One file too many. The note takes the last place, so the last real entry is number 65533, and
  // the files 65534 and 65535 are both left out.
  make(name(korvant::kMostEntries));
  entries = korvant::ReadListing("*.*");
  ASSERT_EQ(entries.size(), korvant::kMostEntries);
  EXPECT_EQ(entries[korvant::kMostEntries - 2].fullName, name(korvant::kMostEntries - 2));
  const FileEntry& note = entries.back();
  EXPECT_TRUE(note.note);
  // Name and information are 20 characters each, like those of an ordinary entry, so the note fits
  // a list row uncut.
  EXPECT_EQ(note.name, "(list cut at 65535) ");
  EXPECT_EQ(note.info, "type names of others");
  EXPECT_EQ(note.fullName, "");

  // Held long enough (it pages some 4 entries a millisecond), page down stops at the
  // note; OK on it leaves the dialog open.
  Start(Hold(kPageDownArrow, 20000) + Keys({"Enter", "Esc"}), "E:\\");
  // At 4 entries a millisecond, 65,535 entries take about 16,400 ms, so holding for 20,000 ms
  // reaches the end with time to spare. Enter on the note is ignored, and Esc then ends the
  // dialog.
  EXPECT_EQ(Choose("*.*"), "");
}
