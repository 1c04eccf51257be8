// rpd: RPD sound files from WAV files and back, and a look at an RPD file's header.
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tools/rpd_format.h"

namespace {

constexpr int kBadInput = 2, kWriteFailed = 1;

constexpr char kUsage[] =
    "usage: rpd encode [--16] INPUT.wav OUTPUT.rpd   a mono or stereo WAV file as an RPD file,\n"
    "                                               8-bit samples unless --16\n"
    "       rpd decode INPUT.rpd OUTPUT.wav          an RPD file as a WAV file\n"
    "       rpd info FILE.rpd                        what an RPD file's header says\n";

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "rpd: %s\n", message.c_str());
  return status;
}

// The sound data as 16-bit samples, channels interleaved.
struct Samples {
  int channels = 1;
  std::uint32_t framesPerSecond = 0;
  std::vector<short> values;
};

struct RpdFile {
  rpd::Header header;
  std::vector<std::uint8_t> data;
};

// The RPD file at `path`, or an error message.
std::optional<RpdFile> ReadRpd(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open it";
    return std::nullopt;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() < rpd::kHeaderSize) {
    error = path + ": not an RPD file (shorter than its 47-byte header)";
    return std::nullopt;
  }
  std::array<std::uint8_t, rpd::kHeaderSize> header{};
  std::copy_n(bytes.begin(), header.size(), header.begin());
  return RpdFile{rpd::DecodeHeader(header), {bytes.begin() + rpd::kHeaderSize, bytes.end()}};
}

int Encode(const std::string& input, const std::string& output, bool sixteenBit) {
  SF_INFO info{};
  SNDFILE* in = sf_open(input.c_str(), SFM_READ, &info);
  if (!in)
    return Fail(kBadInput, input + ": cannot read it as a WAV file (" + sf_strerror(nullptr) + ")");
  Samples samples{info.channels, static_cast<std::uint32_t>(info.samplerate), {}};
  samples.values.resize(static_cast<std::size_t>(info.frames) *
                        static_cast<std::size_t>(info.channels));
  const sf_count_t frames = sf_readf_short(in, samples.values.data(), info.frames);
  sf_close(in);
  samples.values.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels));
  if (samples.channels > 2) {
    return Fail(kBadInput, input + ": " + std::to_string(samples.channels) +
                               " channels; an RPD file holds mono or stereo");
  }
  const std::uint16_t rate = rpd::HeaderRate(sixteenBit, samples.channels, samples.framesPerSecond);
  if (rate == 0) {
    return Fail(kBadInput, input + ": " + std::to_string(samples.framesPerSecond) + " Hz " +
                               (samples.channels == 2 ? "stereo" : "mono") + " does not fit " +
                               (sixteenBit ? "a 16-bit" : "an 8-bit") + " RPD header");
  }
  const bool stereo = samples.channels == 2;
  std::vector<std::uint8_t> data;
  for (const short value : samples.values) {
    const auto offset = static_cast<std::uint16_t>(value + 32768);  // unsigned samples
    if (!sixteenBit) {
      data.push_back(static_cast<std::uint8_t>(offset >> 8));
      continue;
    }
    // The card takes 16-bit stereo as unsigned and mono as signed.
    const auto word = stereo ? offset : static_cast<std::uint16_t>(value);
    data.push_back(static_cast<std::uint8_t>(word & 0xFF));
    data.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  const auto header =
      rpd::EncodeHeader({sixteenBit ? rpd::kSixteenBit : rpd::kPlay8Bit, stereo, rate});
  std::ofstream out(output, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()), header.size());
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) return Fail(kWriteFailed, output + ": cannot write it");
  return 0;
}

Samples ToSamples(const RpdFile& file) {
  Samples samples{rpd::Channels(file.header), rpd::FramesPerSecond(file.header), {}};
  const bool stereo = file.header.stereo;
  if (!rpd::IsSixteenBit(file.header)) {
    for (const std::uint8_t byte : file.data) {
      samples.values.push_back(static_cast<short>((byte - 128) * 256));
    }
  } else {
    for (std::size_t i = 0; i + 1 < file.data.size(); i += 2) {
      const auto word = static_cast<std::uint16_t>(file.data[i] | file.data[i + 1] << 8);
      samples.values.push_back(static_cast<short>(stereo ? word ^ 0x8000 : word));
    }
  }
  // Whole frames only.
  samples.values.resize(samples.values.size() / static_cast<std::size_t>(samples.channels) *
                        static_cast<std::size_t>(samples.channels));
  return samples;
}

int Decode(const std::string& input, const std::string& output) {
  std::string error;
  const std::optional<RpdFile> file = ReadRpd(input, error);
  if (!file) return Fail(kBadInput, error);
  const Samples samples = ToSamples(*file);
  if (samples.framesPerSecond == 0) return Fail(kBadInput, input + ": its sample rate is 0");
  SF_INFO info{};
  info.channels = samples.channels;
  info.samplerate = static_cast<int>(samples.framesPerSecond);
  info.format =
      SF_FORMAT_WAV | (rpd::IsSixteenBit(file->header) ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_U8);
  SNDFILE* out = sf_open(output.c_str(), SFM_WRITE, &info);
  if (!out) return Fail(kWriteFailed, output + ": cannot write it (" + sf_strerror(nullptr) + ")");
  const auto frames = static_cast<sf_count_t>(samples.values.size()) / samples.channels;
  const bool written = sf_writef_short(out, samples.values.data(), frames) == frames;
  sf_close(out);
  if (!written) return Fail(kWriteFailed, output + ": cannot write it");
  return 0;
}

int Info(const std::string& path) {
  std::string error;
  const std::optional<RpdFile> file = ReadRpd(path, error);
  if (!file) return Fail(kBadInput, error);
  std::fputs(rpd::Describe(file->header, file->data.size()).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 3 && args[0] == "encode") return Encode(args[1], args[2], false);
  if (args.size() == 4 && args[0] == "encode" && args[1] == "--16") {
    return Encode(args[2], args[3], true);
  }
  if (args.size() == 3 && args[0] == "decode") return Decode(args[1], args[2]);
  if (args.size() == 2 && args[0] == "info") return Info(args[1]);
  return Fail(kBadInput,
              "usage: rpd encode [--16] IN.wav OUT.rpd | decode IN.rpd OUT.wav | info FILE.rpd");
}
