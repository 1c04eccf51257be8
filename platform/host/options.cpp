/*
 * Turns the command line into a HostOptions and builds the matching help text, both driven by one
 * table. ParseOptions starts from Defaults(), finds each option's row and calls its `set`, which
 * checks and stores the value or says what it wanted for the error message. OptionsHelp walks the
 * same rows and formats defaults taken from the same Defaults(), so a new row reaches both.
 * RecoveryFolder works on the finished options, because its answer depends on several of them
 * together.
 */
#include "platform/host/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace platform {
namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, Number low, Number high) {
  // The whole text must be the number: "12x" stops early and fails the test on `end`. The range is
  // tested after `value` is written, so an out-of-range number returns false but has already
  // replaced the target.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

bool ParseClock(std::string_view text, std::uint32_t& seconds) {
  int h = 0, m = 0, s = 0;
  // The length is tested first, so the fixed positions below exist. Each field takes two
  // characters: "01:02:03" gives (1 * 60 + 2) * 60 + 3 = 3723, while "1:02:03" is refused.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':' ||
      !ParseNumber(text.substr(0, 2), h, 0, 23) || !ParseNumber(text.substr(3, 2), m, 0, 59) ||
      !ParseNumber(text.substr(6, 2), s, 0, 59)) {
    return false;
  }
  seconds = static_cast<std::uint32_t>((h * 60 + m) * 60 + s);
  return true;
}

// "X.YY": the major version, a point and the minor version in two digits.
bool ParseVersion(std::string_view text, std::uint16_t& version) {
  int major = 0, minor = 0;
  if (text.size() != 4 || text[1] != '.' || !ParseNumber(text.substr(0, 1), major, 1, 9) ||
      !ParseNumber(text.substr(2), minor, 0, 99)) {
    return false;
  }
  // The major version goes in the high byte and the minor in the low one: "4.13" becomes 4 * 256 +
  // 13 = 1037. Version() undoes this.
  version = static_cast<std::uint16_t>(major << 8 | minor);
  return true;
}

// The options a run starts from: a window unless asked otherwise.
HostOptions Defaults() {
  HostOptions options;
  options.pc.headless = false;
  return options;
}

std::string Clock(std::uint32_t seconds) {
  char text[16];
  // The inverse of ParseClock, so the default shown in the help can be typed back: 3723 reads
  // "01:02:03".
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string Version(std::uint16_t version) {
  char text[8];
  // The minor version keeps two digits, as ParseVersion demands: 4 and 5 read "4.05", not "4.5".
  std::snprintf(text, sizeof text, "%u.%02u", version >> 8u, version & 0xFFu);
  return text;
}

std::string Bytes(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  // Only exact multiples are shortened, so nothing is rounded: 1048576 reads "1 MiB" and 1000
  // stays "1000". The option itself takes plain bytes, without a unit.
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes);
}

// One option: its names, the word --help shows for its value ("" for a flag), its
// help ("{}" stands for its default, "\n" starts an indented line), how it is set
// and how its default reads. `set` returns false with `wanted` saying what it takes.
struct Option {
  std::string_view name;
  std::string_view alias;
  std::string_view value;
  std::string_view help;
  // Plain function pointers, so the lambdas in the table cannot capture; all they need comes in as
  // arguments.
  bool (*set)(HostOptions& options, std::string_view value, std::string& wanted);
  // May be null only where `help` has no "{}", because OptionsHelp calls it without a test.
  std::string (*shownDefault)(const HostOptions& defaults);
};

// A flag: no value, always accepted.
bool Turn(bool& flag, bool to) {
  flag = to;
  return true;
}

bool FileName(std::string& target, std::string_view value, std::string& wanted) {
  // Filled in before the test; the caller reads it only when false comes back.
  wanted = "a file name is needed";
  if (value.empty()) return false;
  target = value;
  return true;
}

template <typename Number>
bool Count(Number& target, std::string_view value, Number low, Number high, std::string wanted,
           std::string& what) {
  // `what` is the caller's message and is set even on success, where it goes unread. Both limits
  // are inclusive.
  what = std::move(wanted);
  return ParseNumber(value, target, low, high);
}

// The upper limit shared by the byte counts, the read offset and the idle time: 2 to the 40th.
constexpr std::uint64_t kLargest = std::uint64_t{1} << 40;

// The order here is the order in the help. A row with an empty `value` takes no argument, so that
// field decides how ParseOptions reads the command line as well as what is shown.
const Option kOptions[] = {
    {"--headless", "", "", "no window and no audio device; virtual time; needs --script",
     [](HostOptions& o, std::string_view, std::string&) { return Turn(o.pc.headless, true); },
     nullptr},
    {"--script", "", "FILE", "take keyboard and mouse input from FILE ('-' is standard input)",
     [](HostOptions& o, std::string_view v, std::string& w) {
       return FileName(o.scriptPath, v, w);
     },
     nullptr},
    {"--record", "", "FILE", "write every input event of the run to FILE",
     [](HostOptions& o, std::string_view v, std::string& w) {
       return FileName(o.recordPath, v, w);
     },
     nullptr},
    {"--shots", "", "DIR", "folder for the script's shot and dump commands (default: {})",
     [](HostOptions& o, std::string_view v, std::string& w) {
       return FileName(o.pc.shotsDir, v, w);
     },
     [](const HostOptions& d) { return d.pc.shotsDir; }},
    {"--audio-out", "", "FILE.wav", "write everything the sound card plays to a WAV file",
     [](HostOptions& o, std::string_view v, std::string& w) { return FileName(o.audioOut, v, w); },
     nullptr},
    {"--scale", "", "N", "window size as a multiple of the screen (default: largest that fits)",
     [](HostOptions& o, std::string_view v, std::string& w) {
       return Count(o.scale, v, 1, 16, "a whole number from 1 to 16", w);
     },
     nullptr},
    {"--fullscreen", "", "", "start in full screen (Alt+Enter toggles it)",
     [](HostOptions& o, std::string_view, std::string&) { return Turn(o.fullscreen, true); },
     nullptr},
    {"--no-sound", "", "", "the sound card does not answer",
     [](HostOptions& o, std::string_view, std::string&) { return Turn(o.pc.sound, false); },
     nullptr},
    {"--dsp-version", "", "X.YY", "the version the sound card's DSP reports (default {})",
     [](HostOptions& o, std::string_view v, std::string& w) {
       w = "X.YY, as 4.13";
       return ParseVersion(v, o.pc.dspVersion);
     },
     [](const HostOptions& d) { return Version(d.pc.dspVersion); }},
    {"--blaster", "", "\"SETTINGS\"",
     "the DOS environment's BLASTER line, where the sound start-up\n"
     "finds the card (default \"{}\"; \"\" for none)",
     [](HostOptions& o, std::string_view v, std::string&) {
       // An empty value removes the variable instead of leaving it set to nothing. The help reads
       // the default with at(), which throws if Defaults() has no BLASTER entry.
       if (v.empty()) {
         o.pc.environment.erase("BLASTER");
       } else {
         o.pc.environment["BLASTER"] = v;
       }
       return true;
     },
     [](const HostOptions& d) { return d.pc.environment.at("BLASTER"); }},
    {"--no-mouse", "", "", "the mouse driver does not answer",
     [](HostOptions& o, std::string_view, std::string&) { return Turn(o.pc.mouse, false); },
     nullptr},
    {"--drive", "", "X=DIR", "map DOS drive X to a host folder (default: C: is /)",
     [](HostOptions& o, std::string_view v, std::string& w) {
       w = "X=DIR";
       // At least one character must follow the '='. The cast matters because isalpha is undefined
       // for a negative char.
       if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0]))) {
         return false;
       }
       const std::string folder(v.substr(2));
       std::error_code ec;
       // The form is right by now, so a failure from here on names the folder instead of the
       // syntax.
       w = "no such folder " + folder;
       // With an error code, a path that cannot be examined gives false instead of an exception.
       if (!std::filesystem::is_directory(folder, ec)) return false;
       // The letter is stored in upper case, so "c=/tmp" and "C=/tmp" set the same drive and the
       // later one wins.
       o.pc.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])))] = folder;
       return true;
     },
     nullptr},
    {"--heap", "", "BYTES", "the heap that free memory is counted against (default {})",
     [](HostOptions& o, std::string_view v, std::string& w) {
       // The type is spelled out because the literal limit is an int, which would clash with
       // kLargest when the template argument is deduced.
       return Count<std::uint64_t>(o.pc.heapBytes, v, 1, kLargest, "a number of bytes", w);
     },
     [](const HostOptions& d) { return Bytes(d.pc.heapBytes); }},
    {"--fail-writes-after", "", "BYTES",
     "the disk is full once BYTES bytes in all were written to files",
     [](HostOptions& o, std::string_view v, std::string& w) {
       // emplace() switches the limit on and gives Count a number to write into. It stays on if
       // parsing fails, which does no harm because ParseOptions then drops all the options. 0 is a
       // valid limit, distinct from having none.
       return Count<std::uint64_t>(o.pc.failWritesAfter.emplace(), v, 0, kLargest,
                                   "a number of bytes", w);
     },
     nullptr},
    {"--fail-reads-at", "", "OFFSET",
     "reading byte OFFSET of any file fails with a disk read error",
     [](HostOptions& o, std::string_view v, std::string& w) {
       // Switched on by emplace() as above; offset 0 is the first byte of a file.
       return Count<std::uint64_t>(o.pc.failReadsAt.emplace(), v, 0, kLargest, "a number of bytes",
                                   w);
     },
     nullptr},
    {"--clock", "", "HH:MM:SS", "headless: time of day at the start (default {})",
     [](HostOptions& o, std::string_view v, std::string& w) {
       w = "HH:MM:SS";
       return ParseClock(v, o.pc.clockStartSeconds);
     },
     [](const HostOptions& d) { return Clock(d.pc.clockStartSeconds); }},
    {"--idle-exit", "", "MS",
     "headless: stop MS virtual milliseconds after the script's last\n"
     "event (default {}; exit status 3)",
     [](HostOptions& o, std::string_view v, std::string& w) {
       return Count<std::uint64_t>(o.pc.idleExitMs, v, 0, kLargest, "a number of milliseconds", w);
     },
     [](const HostOptions& d) { return std::to_string(d.pc.idleExitMs); }},
    {"--recovery", "", "DIR",
     "keep the editor's recovery copy in DIR (headless: none without it;\n"
     "in the window: $XDG_STATE_HOME/korvant)",
     [](HostOptions& o, std::string_view v, std::string& w) {
       w = "a folder name is needed";
       if (v.empty()) return false;
       o.pc.recoveryDir = v;
       return true;
     },
     nullptr},
    {"--no-recovery", "", "", "keep no recovery copy of the drawing",
     [](HostOptions& o, std::string_view, std::string&) { return Turn(o.noRecovery, true); },
     nullptr},
    {"--version", "", "", "print the version and end",
     [](HostOptions& o, std::string_view, std::string&) { return Turn(o.version, true); }, nullptr},
    {"--help", "-h", "", "this text",
     [](HostOptions& o, std::string_view, std::string&) { return Turn(o.help, true); }, nullptr},
};

// Where the help text of every option starts.
constexpr std::size_t kHelpColumn = 29;

}  // namespace

// Reads the arguments from left to right and stops at the first bad one with `error` set. When an
// option is repeated, its `set` runs again on the same options, so a later single value replaces
// the earlier one.
std::optional<HostOptions> ParseOptions(int argc, const char* const* argv, std::string& error) {
  HostOptions options = Defaults();
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    // Anything without a leading dash is a file, wherever it stands among the options. A lone "-"
    // is not: it is looked up as an option and refused.
    if (!name.starts_with('-')) {
      options.pc.hostFiles.emplace_back(name);
      continue;
    }
    // Names must match in full, so neither "--scale=2" nor a shortened name is found.
    const Option* option = std::find_if(
        std::begin(kOptions), std::end(kOptions),
        [&](const Option& o) { return name == o.name || (!o.alias.empty() && name == o.alias); });
    if (option == std::end(kOptions)) {
      error = "unknown option '" + std::string(name) + "' (see --help)";
      return std::nullopt;
    }
    std::string_view value;
    if (!option->value.empty()) {
      if (i + 1 >= argc) {
        error = "option " + std::string(name) + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like, which lets "--script -" name standard
      // input; "--script --help" likewise takes "--help" as the file name. Advancing `i` keeps it
      // from being read again as an option.
      value = argv[++i];
    }
    std::string wanted;
    if (!option->set(options, value, wanted)) {
      error = "bad value '" + std::string(value) + "' for " + std::string(name) + ": " + wanted;
      return std::nullopt;
    }
  }
  return options;
}

// An empty path means no recovery copy is kept. --no-recovery is tested first, so it wins over
// --recovery in either order.
std::filesystem::path RecoveryFolder(const HostOptions& options) {
  if (options.noRecovery) return {};
  // A headless run ends here even with no folder given, so it does not fall back on the user's
  // home directory.
  if (!options.pc.recoveryDir.empty() || options.pc.headless) return options.pc.recoveryDir;
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is passed over, as the convention asks, and HOME is tried next.
  if (state != nullptr && *state == '/') return std::filesystem::path(state) / "korvant";
  const char* home = std::getenv("HOME");
  // Without this test an empty HOME would give a path relative to the current directory.
  if (home == nullptr || *home == '\0') return {};
  return std::filesystem::path(home) / ".local" / "state" / "korvant";
}

std::string OptionsHelp(std::string_view program, std::string_view summary,
                        std::string_view operand) {
  std::string text = "usage: " + std::string(program) + " [options]" +
                     (operand.empty() ? "" : " " + std::string(operand)) + "\n" +
                     std::string(summary) + "\n\noptions:\n";
  const HostOptions defaults = Defaults();
  for (const Option& option : kOptions) {
    std::string line = "  " + std::string(option.name);
    if (!option.value.empty()) line += " " + std::string(option.value);
    // Pads to the help column but keeps at least two spaces after a long name: "  --headless"
    // grows from 12 to 29 characters, and one of 28 would grow to 30.
    line.resize(std::max(kHelpColumn, line.size() + 2), ' ');
    std::string help(option.help);
    // Only the first "{}" is replaced, so a help text can show one default.
    if (const std::size_t mark = help.find("{}"); mark != std::string::npos) {
      help.replace(mark, 2, option.shownDefault(defaults));
    }
    // Each turn takes one line of the help. Where no newline is left, find() returns npos and
    // min() cuts it to the end of the text. Lines after the first have no option name before them,
    // so they are indented to the help column.
    for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
      end = std::min(help.find('\n', start), help.size());
      if (start > 0) line += std::string(kHelpColumn, ' ');
      line += help.substr(start, end - start) + "\n";
    }
    text += line;
  }
  text += "\nIn the window: Alt+Enter toggles full screen, F12 saves a screenshot.\n";
  return text;
}

}  // namespace platform
