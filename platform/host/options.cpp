#include "platform/host/options.h"

#include <cctype>
#include <charconv>
#include <filesystem>

namespace platform {
namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, Number low, Number high) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

bool ParseClock(std::string_view text, std::uint32_t& seconds) {
  int h = 0, m = 0, s = 0;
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
  version = static_cast<std::uint16_t>(major << 8 | minor);
  return true;
}

}  // namespace

std::optional<HostOptions> ParseOptions(int argc, const char* const* argv, std::string& error) {
  HostOptions options;
  options.pc.headless = false;  // a window unless asked otherwise
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = "option " + std::string(option) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto bad = [&](std::string_view v, std::string_view what) {
      error = "bad value '" + std::string(v) + "' for " + std::string(option) + ": " +
              std::string(what);
      return std::nullopt;
    };
    std::string_view v;
    if (option == "--help" || option == "-h") {
      options.help = true;
    } else if (option == "--headless") {
      options.pc.headless = true;
    } else if (option == "--fullscreen") {
      options.fullscreen = true;
    } else if (option == "--no-sound") {
      options.pc.sound = false;
    } else if (option == "--no-mouse") {
      options.pc.mouse = false;
    } else if (option == "--script" || option == "--record" || option == "--shots" ||
               option == "--audio-out") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) return bad(v, "a file name is needed");
      std::string& target = option == "--script"   ? options.scriptPath
                            : option == "--record" ? options.recordPath
                            : option == "--shots"  ? options.pc.shotsDir
                                                   : options.audioOut;
      target = v;
    } else if (option == "--scale") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, options.scale, 1, 16)) return bad(v, "a whole number from 1 to 16");
    } else if (option == "--heap") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber<std::uint64_t>(v, options.pc.heapBytes, 1, std::uint64_t{1} << 40)) {
        return bad(v, "a number of bytes");
      }
    } else if (option == "--idle-exit") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber<std::uint64_t>(v, options.pc.idleExitMs, 0, std::uint64_t{1} << 40)) {
        return bad(v, "a number of milliseconds");
      }
    } else if (option == "--fail-writes-after" || option == "--fail-reads-at") {
      if (!value(v)) return std::nullopt;
      std::uint64_t bytes = 0;
      if (!ParseNumber<std::uint64_t>(v, bytes, 0, std::uint64_t{1} << 40)) {
        return bad(v, "a number of bytes");
      }
      (option == "--fail-writes-after" ? options.pc.failWritesAfter : options.pc.failReadsAt) =
          bytes;
    } else if (option == "--clock") {
      if (!value(v)) return std::nullopt;
      if (!ParseClock(v, options.pc.clockStartSeconds)) return bad(v, "HH:MM:SS");
    } else if (option == "--dsp-version") {
      if (!value(v)) return std::nullopt;
      if (!ParseVersion(v, options.pc.dspVersion)) return bad(v, "X.YY, as 4.13");
    } else if (option == "--blaster") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        options.pc.environment.erase("BLASTER");
      } else {
        options.pc.environment["BLASTER"] = v;
      }
    } else if (option == "--drive") {
      if (!value(v)) return std::nullopt;
      if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0]))) {
        return bad(v, "X=DIR");
      }
      const std::string folder(v.substr(2));
      std::error_code ec;
      if (!std::filesystem::is_directory(folder, ec)) return bad(v, "no such folder " + folder);
      options.pc.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])))] = folder;
    } else {
      error = "unknown option '" + std::string(option) + "' (see --help)";
      return std::nullopt;
    }
  }
  return options;
}

std::string OptionsHelp(std::string_view program, std::string_view summary) {
  std::string text =
      "usage: " + std::string(program) + " [options]\n" + std::string(summary) + "\n\noptions:\n";
  text +=
      R"(  --headless                 no window and no audio device; virtual time; needs --script
  --script FILE              take keyboard and mouse input from FILE ('-' is standard input)
  --record FILE              write every input event of the run to FILE
  --shots DIR                folder for the script's shot and dump commands (default: .)
  --audio-out FILE.wav       write everything the sound card plays to a WAV file
  --scale N                  window size as a multiple of the screen (default: largest that fits)
  --fullscreen               start in full screen (Alt+Enter toggles it)
  --no-sound                 the sound card does not answer
  --dsp-version X.YY         the version the sound card's DSP reports (default 4.13)
  --blaster "SETTINGS"       the DOS environment's BLASTER line, where the sound start-up
                             finds the card (default "A220 I7 D1 H5 T6"; "" for none)
  --no-mouse                 the mouse driver does not answer
  --drive X=DIR              map DOS drive X to a host folder (default: C: is /)
  --heap BYTES               the heap that free memory is counted against (default 16 MiB)
  --fail-writes-after BYTES  the disk is full once BYTES bytes in all were written to files
  --fail-reads-at OFFSET     reading byte OFFSET of any file fails with a disk read error
  --clock HH:MM:SS           headless: time of day at the start (default 10:08:30)
  --idle-exit MS             headless: stop MS virtual milliseconds after the script's last
                             event (default 5000; exit status 3)
  --help                     this text

In the window: Alt+Enter toggles full screen, F12 saves a screenshot.
)";
  return text;
}

}  // namespace platform
