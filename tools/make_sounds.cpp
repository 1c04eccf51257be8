// Makes the toolkit's and the editor's event sounds at build time: short chimes,
// sweeps and clicks, written as 8-bit mono RPD files.
//
// Usage: make_sounds DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "tools/rpd_format.h"

namespace {

enum class Shape { Chime, Sweep, Click, Rest };

// One stretch of a sound. The table fills it by position, so the order of the fields matters;
// clicks and rests ignore the frequencies.
struct Part {
  Shape shape;
  double fromHz, toHz;  // a chime keeps fromHz; a sweep glides to toHz
  int ms;
  double level;  // 0..1 of full scale
};

// Its parts play one after another, with no gap other than a Rest.
struct Sound {
  const char* name;
  std::uint16_t rate;
  std::vector<Part> parts;
};

constexpr double kC5 = 523.25, kE5 = 659.26, kG5 = 783.99, kB5 = 987.77, kC6 = 1046.50,
                 kA5 = 880.00, kE6 = 1318.51;

Part Chime(double hz, int ms) {
  return {Shape::Chime, hz, hz, ms, 0.6};
}

const std::vector<Sound>& Sounds() {
  static const std::vector<Sound> sounds = {
      {"open.rpd", 22050, {Chime(kA5, 90), Chime(kE6, 170)}},
      {"close.rpd", 22050, {Chime(kE6, 90), Chime(kA5, 170)}},
      {"start.rpd", 22050, {Chime(kC5, 180), Chime(kE5, 180), Chime(kG5, 180), Chime(kC6, 520)}},
      {"shutdown.rpd", 22050, {Chime(kC6, 180), Chime(kG5, 180), Chime(kE5, 180), Chime(kC5, 600)}},
      {"help.rpd", 11025, {Chime(kB5, 250), Chime(kG5, 420)}},
      {"optim.rpd", 11025, {{Shape::Sweep, 300, 1800, 700, 0.5}}},
      {"sound.rpd",
       11025,
       {{Shape::Click, 0, 0, 8, 0.7},
        {Shape::Rest, 0, 0, 110, 0},
        {Shape::Click, 0, 0, 8, 0.7},
        {Shape::Rest, 0, 0, 110, 0},
        {Shape::Click, 0, 0, 8, 0.7},
        {Shape::Rest, 0, 0, 60, 0},
        {Shape::Sweep, 1500, 400, 400, 0.5}}},
  };
  return sounds;
}

// Fades in over `attack` and out over `release` seconds, so that parts join without clicks.
double Edges(double t, double length, double attack, double release) {
  // The nearer edge decides: 2 ms into a 4 ms attack gives 0.5, and both ends reach 0. The clamp
  // holds the middle at 1.
  return std::clamp(std::min(t / attack, (length - t) / release), 0.0, 1.0);
}

// One part as values in -1..1.
void Render(const Part& part, std::uint16_t rate, std::vector<double>& out) {
  // Rounds down to whole samples: 90 ms at 22050 Hz are 1984. The length is then taken from that
  // count, so the fade fits the samples really made.
  const int count = part.ms * rate / 1000;
  const double length = count / static_cast<double>(rate);
  double phase = 0;
  // A fixed seed makes each click the same in every build.
  std::uint32_t noise = 12345;
  for (int i = 0; i < count; ++i) {
    const double t = i / static_cast<double>(rate);
    double value = 0;
    switch (part.shape) {
      case Shape::Chime: {
        const double w = 2 * std::numbers::pi * part.fromHz * t;
        // A sine with a quarter of its octave, divided by 1.25 to stay within -1..1. The decay is
        // tied to the length, so a chime has dropped to about 6% at its end whether short or long,
        // and the release takes away the rest.
        value = (std::sin(w) + 0.25 * std::sin(2 * w)) / 1.25 * std::exp(-t / (length * 0.35)) *
                Edges(t, length, 0.004, 0.004);
        break;
      }
      case Shape::Sweep: {
        // The phase is summed sample by sample because the frequency changes. Putting the current
        // frequency into sin(2 * pi * f * t) would glide twice as far: 300 to 1800 Hz would end
        // near 3300.
        phase +=
            2 * std::numbers::pi * (part.fromHz + (part.toHz - part.fromHz) * t / length) / rate;
        value = std::sin(phase) * Edges(t, length, 0.01, 0.03);
        break;
      }
      case Shape::Click:
        // A linear congruential generator; its upper bits modulo 2001 give 0..2000, scaled to
        // -1..1. The decay of 1.5 ms leaves under 1% after 8 ms.
        noise = noise * 1103515245u + 12345u;
        value = ((noise >> 16) % 2001 / 1000.0 - 1.0) * std::exp(-t / 0.0015);
        break;
      // The value stays 0 but is still appended below, which is what makes the pause last.
      case Shape::Rest:
        break;
    }
    out.push_back(part.level * value);
  }
}

bool Write(const Sound& sound, const std::filesystem::path& dir) {
  std::vector<double> values;
  for (const Part& part : sound.parts) Render(part, sound.rate, values);
  std::vector<char> samples;
  for (const double value : values) {
    // Unsigned 8-bit samples with silence at 128: 1 becomes 255, -1 becomes 1, and a peak of 0.6
    // becomes 204.
    samples.push_back(static_cast<char>(std::clamp(std::lround(128 + 127 * value), 0L, 255L)));
  }
  const auto header = rpd::EncodeHeader({rpd::kPlay8Bit, false, sound.rate});
  std::ofstream out(dir / sound.name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()), header.size());
  out.write(samples.data(), static_cast<std::streamsize>(samples.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_sounds DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // A failure is not reported here: without the directory the first file cannot be opened, and
  // Write returns false.
  std::filesystem::create_directories(dir, ec);
  for (const Sound& sound : Sounds()) {
    if (!Write(sound, dir)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", (dir / sound.name).c_str());
      return 1;
    }
  }
  return 0;
}
