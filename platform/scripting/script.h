// Scripted input: the text format read by --script and written by --record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One timed input event. A script is a list of these, each due at `time` virtual
// milliseconds from the start of the run; `wait`, `click` and `drag` are expanded.
struct ScriptEvent {
  enum class Kind : std::uint8_t { Key, Move, Press, Release, Shot, Dump };
  Kind kind = Kind::Key;
  std::uint64_t time = 0;
  std::uint8_t ascii = 0;  // Key: the character, 0 for an extended key
  std::uint8_t scan = 0;   // Key: the scan code
  int x = 0, y = 0;        // Move
  int button = 0;          // Press, Release: 0 left, 1 right
  std::string name;        // Shot, Dump: the file name without extension
};

struct ScriptError {
  std::string message;  // "FILE:LINE: what is wrong"
};

// Parses a whole script. `fileName` is used in error messages only.
std::vector<ScriptEvent> ParseScript(std::string_view text, std::string_view fileName,
                                     std::optional<ScriptError>& error);

// The script line that gives a key (e.g. "key a", "key Enter", "key 0x00 0x48"),
// as --record writes it; ParseScript reads it back to the same ascii and scan.
std::string KeyCommand(std::uint8_t ascii, std::uint8_t scan);

// The BIOS scan code and character of a named key ("Enter", "F1", "a", "space").
struct KeyCode {
  std::uint8_t ascii;
  std::uint8_t scan;
};
std::optional<KeyCode> KeyByName(std::string_view name);

}  // namespace platform
