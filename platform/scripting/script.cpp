#include "platform/scripting/script.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <span>

// Comments: a `#` that begins a word (at the start of the line or after a space or tab)
// starts a comment, so `wait 10 # settle` is a wait and `wait 10#` a bad number. Two
// places read a `#` as text instead: the key name of `key` (`key #` is the # key), and
// the text of `type`, which runs to the end of the line.
//
// Command words and button names are lower case; named keys ignore case ("enter",
// "ENTER"); a single character is that very character ("a" and "A" differ).

namespace platform {
namespace {

constexpr int kMaxCoordinate = 32767;
constexpr int kMaxSteps = 32767;
constexpr int kDefaultDragSteps = 10;
constexpr std::uint64_t kClickMs = 30;
constexpr std::uint64_t kDragStepMs = 10;
// A script's input ends within a day of virtual time: a headless run waiting longer
// would keep the processor busy for hours.
constexpr std::uint64_t kLongestScriptMs = 24 * 60 * 60 * 1000;

// The printable keys of the US keyboard, a row at a time from its first scan code; the
// shifted character sits under the plain one.
struct KeyRow {
  std::uint8_t firstScan;
  std::string_view plain;
  std::string_view shifted;
};
constexpr std::array<KeyRow, 5> kKeyRows = {{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
}};

// The scan code of a printable character's key; 0 for any other byte.
std::uint8_t PrintableScan(char c) {
  for (const KeyRow& row : kKeyRows) {
    std::size_t at = row.plain.find(c);
    if (at == std::string_view::npos) at = row.shifted.find(c);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScan + at);
  }
  return 0;
}

struct NamedKey {
  std::string_view name;
  KeyCode code;
};
constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"space", {' ', 0x39}}, {"Enter", {13, 0x1C}}, {"Esc", {27, 0x01}}, {"Backspace", {8, 0x0E}},
    {"Tab", {9, 0x0F}},     {"Up", {0, 0x48}},     {"Down", {0, 0x50}}, {"Left", {0, 0x4B}},
    {"Right", {0, 0x4D}},   {"PgUp", {0, 0x49}},   {"PgDn", {0, 0x51}}, {"Home", {0, 0x47}},
    {"End", {0, 0x4F}},     {"Ins", {0, 0x52}},    {"Del", {0, 0x53}},  {"F1", {0, 0x3B}},
    {"F2", {0, 0x3C}},      {"F3", {0, 0x3D}},     {"F4", {0, 0x3E}},   {"F5", {0, 0x3F}},
    {"F6", {0, 0x40}},      {"F7", {0, 0x41}},     {"F8", {0, 0x42}},   {"F9", {0, 0x43}},
    {"F10", {0, 0x44}},     {"F11", {0, 0x85}},    {"F12", {0, 0x86}},
}};

char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  }
  return true;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string Quoted(std::string_view word) {
  return "'" + std::string(word) + "'";
}

std::string HexByte(std::uint8_t value) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "0x%02x", value);
  return text.data();
}

// Reads "0xNN" (exactly two hex digits, either case).
std::optional<std::uint8_t> ParseByte(std::string_view word) {
  if (word.size() != 4 || word[0] != '0' || word[1] != 'x') return std::nullopt;
  std::uint8_t value = 0;
  const auto [end, ec] = std::from_chars(word.data() + 2, word.data() + 4, value, 16);
  if (ec != std::errc() || end != word.data() + 4) return std::nullopt;
  return value;
}

// Rounds n / d to the nearest integer, halves away from zero; d > 0.
std::int64_t RoundedDivide(std::int64_t n, std::int64_t d) {
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

class Parser {
 public:
  // Expands one line (without its line break); false with Problem() set when it is wrong.
  bool Line(std::string_view line);
  std::vector<ScriptEvent>& Events() { return events_; }
  const std::string& Problem() const { return problem_; }

 private:
  using Args = std::span<const std::string_view>;
  struct Command {
    std::string_view name;
    std::string_view usage;
    std::size_t minArgs, maxArgs;
    bool (Parser::*run)(Args);
  };
  static const std::array<Command, 9> kCommands;

  bool Wait(Args args);
  bool Key(Args args);
  bool Type(std::string_view text);
  bool Move(Args args);
  bool Press(Args args) { return Button(args[0], ScriptEvent::Kind::Press); }
  bool Release(Args args) { return Button(args[0], ScriptEvent::Kind::Release); }
  bool Click(Args args);
  bool Drag(Args args);
  bool Shot(Args args) { return Named(args[0], ScriptEvent::Kind::Shot); }
  bool Dump(Args args) { return Named(args[0], ScriptEvent::Kind::Dump); }

  bool Number(std::string_view word, std::uint64_t& value);
  bool Coordinate(std::string_view word, int& value);
  bool ButtonNumber(std::string_view word, int& button);
  bool Button(std::string_view word, ScriptEvent::Kind kind);
  bool Named(std::string_view word, ScriptEvent::Kind kind);
  bool Advance(std::uint64_t ms);
  // Appends an event of `kind` due now.
  ScriptEvent& Add(ScriptEvent::Kind kind);
  void AddKey(KeyCode code);
  void AddMove(int x, int y);
  void AddButton(ScriptEvent::Kind kind, int button);
  bool Fail(std::string message) {
    problem_ = std::move(message);
    return false;
  }

  std::uint64_t time_ = 0;
  std::vector<ScriptEvent> events_;
  std::string problem_;
};

const std::array<Parser::Command, 9> Parser::kCommands = {{
    {"wait", "wait MS", 1, 1, &Parser::Wait},
    {"key", "key NAME", 1, 2, &Parser::Key},
    {"move", "move X Y", 2, 2, &Parser::Move},
    {"press", "press left|right", 1, 1, &Parser::Press},
    {"release", "release left|right", 1, 1, &Parser::Release},
    {"click", "click X Y [left|right]", 2, 3, &Parser::Click},
    {"drag", "drag X1 Y1 X2 Y2 [STEPS]", 4, 5, &Parser::Drag},
    {"shot", "shot NAME", 1, 1, &Parser::Shot},
    {"dump", "dump NAME", 1, 1, &Parser::Dump},
}};

bool Parser::Line(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) break;
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    words.push_back(line.substr(start, at - start));
    if (words.size() == 1 && words[0] == "type") {
      if (at == line.size()) return Fail("missing argument (usage: type TEXT)");
      return Type(line.substr(at + 1));
    }
  }

  // The key name of `key` is taken as it stands, even when it is `#`.
  const std::size_t firstCommentable = !words.empty() && words[0] == "key" ? 2 : 0;
  for (std::size_t i = firstCommentable; i < words.size(); ++i) {
    if (words[i].starts_with('#')) {
      words.resize(i);
      break;
    }
  }
  if (words.empty()) return true;

  for (const Command& command : kCommands) {
    if (command.name != words[0]) continue;
    const Args args = Args(words).subspan(1);
    const std::string usage = " (usage: " + std::string(command.usage) + ")";
    if (args.size() < command.minArgs) return Fail("missing argument" + usage);
    if (args.size() > command.maxArgs)
      return Fail("extra argument " + Quoted(args[command.maxArgs]) + usage);
    return (this->*command.run)(args);
  }
  return Fail("unknown command " + Quoted(words[0]));
}

bool Parser::Wait(Args args) {
  std::uint64_t ms = 0;
  return Number(args[0], ms) && Advance(ms);
}

bool Parser::Key(Args args) {
  if (args[0].starts_with("0x")) {
    const std::optional<std::uint8_t> first = ParseByte(args[0]);
    if (!first) return Fail("bad byte " + Quoted(args[0]) + " (want 0xNN)");
    if (args.size() == 1) {
      AddKey({*first, 0});
      return true;
    }
    const std::optional<std::uint8_t> second = ParseByte(args[1]);
    if (!second) return Fail("bad byte " + Quoted(args[1]) + " (want 0xNN)");
    if (*first != 0) return Fail("a two-byte key is 0x00 0xNN");
    AddKey({0, *second});
    return true;
  }
  if (args.size() > 1) return Fail("extra argument " + Quoted(args[1]) + " (usage: key NAME)");
  const std::optional<KeyCode> code = KeyByName(args[0]);
  if (!code) return Fail("unknown key name " + Quoted(args[0]));
  AddKey(*code);
  return true;
}

bool Parser::Type(std::string_view text) {
  for (const char c : text) {
    if (c == '\t') {
      AddKey(*KeyByName("Tab"));
    } else if (const std::uint8_t scan = PrintableScan(c); scan != 0) {
      AddKey({static_cast<std::uint8_t>(c), scan});
    } else {
      return Fail("no key types byte " + HexByte(static_cast<std::uint8_t>(c)) + "; use key 0xNN");
    }
  }
  return true;
}

bool Parser::Move(Args args) {
  int x = 0, y = 0;
  if (!Coordinate(args[0], x) || !Coordinate(args[1], y)) return false;
  AddMove(x, y);
  return true;
}

bool Parser::Click(Args args) {
  int x = 0, y = 0, button = 0;
  if (!Coordinate(args[0], x) || !Coordinate(args[1], y)) return false;
  if (args.size() > 2 && !ButtonNumber(args[2], button)) return false;
  AddMove(x, y);
  AddButton(ScriptEvent::Kind::Press, button);
  if (!Advance(kClickMs)) return false;
  AddButton(ScriptEvent::Kind::Release, button);
  return true;
}

bool Parser::Drag(Args args) {
  std::array<int, 4> ends{};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (!Coordinate(args[i], ends[i])) return false;
  }
  const auto [x1, y1, x2, y2] = ends;
  std::uint64_t steps = kDefaultDragSteps;
  if (args.size() > 4) {
    if (!Number(args[4], steps)) return false;
    if (steps < 1 || steps > kMaxSteps) {
      return Fail("step count " + Quoted(args[4]) + " out of range 1.." +
                  std::to_string(kMaxSteps));
    }
  }
  AddMove(x1, y1);
  AddButton(ScriptEvent::Kind::Press, 0);
  const auto n = static_cast<std::int64_t>(steps);
  for (std::int64_t i = 1; i <= n; ++i) {
    if (!Advance(kDragStepMs)) return false;
    AddMove(x1 + static_cast<int>(RoundedDivide((x2 - x1) * i, n)),
            y1 + static_cast<int>(RoundedDivide((y2 - y1) * i, n)));
  }
  AddButton(ScriptEvent::Kind::Release, 0);
  return true;
}

bool Parser::Number(std::string_view word, std::uint64_t& value) {
  const char* end = word.data() + word.size();
  const bool digitsOnly = word.find_first_not_of("0123456789") == std::string_view::npos;
  const auto result = std::from_chars(word.data(), end, value);
  if (!digitsOnly || result.ec != std::errc() || result.ptr != end) {
    return Fail("bad number " + Quoted(word));
  }
  return true;
}

bool Parser::Coordinate(std::string_view word, int& value) {
  std::uint64_t number = 0;
  if (!Number(word, number)) return false;
  if (number > kMaxCoordinate) {
    return Fail("coordinate " + Quoted(word) + " out of range 0.." +
                std::to_string(kMaxCoordinate));
  }
  value = static_cast<int>(number);
  return true;
}

bool Parser::ButtonNumber(std::string_view word, int& button) {
  if (word == "left") {
    button = 0;
  } else if (word == "right") {
    button = 1;
  } else {
    return Fail("bad button " + Quoted(word) + " (left or right)");
  }
  return true;
}

bool Parser::Button(std::string_view word, ScriptEvent::Kind kind) {
  int button = 0;
  if (!ButtonNumber(word, button)) return false;
  AddButton(kind, button);
  return true;
}

bool Parser::Named(std::string_view word, ScriptEvent::Kind kind) {
  if (word.find_first_of("/\\") != std::string_view::npos || word.starts_with('.')) {
    return Fail("bad file name " + Quoted(word) + " (no '/', '\\' or leading '.')");
  }
  Add(kind).name = word;
  return true;
}

bool Parser::Advance(std::uint64_t ms) {
  if (ms > kLongestScriptMs - time_) {
    return Fail("the script runs past a day of virtual time (" + std::to_string(kLongestScriptMs) +
                " ms)");
  }
  time_ += ms;
  return true;
}

ScriptEvent& Parser::Add(ScriptEvent::Kind kind) {
  ScriptEvent& event = events_.emplace_back();
  event.kind = kind;
  event.time = time_;
  return event;
}

void Parser::AddKey(KeyCode code) {
  ScriptEvent& event = Add(ScriptEvent::Kind::Key);
  event.ascii = code.ascii;
  event.scan = code.scan;
}

void Parser::AddMove(int x, int y) {
  ScriptEvent& event = Add(ScriptEvent::Kind::Move);
  event.x = x;
  event.y = y;
}

void Parser::AddButton(ScriptEvent::Kind kind, int button) {
  Add(kind).button = button;
}

}  // namespace

std::vector<ScriptEvent> ParseScript(std::string_view text, std::string_view fileName,
                                     std::optional<ScriptError>& error) {
  error.reset();
  Parser parser;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!parser.Line(line)) {
      error = ScriptError{std::string(fileName) + ":" + std::to_string(number) + ": " +
                          parser.Problem()};
      return {};
    }
  }
  return std::move(parser.Events());
}

// Named keys come back by name. Otherwise the format can only give a printable character
// with its own key's scan code, or a byte with scan 0: a printable character with another
// scan (a keypad digit, say) is written as its character and replays with the main key's
// scan, and a control byte with a scan replays with scan 0. Programs read the character.
std::string KeyCommand(std::uint8_t ascii, std::uint8_t scan) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.code.ascii == ascii && key.code.scan == scan) return "key " + std::string(key.name);
  }
  if (ascii == 0) return "key 0x00 " + HexByte(scan);
  if (scan != 0 && PrintableScan(static_cast<char>(ascii)) != 0) {
    return ascii == ' ' ? "key space" : "key " + std::string(1, static_cast<char>(ascii));
  }
  return "key " + HexByte(ascii);
}

std::optional<KeyCode> KeyByName(std::string_view name) {
  if (name.size() == 1) {
    const std::uint8_t scan = PrintableScan(name[0]);
    if (scan == 0 || name[0] == ' ') return std::nullopt;
    return KeyCode{static_cast<std::uint8_t>(name[0]), scan};
  }
  for (const NamedKey& key : kNamedKeys) {
    if (EqualIgnoringCase(key.name, name)) return key.code;
  }
  return std::nullopt;
}

}  // namespace platform
