// The web page: the screen drawn into the page's canvas at most once an animation
// frame and only when it changed; keyboard, mouse, touch and pen from the page's
// events, queued with their time stamps; a poll that finds nothing yields to the
// browser until the next event, the next animation frame or the clock's next step;
// the sound card on Web Audio once the user has clicked or typed (its samples are
// dropped before); the C: drive kept in the browser's storage after every file that
// changed it. The page itself (web/page.html) and the calls into it (web/library.js)
// do the browser's side.
#include "platform/host/web_host.h"

#include <emscripten.h>
#include <sys/xattr.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/host/host_events.h"
#include "platform/pc.h"
#include "platform/video/argb_rows.h"

extern "C" {
// The next event of the page: 0 when none is waiting, else its kind (kMove ...), with
// `values` = x and y as fractions of the canvas, the button, the modifiers and the time
// stamp in ms, and `key` the key's name or its text.
int korvant_next_event(double* values, char* key, int keySize);
// Sleeps until an event comes, `ms` pass or, with `frame`, the next animation frame.
void korvant_wait(int ms, int frame);
// Whether the page has not been drawn in this animation frame yet.
int korvant_frame_free();
// Draws `rows` rows from row `top` of the picture; `convertMs`: what turning the colour
// numbers into these bytes took.
void korvant_present(const std::uint8_t* rgba, int width, int height, int top, int rows,
                     double convertMs);
void korvant_audio_write(const std::int16_t* frames, int count);
// Frames written and not yet played; -1 while the page plays no sound.
int korvant_audio_unplayed();
// Writes the C: drive to the browser's storage: 0 when it could not be written.
int korvant_store_files();
// Whether leaving the page asks first.
void korvant_set_unsaved(int unsaved);

// The page's file system keeps no extended attributes, like a disk that has none:
// these fail as they would there.
ssize_t fgetxattr(int, const char*, void*, std::size_t) {
  errno = ENOTSUP;
  return -1;
}
int fsetxattr(int, const char*, const void*, std::size_t, int) {
  errno = ENOTSUP;
  return -1;
}
int fremovexattr(int, const char*) {
  errno = ENOTSUP;
  return -1;
}
}

namespace platform {
namespace {

// A poll that found nothing sleeps until the page's next event, or at most this long:
// the old timer tick, so that programs that poll the clock see it move as they did;
// once neither input nor the screen changed for kQuietAfterMs, kQuietWaitMs, so that a
// tab left alone costs little; while the sound card plays, kSoundWaitMs, so that its
// blocks follow each other in time.
constexpr std::uint64_t kIdleWaitMs = 55, kQuietWaitMs = 250, kQuietAfterMs = 1000;
constexpr std::uint64_t kSoundWaitMs = 20;

enum EventKind { kNone, kMove, kPress, kRelease, kNamedKey, kText, kLetter };
constexpr int kAlt = 2;  // of the modifiers (1 is Ctrl)

// The page's sound: queued as the card makes it; the card keeps to what the page has
// played, kLeadMs ahead (the page plays in blocks of about 23 ms).
class WebAudio final : public AudioSink {
 public:
  static constexpr std::uint32_t kLeadMs = 60;

  void Write(std::span<const std::int16_t> frames) override {
    korvant_audio_write(frames.data(), static_cast<int>(frames.size() / 2));
  }
  std::uint32_t LeadMs() const override { return kLeadMs; }
  std::optional<std::int64_t> Unplayed() const override {
    const int unplayed = korvant_audio_unplayed();
    if (unplayed < 0) return std::nullopt;
    return unplayed;
  }
};

class WebHost final : public Host {
 public:
  explicit WebHost(const HostOptions& options) : sound_(options.pc.sound) {
    start_ = emscripten_get_now();
  }

  std::uint64_t Now() override { return Since(emscripten_get_now()); }
  // The time the program had without presenting or sleeping, its delays, and a
  // millisecond for each poll that found nothing.
  std::uint64_t ProgramTime() override {
    const double busy = emscripten_get_now() - start_ - asleepMs_ - presentingMs_;
    return programMs_ + static_cast<std::uint64_t>(std::max(0.0, busy));
  }

  void Pass(std::uint32_t ms) override {
    programMs_ += ms;
    const std::uint64_t end = Now() + ms;
    for (std::uint64_t now = Now(); now < end; now = Now()) {
      Present(false);
      PumpEvents();
      ThePc().ServiceDevices();
      Wait(static_cast<int>(std::min<std::uint64_t>(end - now, 10)));
    }
  }

  void Idle() override {
    programMs_ += 1;
    Present(false);
    const std::uint64_t now = Now();
    std::uint64_t wait = now - lastActivity_ > kQuietAfterMs ? kQuietWaitMs : kIdleWaitMs;
    if (ThePc().NextDeviceEventMs()) wait = std::min(wait, kSoundWaitMs);
    if (const std::optional<std::uint64_t> next = ThePc().input.NextDue(now)) {
      wait = std::min(wait, *next - now);
    }
    Wait(static_cast<int>(wait));
  }

  void PumpEvents() override {
    std::array<double, 5> values{};
    std::array<char, 32> key{};
    while (const int kind = korvant_next_event(values.data(), key.data(), key.size())) {
      events_.At(Since(values[4]));
      lastActivity_ = Now();
      Handle(kind, values, key.data());
    }
  }

  // The page shows at most one picture an animation frame: a change held back shows
  // at the next poll after it (Wait wakes for it).
  void Present(bool /*force*/) override {
    if (!Changed() || !korvant_frame_free()) return;
    const double start = emscripten_get_now();
    Pc& pc = ThePc();
    shownVersion_ = ScreenVersion();
    pc.PixelsWithCursor(frame_, true);
    const int width = pc.vga.Width(), height = pc.vga.Height();
    // The canvas takes bytes red, green, blue, alpha: 0xAABBGGRR read as a number.
    ArgbPalette colours = pc.vga.ScreenColours();
    for (std::uint32_t& c : colours) {
      c = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    // Only the band from the first row that changed to the last is converted and drawn,
    // all of them when the colours or the mode changed; none when nothing did.
    const auto rowBytes = static_cast<std::size_t>(width);
    int top = 0, bottom = height - 1;
    if (shown_.size() == frame_.size() && colours == shownColours_ && width == shownWidth_) {
      auto same = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * rowBytes;
        return std::memcmp(frame_.data() + at, shown_.data() + at, rowBytes) == 0;
      };
      while (top <= bottom && same(top)) ++top;
      while (bottom > top && same(bottom)) --bottom;
    }
    if (top > bottom) {
      presentingMs_ += emscripten_get_now() - start;
      return;
    }
    rgba_.resize(frame_.size());
    const std::size_t from = static_cast<std::size_t>(top) * rowBytes;
    const auto rows = static_cast<std::size_t>(bottom - top + 1);
    AnyColourRows(
        {std::span(frame_).subspan(from, rows * rowBytes), rowBytes, rgba_.data() + from, rowBytes},
        colours);
    korvant_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), width, height, top,
                    static_cast<int>(rows), emscripten_get_now() - start);
    lastActivity_ = Now();
    std::swap(shown_, frame_);
    shownColours_ = colours;
    shownWidth_ = width;
    presentingMs_ += emscripten_get_now() - start;
  }

  AudioSink* AudioDevice() override { return sound_ ? &audio_ : nullptr; }

  bool StoreFiles() override { return korvant_store_files() != 0; }

  void UnsavedWork(bool unsaved) override { korvant_set_unsaved(unsaved ? 1 : 0); }

 private:
  std::uint64_t Since(double stamp) const {
    return stamp > start_ ? static_cast<std::uint64_t>(stamp - start_) : 0;
  }

  static std::uint64_t ScreenVersion() {
    const Pc& pc = ThePc();
    return pc.vga.Version() + pc.mouse.Version();
  }
  bool Changed() const { return ScreenVersion() != shownVersion_; }

  void Wait(int ms) {
    const double start = emscripten_get_now();
    korvant_wait(ms, Changed() ? 1 : 0);
    asleepMs_ += emscripten_get_now() - start;
  }

  void Handle(int kind, const std::array<double, 5>& values, const char* key) {
    switch (kind) {
      case kMove:
        events_.Move(values[0], values[1], 1, 1);
        break;
      case kPress:
      case kRelease:
        events_.Move(values[0], values[1], 1, 1);
        events_.Button(kind == kPress, static_cast<int>(values[2]));
        break;
      case kNamedKey:
        if (const std::optional<KeyCode> code = KeyByName(key))
          events_.Key(code->ascii, code->scan);
        break;
      case kText:
        events_.Text(key);
        break;
      case kLetter:
        // Ctrl and Alt with a letter type no text of their own.
        if (key[0] >= 'a' && key[0] <= 'z') {
          events_.Letter(key[0], (static_cast<int>(values[3]) & kAlt) != 0);
        }
        break;
      default:
        break;
    }
  }

  bool sound_;
  WebAudio audio_;
  double start_ = 0;
  double asleepMs_ = 0, presentingMs_ = 0;
  std::uint64_t programMs_ = 0;
  HostEvents events_;
  std::uint64_t lastActivity_ = 0;  // the last input or change of the picture
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  std::vector<std::uint8_t> frame_;  // the pixels to show next
  std::vector<std::uint8_t> shown_;  // and those on the canvas, the pointer's included
  ArgbPalette shownColours_{};
  int shownWidth_ = 0;
  std::vector<std::uint32_t> rgba_;
};

}  // namespace

std::unique_ptr<Host> CreateWebHost(const HostOptions& options) {
  return std::make_unique<WebHost>(options);
}

}  // namespace platform
