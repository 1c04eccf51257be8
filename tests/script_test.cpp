/*
 * Checks the path from script text to timed events and back, and the writers of PNG and PGM
 * images. Small builders make the expected events, and Describe turns event lists into text so
 * that they can be compared and printed. What KeyCommand and ScriptRecorder write is fed through
 * ParseScript again, which holds the writing and the reading side to one format. The tests that
 * touch the disk share one fixture, which gives each test an empty folder and removes it
 * afterwards.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scripting/image_files.h"
#include "platform/scripting/recorder.h"
#include "platform/scripting/script.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptEvent::Kind;

// Like the other builders, this sets only the fields its kind uses. The rest keep the defaults of
// ScriptEvent, and because Describe prints them too, the parser must leave them at those defaults.
ScriptEvent Key(std::uint64_t time, std::uint8_t ascii, std::uint8_t scan) {
  ScriptEvent event;
  event.kind = Kind::Key;
  event.time = time;
  event.ascii = ascii;
  event.scan = scan;
  return event;
}

ScriptEvent Move(std::uint64_t time, int x, int y) {
  ScriptEvent event;
  event.kind = Kind::Move;
  event.time = time;
  event.x = x;
  event.y = y;
  return event;
}

// Button 0 is the left one and 1 the right, as the cases with "press left" and "release right"
// show.
ScriptEvent Button(Kind kind, std::uint64_t time, int button) {
  ScriptEvent event;
  event.kind = kind;
  event.time = time;
  event.button = button;
  return event;
}
ScriptEvent Press(std::uint64_t time, int button) {
  return Button(Kind::Press, time, button);
}
ScriptEvent Release(std::uint64_t time, int button) {
  return Button(Kind::Release, time, button);
}

ScriptEvent Capture(Kind kind, std::uint64_t time, std::string name) {
  ScriptEvent event;
  event.kind = kind;
  event.time = time;
  event.name = std::move(name);
  return event;
}

// Every field of every event, so that a mismatch shows where the lists part.
std::string Describe(const std::vector<ScriptEvent>& events) {
  std::ostringstream out;
  for (const ScriptEvent& e : events) {
    // The braces turn the 8-bit fields into int. Streamed as they are, they would come out as
    // characters, and a zero or control byte would be unreadable in a failure message.
    out << static_cast<int>(e.kind) << "@" << e.time << " ascii=" << int{e.ascii}
        << " scan=" << int{e.scan} << " xy=" << e.x << "," << e.y << " button=" << e.button
        << " name=" << e.name << "\n";
  }
  return out.str();
}

// For scripts that must parse. The test goes on after an error, with whatever list came back.
std::vector<ScriptEvent> Parse(std::string_view text) {
  std::optional<ScriptError> error;
  std::vector<ScriptEvent> events = ParseScript(text, "t.txt", error);
  // The message is read only when the check fails, which is when the optional holds a value,
  // because GoogleTest evaluates the streamed part on failure alone.
  EXPECT_FALSE(error.has_value()) << text << " -> " << error->message;
  return events;
}

// The script is a view, so it must point at text that outlives the case, as the string literals
// below do.
struct GoodCase {
  std::string_view script;
  std::vector<ScriptEvent> events;
};

// Waits add up on one clock that the other commands read. A click takes 30 ms: started at 5 it
// presses at 5 and releases at 35, and the next key falls at 35. A drag takes 10 ms a step, so
// four steps from 0 release at 40. Keys, moves, presses, releases, shots and dumps take no time.
TEST(ParseScript, ExpandsCommandsIntoTimedEvents) {
  // Drag points are rounded with halves going in the direction of travel. From 0 to 10 in 4 steps,
  // 2.5 becomes 3 and 7.5 becomes 8. From 10 to 0, 7.5 becomes 7 and 2.5 becomes 2. In "type", one
  // blank after the command is dropped and the rest of the line is typed, with double spaces, a
  // closing tab and '#' included. Leading zeros do not mean octal: "wait 010" is ten.
  const std::vector<GoodCase> cases = {
      {"wait 100\nkey a\nwait 0\nwait 5\nkey A", {Key(100, 'a', 0x1E), Key(105, 'A', 0x1E)}},
      {"wait 86399999\nwait 1\nkey a", {Key(86400000, 'a', 0x1E)}},
      {"key enter\nkey ENTER\nkey Esc\nkey backspace\nkey Tab\nkey space",
       {Key(0, 13, 0x1C), Key(0, 13, 0x1C), Key(0, 27, 0x01), Key(0, 8, 0x0E), Key(0, 9, 0x0F),
        Key(0, ' ', 0x39)}},
      {"key Up\nkey pgdn\nkey F1\nkey f10\nkey F11\nkey F12",
       {Key(0, 0, 0x48), Key(0, 0, 0x51), Key(0, 0, 0x3B), Key(0, 0, 0x44), Key(0, 0, 0x85),
        Key(0, 0, 0x86)}},
      {"key 1\nkey !\nkey 0\nkey ~\nkey /\nkey z\nkey #",
       {Key(0, '1', 0x02), Key(0, '!', 0x02), Key(0, '0', 0x0B), Key(0, '~', 0x29),
        Key(0, '/', 0x35), Key(0, 'z', 0x2C), Key(0, '#', 0x04)}},
      {"key 0x07\nkey 0x41\nkey 0x00 0x48\nkey 0x00 0x3b # F1 by bytes",
       {Key(0, 7, 0), Key(0, 'A', 0), Key(0, 0, 0x48), Key(0, 0, 0x3B)}},
      {"wait 7\ntype a B  # c",
       {Key(7, 'a', 0x1E), Key(7, ' ', 0x39), Key(7, 'B', 0x30), Key(7, ' ', 0x39),
        Key(7, ' ', 0x39), Key(7, '#', 0x04), Key(7, ' ', 0x39), Key(7, 'c', 0x2E)}},
      {"type  x\ntype\tq\t",
       {Key(0, ' ', 0x39), Key(0, 'x', 0x2D), Key(0, 'q', 0x10), Key(0, 9, 0x0F)}},
      {"wait 5\nclick 10 20\nkey x\nclick 1 2 right",
       {Move(5, 10, 20), Press(5, 0), Release(35, 0), Key(35, 'x', 0x2D), Move(35, 1, 2),
        Press(35, 1), Release(65, 1)}},
      {"drag 0 0 10 5 4\nkey a",
       {Move(0, 0, 0), Press(0, 0), Move(10, 3, 1), Move(20, 5, 3), Move(30, 8, 4), Move(40, 10, 5),
        Release(40, 0), Key(40, 'a', 0x1E)}},
      {"drag 10 10 0 0 4",
       {Move(0, 10, 10), Press(0, 0), Move(10, 7, 7), Move(20, 5, 5), Move(30, 2, 2),
        Move(40, 0, 0), Release(40, 0)}},
      {"drag 5 6 7 8 1", {Move(0, 5, 6), Press(0, 0), Move(10, 7, 8), Release(10, 0)}},
      {"move 0 0\nmove 32767 32767\npress left\nrelease right",
       {Move(0, 0, 0), Move(0, 32767, 32767), Press(0, 0), Release(0, 1)}},
      {"shot first\nwait 1\ndump frame_2",
       {Capture(Kind::Shot, 0, "first"), Capture(Kind::Dump, 1, "frame_2")}},
      {"# heading\r\n\r\n   \n\tmove\t3  4 # there\r\nwait 010\r\nkey a\r\n",
       {Move(0, 3, 4), Key(10, 'a', 0x1E)}},
      {"", {}},
  };
  for (const GoodCase& c : cases) {
    EXPECT_EQ(Describe(Parse(c.script)), Describe(c.events)) << c.script;
  }
}

TEST(ParseScript, DragDefaultsToTenStepsOfTenMs) {
  const std::vector<ScriptEvent> events = Parse("wait 3\ndrag 0 100 100 0\nkey a");
  // One move to the start, one press, ten steps, one release and the key: 14 events. The ASSERT
  // guards the indexing below, which goes up to 13.
  ASSERT_EQ(events.size(), 1u + 1u + 10u + 1u + 1u);
  for (int i = 1; i <= 10; ++i) {
    // The steps begin at index 2, after the first move and the press. For i = 1 the event is a
    // move at 3 + 10 = 13 ms to (10, 90), and for i = 10 it is at 103 ms to (100, 0).
    EXPECT_EQ(Describe({events[1 + i]}), Describe({Move(3 + 10 * i, 10 * i, 100 - 10 * i)}));
  }
  EXPECT_EQ(Describe({events[12], events[13]}), Describe({Release(103, 0), Key(103, 'a', 0x1E)}));
}

struct BadCase {
  std::string_view script;
  int line;
  std::string_view word;
};

// The clock may reach 86400000 ms but not pass it, and the time a command takes counts as well: a
// click at 86399990 would end at 86400020. The largest 64-bit number still reads as a number and
// fails for being past a day, while a longer one is a bad number.
TEST(ParseScript, RejectsBadLinesWithFileAndLine) {
  // A '#' starts a comment only after a blank, so "wait 10#" is a bad number, while "move 1 # 2"
  // lacks its second coordinate. Commands and button names must be in lower case, although key
  // names may have any case. A byte needs exactly two hex digits, and a second byte may follow
  // only 0x00.
  const std::vector<BadCase> cases = {
      {"jump 1 2", 1, "unknown command 'jump'"},
      {"Wait 1", 1, "unknown command"},
      {"wait", 1, "missing"},
      {"wait 1 2", 1, "extra"},
      {"wait -1", 1, "bad number"},
      {"wait +1", 1, "bad number"},
      {"wait 1.5", 1, "bad number"},
      {"wait 10#", 1, "bad number"},
      {"wait 99999999999999999999999", 1, "bad number"},
      {"wait 18446744073709551615", 1, "past a day"},
      {"wait 86400000\nwait 1", 2, "past a day"},
      {"wait 86399990\nclick 1 2", 2, "past a day"},
      {"wait 86399999\ndrag 0 0 1 1 1", 2, "past a day"},
      {"move 1", 1, "missing"},
      {"move 1 # 2", 1, "missing"},
      {"move 32768 0", 1, "range"},
      {"click 1 2 3 4", 1, "extra"},
      {"key", 1, "missing"},
      {"key Foo", 1, "unknown key name 'Foo'"},
      {"key F13", 1, "unknown key name"},
      {"key a b", 1, "extra"},
      {"key 0x7", 1, "bad byte"},
      {"key 0xzz", 1, "bad byte"},
      {"key 0x00 12", 1, "bad byte"},
      {"key 0x41 0x1e", 1, "0x00"},
      {"key 0x00 0x48 0x01", 1, "extra"},
      {"type", 1, "missing"},
      {"type caf\xe9", 1, "no key"},
      {"press middle", 1, "bad button"},
      {"release Left", 1, "bad button"},
      {"click 1 2 middle", 1, "bad button"},
      {"drag 0 0 1 1 0", 1, "step count"},
      {"drag 0 0 1 1 x", 1, "bad number"},
      {"drag 0 0 1", 1, "missing"},
      {"shot", 1, "missing"},
      {"shot a b", 1, "extra"},
      {"shot a/b", 1, "bad file name"},
      {"dump a\\b", 1, "bad file name"},
      {"shot .hidden", 1, "bad file name"},
      {"wait 10\n\n# fine\r\nbogus", 4, "unknown command 'bogus'"},
  };
  for (const BadCase& c : cases) {
    std::optional<ScriptError> error;
    const std::vector<ScriptEvent> events = ParseScript(c.script, "demo.txt", error);
    // One bad line empties the whole result, even when good lines came before it, so a caller
    // never gets half a script.
    EXPECT_TRUE(events.empty()) << c.script;
    ASSERT_TRUE(error.has_value()) << c.script;
    const std::string prefix = "demo.txt:" + std::to_string(c.line) + ": ";
    EXPECT_TRUE(error->message.starts_with(prefix)) << c.script << " -> " << error->message;
    EXPECT_NE(error->message.find(c.word), std::string::npos)
        << c.script << " -> " << error->message;
  }
}

// The same optional can be handed to several calls: success resets it, so a caller may test it
// alone to learn how the last call went.
TEST(ParseScript, GoodScriptClearsAnEarlierError) {
  std::optional<ScriptError> error;
  EXPECT_TRUE(ParseScript("nope", "a.txt", error).empty());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(ParseScript("key a", "a.txt", error).size(), 1u);
  EXPECT_FALSE(error.has_value());
}

// Shared by the KeyByName and KeyCommand tests. The keys named by a single character are not
// listed, as both tests reach them with a loop from '!' to '~'.
const std::vector<std::string> kKeyNames = {
    "space", "Enter", "Esc",  "Backspace", "Tab", "Up",  "Down", "Left", "Right",
    "PgUp",  "PgDn",  "Home", "End",       "Ins", "Del", "F1",   "F2",   "F3",
    "F4",    "F5",    "F6",   "F7",        "F8",  "F9",  "F10",  "F11",  "F12"};

TEST(KeyByName, KnowsTheNamedAndPrintableKeys) {
  for (const std::string& name : kKeyNames) {
    const std::optional<KeyCode> code = KeyByName(name);
    ASSERT_TRUE(code.has_value()) << name;
    // A named key must have a scan code. Scan 0 is what the script's byte form gives, as in "key
    // 0x07", so the two forms could not be told apart otherwise.
    EXPECT_NE(code->scan, 0) << name;
    std::string shouted = name;
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::optional<KeyCode> same = KeyByName(shouted);
    ASSERT_TRUE(same.has_value()) << shouted;
    EXPECT_EQ(same->ascii, code->ascii);
    EXPECT_EQ(same->scan, code->scan);
  }
  // The loop starts after the space, because that key is known only as "space"; the list of bad
  // names below holds " ".
  for (int c = '!'; c <= '~'; ++c) {
    const std::optional<KeyCode> code = KeyByName(std::string(1, static_cast<char>(c)));
    ASSERT_TRUE(code.has_value()) << c;
    EXPECT_EQ(code->ascii, c);
    EXPECT_NE(code->scan, 0) << c;
  }
  // A letter and its capital share a key.
  for (int c = 'a'; c <= 'z'; ++c) {
    // The results are used without a check because the loop above has already stopped the test if
    // any printable character had no key.
    EXPECT_EQ(KeyByName(std::string(1, static_cast<char>(c)))->scan,
              KeyByName(std::string(1, static_cast<char>(c - 'a' + 'A')))->scan);
  }
  // "0x41" is refused here although the script accepts "key 0x41": the byte form belongs to the
  // command, not to the key names.
  for (const std::string_view bad : {"", " ", "\t", "F13", "ab", "Enterr", "0x41", "\x7f"}) {
    EXPECT_FALSE(KeyByName(bad).has_value()) << bad;
  }
}

// Parses one command back to its key code. Anything but a single key event gives {0xFF, 0xFF}, a
// pair the tests never pass in, so the comparison by the caller fails as well.
KeyCode Replay(const std::string& command) {
  const std::vector<ScriptEvent> events = Parse(command);
  EXPECT_EQ(events.size(), 1u) << command;
  if (events.size() != 1 || events[0].kind != Kind::Key) return {0xFF, 0xFF};
  return {events[0].ascii, events[0].scan};
}

TEST(KeyCommand, SpellsKeysAsTheScriptDoes) {
  // The scan code decides the spelling. A space with scan 0x39 is "key space", but with scan 0 it
  // has to be "key 0x20", or reading it back would add the scan. Scan 0x3C + 0x30 = 0x6C has no
  // name and is written as two bytes.
  const std::vector<std::pair<KeyCode, std::string>> cases = {
      {{13, 0x1C}, "key Enter"},
      {{'a', 0x1E}, "key a"},
      {{' ', 0x39}, "key space"},
      {{0, 0x48}, "key Up"},
      {{0, 0x86}, "key F12"},
      {{0, 0x3B}, "key F1"},
      {{0, 0x3C + 0x30}, "key 0x00 0x6c"},
      {{7, 0}, "key 0x07"},
      {{'#', 0x04}, "key #"},
      {{' ', 0}, "key 0x20"},
  };
  for (const auto& [code, command] : cases) {
    EXPECT_EQ(KeyCommand(code.ascii, code.scan), command);
  }
}

TEST(KeyCommand, ParsesBackToTheSameKey) {
  std::vector<KeyCode> codes;
  for (const std::string& name : kKeyNames) codes.push_back(*KeyByName(name));
  for (int c = '!'; c <= '~'; ++c)
    codes.push_back(*KeyByName(std::string(1, static_cast<char>(c))));
  // Covers each byte value as a lone character and as a lone scan code. Printable characters with
  // scan 0 are among them, and they must not come back with the scan code of their key.
  for (int b = 0; b < 256; ++b) {
    codes.push_back({static_cast<std::uint8_t>(b), 0});
    codes.push_back({0, static_cast<std::uint8_t>(b)});
  }
  for (const KeyCode code : codes) {
    const std::string command = KeyCommand(code.ascii, code.scan);
    const KeyCode back = Replay(command);
    EXPECT_EQ(back.ascii, code.ascii) << command;
    EXPECT_EQ(back.scan, code.scan) << command;
  }
  // A printable character with a foreign scan keeps its character.
  EXPECT_EQ(Replay(KeyCommand('7', 0x47)).ascii, '7');
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs that run at the same time apart, and the test name does
    // so within one program.
    folder_ = fs::temp_directory_path() /
              ("korvant_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
    // A run that was killed never reached TearDown, and its process id can come round again, so an
    // old folder is removed before the new one is made.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // GoogleTest calls this even when an ASSERT has ended the test body early.
  void TearDown() override { fs::remove_all(folder_); }
  std::string At(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison. Binary mode keeps the bytes unchanged.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using RecorderTest = TempFolder;

TEST_F(RecorderTest, RecordedScriptParsesToTheSameEvents) {
  // Several events share a time, which must need no wait between them, and the others are 1 to
  // 4929 ms apart. The times come back right only if the written waits are differences: 12, then
  // 28, then 30.
  const std::vector<ScriptEvent> events = {
      Key(0, 'a', 0x1E),
      Key(0, 13, 0x1C),
      Key(12, 0, 0x48),
      Key(12, '#', 0x04),
      Key(12, 7, 0),
      Key(12, 0, 0x6C),
      Move(40, 320, 240),
      Press(40, 0),
      Release(70, 0),
      Press(70, 1),
      Release(71, 1),
      Capture(Kind::Shot, 71, "one"),
      Capture(Kind::Dump, 5000, "frame_2"),
      Key(5001, ' ', 0x39),
  };
  const std::string path = At("rec.txt");
  std::string error;
  {
    // The recorder lives in this inner block so that the file is read twice: once while it is
    // still open and, after its destructor has run, once more for the parse.
    ScriptRecorder recorder;
    ASSERT_TRUE(recorder.Open(path, error)) << error;
    EXPECT_TRUE(recorder.IsOpen());
    for (const ScriptEvent& event : events) recorder.Record(event);
    // Each line is on disk before the recorder closes.
    const std::string text = ReadAll(path);
    EXPECT_TRUE(text.ends_with("key space\n")) << text;
    EXPECT_FALSE(text.starts_with("wait")) << text;
    EXPECT_EQ(text.find("wait 0"), std::string::npos) << text;
  }
  std::optional<ScriptError> parseError;
  const std::vector<ScriptEvent> back = ParseScript(ReadAll(path), "rec.txt", parseError);
  EXPECT_FALSE(parseError.has_value()) << parseError->message;
  EXPECT_EQ(Describe(back), Describe(events));
}

TEST_F(RecorderTest, OpenFailsWhenTheFileCannotBeCreated) {
  ScriptRecorder recorder;
  std::string error;
  // The folder "missing" does not exist, and Open must report that rather than create it.
  const std::string path = At("missing/rec.txt");
  EXPECT_FALSE(recorder.Open(path, error));
  EXPECT_FALSE(recorder.IsOpen());
  EXPECT_TRUE(error.starts_with("cannot write " + path + ": ")) << error;
}

// A w x h RGB image whose every byte differs from its neighbours.
std::vector<std::uint8_t> TestRgb(int width, int height) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3));
  // The factor 37 is odd, so 256 bytes in a row are all different: 5, 42, 79 and so on. Swapped
  // colours, or rows in the wrong order, cannot pass as equal.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 37 + 5);
  return rgb;
}

using ImageFilesTest = TempFolder;

TEST_F(ImageFilesTest, PngReadsBackAsTheSameRgb) {
  const std::string path = At("shot.png");
  std::string error;
  // An image of another size comes first, 4 * 2 * 3 = 24 bytes, so that the second write has a
  // file to replace.
  ASSERT_TRUE(WritePng(path, 4, 2, std::vector<std::uint8_t>(24, 0), error)) << error;
  const std::vector<std::uint8_t> rgb = TestRgb(5, 3);
  ASSERT_TRUE(WritePng(path, 5, 3, rgb, error)) << error;  // replaces the first one
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  png_image image{};
  // The simplified libpng interface checks the version, so it must be set before the read begins.
  // That call then fills in the size and the format found in the file.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
  std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
  // The format is left as found, so the bytes are not converted before the comparison. A row
  // stride of 0 means rows without padding, and the buffer is 5 * 3 * 3 = 45 bytes.
  ASSERT_NE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr), 0) << image.message;
  EXPECT_EQ(read, rgb);
}

TEST_F(ImageFilesTest, PngErrorFromLibpngLeavesNoFile) {
  // Wider than libpng accepts by default: png_set_IHDR fails inside the encoder.
  const int width = 1'000'001;
  const std::string path = At("wide.png");
  std::string error;
  // The buffer has the right length for the width, so a check of the byte count cannot fail first
  // and the error has to come from libpng.
  EXPECT_FALSE(WritePng(path, width, 1, std::vector<std::uint8_t>(width * 3), error));
  EXPECT_TRUE(error.starts_with("cannot write " + path + ": ")) << error;
  EXPECT_NE(error.find("IHDR"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(ImageFilesTest, PgmHasHeaderThenBytes) {
  const std::string path = At("frame.pgm");
  const std::vector<std::uint8_t> pixels = {0, 15, 7, 255, 1, 2};
  std::string error;
  ASSERT_TRUE(WritePgm(path, 3, 2, pixels, error)) << error;
  // The expected string is built from iterators because the pixels begin with a zero byte, where a
  // C string would end.
  EXPECT_EQ(ReadAll(path),
            std::string("P5\n3 2\n255\n") + std::string(pixels.begin(), pixels.end()));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(ImageFilesTest, FailedWritesLeaveNoFile) {
  using Writer = std::function<bool(const std::string&, int, int, std::string&)>;
  // Both writers always pass pixels for a 2 x 2 image, 12 bytes of RGB or 4 of grey. With 2 x 2 as
  // the size only the path can be at fault, while 3 x 2 would need 18 or 6 bytes and fails on the
  // count.
  const std::vector<std::pair<std::string, Writer>> writers = {
      {"png", [](const std::string& path, int w, int h,
                 std::string& error) { return WritePng(path, w, h, TestRgb(2, 2), error); }},
      {"pgm",
       [](const std::string& path, int w, int h, std::string& error) {
         return WritePgm(path, w, h, std::vector<std::uint8_t>(4, 9), error);
       }},
  };
  fs::create_directories(At("taken"));
  struct Failure {
    std::string path;
    int width, height;
    std::string_view reasonWord;
  };
  const std::vector<Failure> failures = {
      {At("missing/out"), 2, 2, "No such file"},
      {At("taken"), 2, 2, "regular file"},  // a folder or a device is never replaced
      {"/dev/null", 2, 2, "regular file"},
      {At("sized"), 3, 2, "bytes"},
      {At("empty"), 0, 0, "size"},
  };
  for (const auto& [kind, write] : writers) {
    for (const Failure& f : failures) {
      std::string error;
      EXPECT_FALSE(write(f.path, f.width, f.height, error)) << kind << " " << f.path;
      EXPECT_TRUE(error.starts_with("cannot write " + f.path + ": ")) << error;
      EXPECT_NE(error.find(f.reasonWord), std::string::npos) << error;
      EXPECT_FALSE(fs::exists(f.path + ".tmp")) << f.path;
    }
    EXPECT_TRUE(fs::is_directory(At("taken")));
    EXPECT_FALSE(fs::exists(At("sized")));
    EXPECT_FALSE(fs::exists(At("empty")));
    // No temporary of any name is left beside them.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // The folder must hold exactly the one entry made above. Comparing the whole list finds a
    // leftover temporary whatever its name, which the ".tmp" checks would miss.
    EXPECT_EQ(names, std::vector<std::string>{"taken"}) << kind;
  }
}

TEST_F(ImageFilesTest, TemporariesAreNewFilesBesideTheTarget) {
  // What once was the temporary's fixed name: a file of the user's, and a link.
  std::ofstream(At("mine")) << "kept";
  // The stream is a temporary object, closed at the end of the statement, so the text is on disk
  // before the writers run.
  std::ofstream(At("shot.png.tmp")) << "the user's";
  fs::create_symlink(At("mine"), At("dump.pgm.tmp"));
  std::string error;
  ASSERT_TRUE(WritePng(At("shot.png"), 2, 2, TestRgb(2, 2), error)) << error;
  ASSERT_TRUE(WritePgm(At("dump.pgm"), 2, 1, std::vector<std::uint8_t>{1, 2}, error)) << error;
  // Had the PGM writer opened the old fixed name, it would have followed the link and overwritten
  // this file.
  EXPECT_EQ(ReadAll(At("mine")), "kept");
  EXPECT_EQ(ReadAll(At("shot.png.tmp")), "the user's");
  EXPECT_TRUE(fs::is_symlink(At("dump.pgm.tmp")));
  EXPECT_EQ(ReadAll(At("dump.pgm")), std::string("P5\n2 1\n255\n\x01\x02"));

  std::string temporary, reason;
  // The caller gets an open file, which it must close, and the name through the second argument.
  // The temporary sits in the target's folder because a rename can replace a file in one step only
  // within one file system.
  std::FILE* file = CreateTemporary(At("out.png"), temporary, reason);
  ASSERT_NE(file, nullptr) << reason;
  std::fclose(file);
  EXPECT_EQ(fs::path(temporary).parent_path(), folder_);
  EXPECT_TRUE(fs::path(temporary).filename().string().starts_with(".out.png.")) << temporary;
  std::string other;
  // The first temporary is closed but still on disk, so a second call for the same target has to
  // find another name. Both are left for TearDown to remove.
  file = CreateTemporary(At("out.png"), other, reason);
  ASSERT_NE(file, nullptr) << reason;
  std::fclose(file);
  EXPECT_NE(other, temporary);
  // On failure the result is null and the reason is filled in, so there is nothing to close.
  EXPECT_EQ(CreateTemporary(At("missing/out.png"), other, reason), nullptr);
  EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
}

}  // namespace
}  // namespace platform
