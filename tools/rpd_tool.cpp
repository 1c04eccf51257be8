// rpd: RPD sound files from WAV files and back, and a look at an RPD file's header.
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/scripting/image_files.h"
#include "platform/version.h"
#include "tools/rpd_format.h"
#include "tools/rpd_reader.h"
#include "tools/rpd_samples.h"
#include "tools/rpd_wav.h"

namespace {

// Exit statuses: 2 for bad arguments or input, 1 when the output cannot be written.
constexpr int kBadInput = 2, kWriteFailed = 1;

constexpr char kUsage[] =
    "usage: rpd encode [--16] [--rate N] INPUT.wav OUTPUT.rpd\n"
    "                                  a mono or stereo WAV file as an RPD file, 8-bit\n"
    "                                  samples unless --16, at N frames a second or the\n"
    "                                  WAV file's rate, resampled into what the card plays\n"
    "       rpd decode INPUT.rpd OUTPUT.wav   an RPD file as a WAV file\n"
    "       rpd info FILE.rpd                 what an RPD file's header says\n"
    "       rpd --version                     the version of this tool\n";
constexpr char kShortUsage[] =
    "usage: rpd encode [--16] [--rate N] IN.wav OUT.rpd | decode IN.rpd OUT.wav | info FILE.rpd";

// Hands the status back, so a caller can report and return in one statement.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "rpd: %s\n", message.c_str());
  return status;
}

// Whether `output` names the file `input` is (also through another name or a link).
bool SameFile(const std::string& input, const std::string& output) {
  std::error_code ec;
  // The overload with an error code returns false instead of throwing, so an output that does not
  // exist yet counts as a different file.
  return std::filesystem::equivalent(input, output, ec);
}

// What encode was asked for; an empty rate means the WAV file's own.
struct EncodeArgs {
  bool sixteenBit = false;
  std::optional<std::uint32_t> rate;
  std::string input, output;
};

// Options and file names may come in any order after the command word, which is why the loop
// starts at 1. An unknown option, a bad rate or other than two file names gives nullopt; a --rate
// with nothing after it falls through to the unknown options.
std::optional<EncodeArgs> ParseEncode(const std::vector<std::string>& args) {
  EncodeArgs parsed;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--16") {
      parsed.sixteenBit = true;
    } else if (args[i] == "--rate" && i + 1 < args.size()) {
      const std::string& text = args[++i];
      std::uint32_t rate = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), rate);
      // The whole text must be a number that fits and is not 0: "22050Hz", "-5" and "0" are all
      // refused.
      if (ec != std::errc{} || end != text.data() + text.size() || rate == 0) return std::nullopt;
      parsed.rate = rate;
    } else if (args[i].rfind("--", 0) == 0) {
      return std::nullopt;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return std::nullopt;
  parsed.input = files[0];
  parsed.output = files[1];
  return parsed;
}

// The rate the sound is encoded at: the one asked for, or the file's own, kept inside
// what the card plays; a line on stdout when it is not the file's own rate.
std::uint32_t ChooseRate(const EncodeArgs& args, const rpd::Samples& samples) {
  const rpd::FrameRange range = rpd::PlayableFrames(args.sixteenBit, samples.channels);
  const std::uint32_t wanted = args.rate.value_or(samples.framesPerSecond);
  const std::uint32_t rate = std::clamp(wanted, range.low, range.high);
  if (rate == samples.framesPerSecond) return rate;
  const char* layout = samples.channels == 2 ? "stereo" : "mono";
  std::string why;
  if (rate != wanted) {
    const bool raised = rate > wanted;
    // The wanted rate is named only when it differs from the file's, which the line already shows.
    // If the highest rate were 20000, --rate 30000 on a 44100 Hz mono file would add "(30000 Hz
    // lowered to the highest 8-bit mono rate the card plays)".
    const std::string asked =
        wanted == samples.framesPerSecond
            ? ""
            : std::to_string(wanted) + (raised ? " Hz raised to " : " Hz lowered to ");
    why = " (" + asked + (raised ? "the lowest " : "the highest ") +
          (args.sixteenBit ? "16-bit " : "8-bit ") + layout + " rate the card plays)";
  }
  std::printf("rpd: %s: %u Hz %s resampled to %u Hz%s\n", args.input.c_str(),
              samples.framesPerSecond, layout, rate, why.c_str());
  return rate;
}

// Loads the whole WAV file, resamples it if the chosen rate differs, and builds header and data in
// memory before the output is opened.
int Encode(const EncodeArgs& args) {
  std::string error;
  std::optional<rpd::Samples> samples = rpd::ReadWav(args.input, error);
  if (!samples) return Fail(kBadInput, error);
  if (SameFile(args.input, args.output)) {
    return Fail(kBadInput, args.output + ": is the input file; give another name");
  }
  const std::uint32_t rate = ChooseRate(args, *samples);
  if (rate != samples->framesPerSecond) {
    samples = rpd::Resample(*samples, rate, error);
    if (!samples) return Fail(kBadInput, args.input + ": " + error);
  }
  const bool stereo = samples->channels == 2;
  // The header's rate field depends on sample size and channels as well as the frame rate, so it
  // is worked out from the rate after clamping and resampling.
  const std::uint16_t headerRate = rpd::HeaderRate(args.sixteenBit, samples->channels, rate);
  const std::vector<std::uint8_t> data = rpd::EncodeData(*samples, args.sixteenBit);
  const auto header =
      rpd::EncodeHeader({args.sixteenBit ? rpd::kSixteenBit : rpd::kPlay8Bit, stereo, headerRate});
  const bool written =
      platform::WriteReplacing(args.output, error, [&](std::FILE* file, std::string& reason) {
        if (std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
            std::fwrite(data.data(), 1, data.size(), file) == data.size()) {
          return true;
        }
        // Read straight after the failed write, before another call can change errno.
        reason = std::strerror(errno);
        return false;
      });
  return written ? 0 : Fail(kWriteFailed, error);
}

// Streams the data through libsndfile piece by piece, so memory use does not grow with the file.
// The rate and the output's name are checked before anything is written.
int Decode(const std::string& input, const std::string& output) {
  std::string error;
  std::optional<rpd::RpdReader> reader = rpd::RpdReader::Open(input, error);
  if (!reader) return Fail(kBadInput, error);
  const rpd::Header& header = reader->header();
  if (rpd::FramesPerSecond(header) == 0) return Fail(kBadInput, input + ": its sample rate is 0");
  if (SameFile(input, output)) {
    return Fail(kBadInput, output + ": is the input file; give another name");
  }
  SF_INFO info{};
  info.channels = rpd::Channels(header);
  info.samplerate = static_cast<int>(rpd::FramesPerSecond(header));
  info.format = SF_FORMAT_WAV | (rpd::IsSixteenBit(header) ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_U8);
  // Written beside the output and renamed at the end: a failed decode leaves an old
  // file of that name as it was.
  bool readFailed = false;
  const bool written =
      platform::WriteReplacing(output, error, [&](std::FILE* file, std::string& reason) {
        // SF_FALSE keeps sf_close from closing the descriptor, which still belongs to the FILE
        // handed in.
        SNDFILE* out = sf_open_fd(fileno(file), SFM_WRITE, &info, SF_FALSE);
        if (!out) {
          reason = sf_strerror(nullptr);
          return false;
        }
        std::vector<short> samples;
        bool ok = true;
        while (ok && reader->Next(samples)) {
          // libsndfile counts frames, not samples: 32768 stereo samples are 16384 frames.
          const auto frames = static_cast<sf_count_t>(samples.size()) / info.channels;
          ok = sf_writef_short(out, samples.data(), frames) == frames;
        }
        if (!ok) reason = sf_strerror(out);
        // Next returns false both at the end and on a read error, so only failed() tells whether
        // the data is complete.
        readFailed = reader->failed();
        if (readFailed) reason = "not decoded";
        // sf_close stands first so that it runs whatever the other two say; its own failure also
        // fails the decode.
        return sf_close(out) == 0 && ok && !readFailed;
      });
  // Tested before the write result, because a broken input also makes the callback return false
  // but deserves the bad input status.
  if (readFailed) return Fail(kBadInput, input + ": cannot read it to its end");
  return written ? 0 : Fail(kWriteFailed, error);
}

// Only the header is read; the data's length comes from the file's size. A sample rate of 0, which
// decode refuses, is still described here, with a length of 0 s.
int Info(const std::string& path) {
  std::string error;
  const std::optional<rpd::RpdReader> reader = rpd::RpdReader::Open(path, error);
  if (!reader) return Fail(kBadInput, error);
  std::fputs(rpd::Describe(reader->header(), reader->dataBytes()).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::fputs(platform::VersionLine("rpd").c_str(), stdout);
    return 0;
  }
  // encode takes options, so ParseEncode checks its arguments; decode and info have a fixed number
  // of them, checked here. Whatever matches no command ends in the short usage and status 2.
  if (!args.empty() && args[0] == "encode") {
    const std::optional<EncodeArgs> encode = ParseEncode(args);
    return encode ? Encode(*encode) : Fail(kBadInput, kShortUsage);
  }
  if (args.size() == 3 && args[0] == "decode") return Decode(args[1], args[2]);
  if (args.size() == 2 && args[0] == "info") return Info(args[1]);
  return Fail(kBadInput, kShortUsage);
}
