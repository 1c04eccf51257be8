// The SDL2 window: the screen at a whole-number scale (nearest neighbour, letterboxed,
// sharp on high-DPI screens; scaled down whole in a window smaller than it), uploaded
// to a streaming texture only when it changed (only the rows that changed) and at most
// once a display refresh, never waiting for the vertical blank; the text screen with
// its blinking cursor in text mode; BIOS keys from the keyboard and the pointer mapped
// back to screen pixels, queued with SDL's time stamps; Alt+Enter full screen; F12
// screenshot; closing the window is a quit request. Text-mode keys come from the
// terminal as well as the window. The sound card plays on the audio device when sound
// is on.
#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/host/host_events.h"
#include "platform/pc.h"
#include "platform/scripting/image_files.h"

namespace platform {
namespace {

constexpr int kLogicalWidth = 640, kLogicalHeight = 480;
// Texture rows a pixel longer than the screen's. SDL copies the texture to the window
// with stores that bypass the cache when every row of both starts on 16 bytes, which
// sent the whole window to memory at each present (up to 1.6 times as slow); rows of
// another length go through the C library's copy.
constexpr int kTexturePadding = 1;
constexpr std::uint64_t kRefreshMs = 16;
// A poll that found nothing sleeps until input comes or this long has passed: less than
// the old timer tick of 55 ms, so programs that poll the clock still see it move.
constexpr std::uint64_t kIdleWaitMs = 20;
// The text cursor is lit, then dark, kBlinkMs each; like a terminal's it stops
// blinking (lit) kBlinkForMs after the text last changed, so that a program waiting at
// a question costs no more than one waiting at its graphics screen.
constexpr std::uint64_t kBlinkMs = 530;
constexpr std::uint64_t kBlinkForMs = 10 * kBlinkMs;

struct ExtendedKey {
  SDL_Keycode key;
  std::uint8_t ascii, scan;
};

// Keys that type no text: BIOS character and scan code.
constexpr ExtendedKey kKeys[] = {
    {SDLK_RETURN, 13, 0x1C},   {SDLK_KP_ENTER, 13, 0x1C}, {SDLK_ESCAPE, 27, 0x01},
    {SDLK_BACKSPACE, 8, 0x0E}, {SDLK_TAB, 9, 0x0F},       {SDLK_UP, 0, 0x48},
    {SDLK_DOWN, 0, 0x50},      {SDLK_LEFT, 0, 0x4B},      {SDLK_RIGHT, 0, 0x4D},
    {SDLK_PAGEUP, 0, 0x49},    {SDLK_PAGEDOWN, 0, 0x51},  {SDLK_HOME, 0, 0x47},
    {SDLK_END, 0, 0x4F},       {SDLK_INSERT, 0, 0x52},    {SDLK_DELETE, 0, 0x53},
    {SDLK_F1, 0, 0x3B},        {SDLK_F2, 0, 0x3C},        {SDLK_F3, 0, 0x3D},
    {SDLK_F4, 0, 0x3E},        {SDLK_F5, 0, 0x3F},        {SDLK_F6, 0, 0x40},
    {SDLK_F7, 0, 0x41},        {SDLK_F8, 0, 0x42},        {SDLK_F9, 0, 0x43},
    {SDLK_F10, 0, 0x44},       {SDLK_F11, 0, 0x85},
};

class TerminalInput {
 public:
  TerminalInput() {
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
      termios raw = saved_;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 0;
      raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
  }
  ~TerminalInput() {
    if (raw_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  bool Read(std::uint8_t& key) {
    if (ended_) return false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    char c = 0;
    if (read(STDIN_FILENO, &c, 1) != 1) {
      ended_ = true;
      return false;
    }
    key = c == '\n' ? 13 : static_cast<std::uint8_t>(c);
    return true;
  }

 private:
  termios saved_{};
  bool raw_ = false;
  bool ended_ = false;
};

// The audio device: the card's frames are queued as it makes them. The card keeps
// to the device's own clock and runs kLeadMs ahead of what it plays, so the queue
// holds about that much and a program busy drawing does not starve the device.
class SdlAudio final : public AudioSink {
 public:
  static constexpr std::uint32_t kLeadMs = 40;

  SdlAudio() = default;
  ~SdlAudio() override {
    if (!device_) return;
    // What is queued plays out before the device closes.
    for (std::uint32_t waited = 0; SDL_GetQueuedAudioSize(device_) > 0 && waited < 2 * kLeadMs;
         waited += 5) {
      SDL_Delay(5);
    }
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(AudioOut::kRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 256;  // about 6 ms, so that the latency stays under 50 ms
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
      error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  bool IsOpen() const { return device_ != 0; }

  void Write(std::span<const std::int16_t> frames) override {
    const std::span<const std::byte> bytes = std::as_bytes(frames);
    SDL_QueueAudio(device_, bytes.data(), static_cast<Uint32>(bytes.size()));
  }
  std::uint32_t LeadMs() const override { return kLeadMs; }
  std::optional<std::int64_t> Unplayed() const override {
    return SDL_GetQueuedAudioSize(device_) / kFrameBytes;
  }

 private:
  static constexpr std::uint32_t kFrameBytes = 2 * sizeof(std::int16_t);
  SDL_AudioDeviceID device_ = 0;
};

class SdlHost final : public Host {
 public:
  SdlHost() = default;
  ~SdlHost() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  bool Open(const HostOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Presenting never waits for the display's vertical blank: input is read between.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    const int largest = LargestScale();
    int scale = options.scale > 0 ? options.scale : largest;
    if (scale > largest) {
      std::fprintf(stderr, "--scale %d does not fit the display: using %d\n", scale, largest);
      scale = largest;
    }
    window_ = SDL_CreateWindow("Korvant", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kLogicalWidth * scale, kLogicalHeight * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, kLogicalWidth / 2, kLogicalHeight / 2);
    SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
    FitScreen();
    if (options.fullscreen) SetFullScreen(true);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    std::string audioError;
    if (options.pc.sound && !audio_.Open(audioError)) {
      std::fprintf(stderr, "no audio device, playing without sound: %s\n", audioError.c_str());
    }
    start_ = SDL_GetTicks64();
    return true;
  }

  std::uint64_t Now() override { return SDL_GetTicks64() - start_; }
  // The processor time the program had without presenting, its delays, and a
  // millisecond for each poll that found nothing: the time a fast machine would have
  // taken, whatever the host spent presenting or asleep.
  std::uint64_t ProgramTime() override {
    return programMs_ + (ThreadCpuUs() - presentingUs_) / 1000;
  }

  void Pass(std::uint32_t ms) override {
    programMs_ += ms;
    Present(true);
    const std::uint64_t end = Now() + ms;
    for (std::uint64_t now = Now(); now < end; now = Now()) {
      PumpEvents();
      ThePc().ServiceDevices();
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::uint64_t>(end - now, 10)));
    }
  }

  // The program found nothing new: show what changed and sleep until input comes,
  // so a program waiting for input costs almost nothing. A change held back by the
  // refresh limit cuts the sleep short so that it shows in time.
  void Idle() override {
    programMs_ += 1;
    Present(false);
    std::uint64_t wait = kIdleWaitMs;
    const std::uint64_t due = lastPresent_ + kRefreshMs, now = Now();
    if (Changed() && due > now) wait = std::min(wait, due - now);
    if (const std::optional<std::uint64_t> next = ThePc().input.NextDue(now)) {
      wait = std::min(wait, *next - now);
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
  }

  void PumpEvents() override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
  }

  void Present(bool force) override {
    if (!Changed()) return;
    Pc& pc = ThePc();
    const std::uint64_t now = Now();
    if (!force && now - lastPresent_ < kRefreshMs) return;
    const std::uint64_t start = ThreadCpuUs();
    Upload(pc);
    if (!texture_ || !TextureFillsWindow()) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    if (texture_) {
      const SDL_Rect screen{0, 0, textureWidth_, textureHeight_};
      SDL_RenderCopy(renderer_, texture_, &screen, nullptr);
    }
    SDL_RenderPresent(renderer_);
    shownVersion_ = ScreenVersion();
    exposed_ = false;
    lastPresent_ = now;
    presentingUs_ += ThreadCpuUs() - start;
  }

  bool TerminalKey(std::uint8_t& key) override { return terminal_.Read(key); }

  AudioSink* AudioDevice() override { return audio_.IsOpen() ? &audio_ : nullptr; }

 private:
  static std::uint64_t ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000 +
           static_cast<std::uint64_t>(t.tv_nsec) / 1000;
  }

  // How often the text cursor has turned on or off since the text last changed.
  std::uint64_t BlinkPhase() {
    const Pc& pc = ThePc();
    if (pc.vga.Version() != blinkVersion_) blinkVersion_ = pc.vga.Version(), blinkStart_ = Now();
    return std::min(Now() - blinkStart_, kBlinkForMs) / kBlinkMs;
  }
  bool TextCursorLit() { return BlinkPhase() % 2 == 0; }

  std::uint64_t ScreenVersion() {
    const Pc& pc = ThePc();
    const bool text = pc.vga.Mode() == VideoMode::Text;
    return pc.vga.Version() + pc.mouse.Version() + (text ? BlinkPhase() : 0);
  }

  // At each motion: where on the display the pointer is (see FollowPointer).
  void KeepPointer() {
    int left = 0, top = 0;
    SDL_GetWindowPosition(window_, &left, &top);
    SDL_GetMouseState(&pointer_.x, &pointer_.y);
    pointer_.x += left, pointer_.y += top;
    pointerSeen_ = true;
  }

  bool Changed() { return exposed_ || ScreenVersion() != shownVersion_; }

  // A whole-number scale where the window holds the screen at least once; below that
  // the whole screen scaled down, its shape kept.
  void FitScreen() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const bool whole = width >= kLogicalWidth && height >= kLogicalHeight;
    SDL_RenderSetIntegerScale(renderer_, whole ? SDL_TRUE : SDL_FALSE);
    exposed_ = true;
  }

  // After a change of the window's size or mode the pointer may stand elsewhere on the
  // screen without having moved: the cursor goes where it truly is. SDL's own idea of
  // the pointer is relative to where the window was at the last motion, so the
  // pointer's place on the display is kept from then.
  void FollowPointer() {
    if (!pointerSeen_) return;
    int left = 0, top = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window_, &left, &top);
    SDL_GetWindowSize(window_, &width, &height);
    const int x = pointer_.x - left, y = pointer_.y - top;
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    float logicalX = 0, logicalY = 0;
    SDL_RenderWindowToLogical(renderer_, x, y, &logicalX, &logicalY);
    events_.Move(static_cast<int>(logicalX), static_cast<int>(logicalY), kLogicalWidth,
                 kLogicalHeight);
  }

  // Full screen is a borderless window the size of the display: window managers take
  // it as full screen, and without a window manager it still covers the display
  // (a full-screen request then changes nothing but SDL's idea of the window's size).
  void SetFullScreen(bool full) {
    SDL_Rect display;
    if (full == fullScreen_ ||
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
      return;
    }
    if (full) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
      SDL_RaiseWindow(window_);
    } else {
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    fullScreen_ = full;
    FitScreen();
    FollowPointer();
  }

  static int LargestScale() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
    return std::max(1, std::min(bounds.w / kLogicalWidth, (bounds.h - 40) / kLogicalHeight));
  }

  // Whether the texture, stretched over the logical screen, covers every pixel of the
  // window, so that nothing of the last frame can show beside it without a clear.
  bool TextureFillsWindow() const {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    return viewport.x == 0 && viewport.y == 0 && viewport.w * scaleX >= width &&
           viewport.h * scaleY >= height;
  }

  // The conversion's pixels are 0xFFRRGGBB, the same bytes as the window's own format
  // when that has no alpha: textures in it copy to the window with nothing converted.
  Uint32 TextureFormat() const {
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
    SDL_RendererInfo info;
    if (windowFormat == SDL_PIXELFORMAT_RGB888 && SDL_GetRendererInfo(renderer_, &info) == 0) {
      const std::span formats(info.texture_formats, info.num_texture_formats);
      if (std::ranges::find(formats, windowFormat) != formats.end()) return windowFormat;
    }
    return SDL_PIXELFORMAT_ARGB8888;
  }

  // Converts and uploads the band of rows from the first that changed since the last
  // upload to the last; all of them when the colours changed.
  void Upload(Pc& pc) {
    const int width = pc.vga.Width(), height = pc.vga.Height();
    if (width != textureWidth_ || height != textureHeight_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, TextureFormat(), SDL_TEXTUREACCESS_STREAMING,
                                   width + kTexturePadding, height);
      // Every pixel is opaque: a copy, not a blend.
      if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
      textureWidth_ = width, textureHeight_ = height;
      uploaded_.clear();
    }
    if (!texture_) return;
    pc.PixelsWithCursor(frame_, TextCursorLit());
    const std::array<std::uint32_t, 256> colours = pc.vga.ScreenColours();
    const auto rowBytes = static_cast<std::size_t>(width);
    int top = 0, bottom = height - 1;
    if (uploaded_.size() == frame_.size() && colours == uploadedColours_) {
      auto same = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * rowBytes;
        return std::memcmp(frame_.data() + at, uploaded_.data() + at, rowBytes) == 0;
      };
      while (top <= bottom && same(top)) ++top;
      while (bottom > top && same(bottom)) --bottom;
      if (top > bottom) return;
    }
    SDL_Rect band{0, top, width, bottom - top + 1};
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &band, &target, &pitch) != 0) return;
    pc.vga.ToArgb(std::span(frame_).subspan(static_cast<std::size_t>(top) * rowBytes,
                                            static_cast<std::size_t>(band.h) * rowBytes),
                  static_cast<std::uint32_t*>(target),
                  static_cast<std::size_t>(pitch) / sizeof(std::uint32_t));
    SDL_UnlockTexture(texture_);
    std::swap(uploaded_, frame_);
    uploadedColours_ = colours;
  }

  // SDL stamps an event with the low 32 bits of its millisecond clock.
  std::uint64_t EventTime(Uint32 stamp) const {
    constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;
    const std::uint64_t ticks = SDL_GetTicks64();
    std::uint64_t at = (ticks & ~(kWrap - 1)) | stamp;
    if (at > ticks) at = at >= kWrap ? at - kWrap : ticks;
    return at > start_ ? at - start_ : 0;
  }

  void Screenshot() {
    const Pc& pc = ThePc();
    const int width = pc.vga.Width(), height = pc.vga.Height();
    for (int n = 1; n < 10000; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "korvant%04d.png", n);
      std::error_code ec;
      if (std::filesystem::exists(name, ec)) continue;
      std::string error;
      if (!WritePng(name, width, height, pc.ScreenRgb(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
      }
      return;
    }
  }

  void HandleKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const Uint16 mods = key.keysym.mod;
    if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (mods & KMOD_ALT)) {
      SetFullScreen(!fullScreen_);
      return;
    }
    if (code == SDLK_F12) {
      Screenshot();
      return;
    }
    for (const ExtendedKey& k : kKeys) {
      if (k.key == code) return events_.Key(k.ascii, k.scan);
    }
    // Ctrl and Alt with a letter type no text of their own.
    if (code >= SDLK_a && code <= SDLK_z && (mods & (KMOD_CTRL | KMOD_ALT))) {
      events_.Letter(static_cast<char>(code), (mods & KMOD_ALT) != 0);
    }
  }

  void HandleText(const char* utf8) {
    if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) return;
    events_.Text(utf8);
  }

  void Handle(const SDL_Event& event) {
    events_.At(EventTime(event.common.timestamp));
    switch (event.type) {
      case SDL_QUIT:
        ThePc().quitRequested = true;
        break;
      case SDL_KEYDOWN:
        HandleKey(event.key);
        break;
      case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
      case SDL_MOUSEMOTION:
        events_.Move(event.motion.x, event.motion.y, kLogicalWidth, kLogicalHeight);
        KeepPointer();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                           : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                     : -1;
        if (button < 0) break;
        events_.Move(event.button.x, event.button.y, kLogicalWidth, kLogicalHeight);
        events_.Button(event.type == SDL_MOUSEBUTTONDOWN, button);
        break;
      }
      case SDL_WINDOWEVENT:
        exposed_ = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          FitScreen();
          FollowPointer();
        }
        break;
      default:
        break;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  std::vector<std::uint8_t> uploaded_;  // the pixels in the texture, the pointer's included
  std::vector<std::uint8_t> frame_;     // the pixels to show next
  std::array<std::uint32_t, 256> uploadedColours_{};
  std::uint64_t start_ = 0;
  HostEvents events_;
  std::uint64_t programMs_ = 0, presentingUs_ = 0;
  std::uint64_t blinkVersion_ = 0, blinkStart_ = 0;
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  std::uint64_t lastPresent_ = 0;
  bool exposed_ = true;
  bool fullScreen_ = false;
  SDL_Point pointer_{};  // where on the display the pointer was at its last motion
  bool pointerSeen_ = false;
  SDL_Rect windowed_{};  // the window's place before full screen
  TerminalInput terminal_;
  SdlAudio audio_;
};

}  // namespace

std::unique_ptr<Host> CreateSdlHost(const HostOptions& options, std::string& error) {
  auto host = std::make_unique<SdlHost>();
  if (!host->Open(options, error)) return nullptr;
  return host;
}

}  // namespace platform
