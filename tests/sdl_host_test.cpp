// The window backend on SDL's offscreen video driver: no display is needed.
#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/render/playback.h"
#include "animator/screen/editor_screen.h"
#include "animator/tools/drawing_tools.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/drawing_points.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"

namespace {

using platform::ThePc;

class SdlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver to start without a display
    platform::HostOptions options;
    options.scale = 1;
    std::string error;
    auto host = platform::CreateSdlHost(options, error);
    ASSERT_NE(host, nullptr) << error;
    platform::PcConfig config;
    config.headless = false;
    platform::StartPc(config, std::move(host));
    window_ = SDL_GetWindowFromID(1);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    graph::ResetGraphics();
    platform::StopPc();
  }

  // The colour of the window's pixel (x, y), as 0xRRGGBB.
  std::uint32_t Shown(int x, int y) {
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    SDL_Rect pixel{x, y, 1, 1};
    std::uint32_t argb = 0;
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &pixel, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0)
        << SDL_GetError();
    return argb & 0xFFFFFF;
  }

  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  // Text typed in the window, as SDL gives it.
  static void PushText(const char* utf8) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, utf8, sizeof text.text.text);
    Push(text);
  }
  static bool EnterGraphics() {
    graph::RegisterDriver(graph::kEgaVgaDriverImage);
    int driver = graph::kVgaDriver, mode = graph::kVgaHiMode;
    graph::InitGraph(driver, mode, "");
    return graph::GraphResult() == graph::grOk;
  }

  // Queues a mouse event as SDL would have seen it `msAgo` milliseconds ago (the
  // program was asleep or presenting meanwhile). SDL_PeepEvents keeps the time stamp
  // that SDL_PushEvent would overwrite.
  static void PushMouse(Uint32 type, int x, int y, Uint32 msAgo) {
    SDL_Event event{};
    event.type = type;
    event.common.timestamp = SDL_GetTicks() - msAgo;
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x, event.motion.y = y;
    } else {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = x, event.button.y = y;
    }
    ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
  }

  // The toolkit started on the window, with a titled dialog at (100, 100)-(400, 300)
  // whose button 2 is at (110, 150)-(170, 170).
  korvant_test::TestDesktop& Dialog() {
    korvant::ResetToolkit(korvant::Build::Demo);
    korvant::settings.zoomOpen = false;
    desk_ = std::make_unique<korvant_test::TestDesktop>();
    desk_->Init();
    korvant::OpenWindow(100, 100, 400, 300, "Dialog", true, *desk_);
    korvant::AddButton(110, 150, 170, 170, "~O~K", 1, true, "", *desk_);
    SDL_Delay(100);  // room for time stamps in the past
    return *desk_;
  }

  // The editor's screen on the window.
  static std::unique_ptr<animator::EditorDesktop> Editor() {
    korvant::ResetToolkit(korvant::Build::Editor);
    animator::ResetEditor();
    auto desk = std::make_unique<animator::EditorDesktop>();
    desk->Init();
    animator::BuildScreen(*desk);
    return desk;
  }

  std::unique_ptr<korvant_test::TestDesktop> desk_;

  SDL_Window* window_ = nullptr;
};

TEST_F(SdlHost, PresentsTheScreenInTheDacColours) {
  ASSERT_TRUE(EnterGraphics());
  graph::SetFillStyle(graph::kSolidFill, 4);
  graph::Bar(0, 0, 99, 99);
  ThePc().host->Present(true);
  EXPECT_EQ(Shown(10, 10), 0xAA0000u) << "EGA colour 4 is red";
  EXPECT_EQ(Shown(200, 200), 0x000000u);

  // A new DAC colour for attribute 4 shows without a redraw of the framebuffer.
  platform::Out(0x3C8, 4);
  for (const std::uint8_t c : {63, 63, 0}) platform::Out(0x3C9, c);
  ThePc().host->Present(true);
  EXPECT_EQ(Shown(99, 99), 0xFFFF00u);
}

// Only the rows that changed go to the window: after changes of a few rows here and
// there, on the first and last rows and in the colours, it still shows every pixel.
TEST_F(SdlHost, TheWindowShowsTheWholeScreenAfterChangesOfAFewRows) {
  graph::RegisterDriver(graph::kEgaVgaDriverImage);
  int driver = graph::kVgaDriver, mode = graph::kVgaHiMode;
  graph::InitGraph(driver, mode, "");
  ASSERT_EQ(graph::GraphResult(), graph::grOk);
  SDL_Renderer* renderer = SDL_GetRenderer(window_);
  std::vector<std::uint32_t> shown(640 * 480);
  for (int round = 0; round < 8; ++round) {
    graph::SetFillStyle(graph::kSolidFill, 1 + round);
    const int y = round * 61 % 470;
    graph::Bar(round * 70, y, round * 70 + 40, y + round % 3);
    if (round == 3) graph::PutPixel(5, 0, 12), graph::PutPixel(600, 479, 13);
    if (round == 5) {
      platform::Out(0x3C8, 1);  // the colour of the first bar
      for (const std::uint8_t c : {10, 50, 20}) platform::Out(0x3C9, c);
    }
    ThePc().host->Present(true);
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), 640 * 4), 0)
        << SDL_GetError();
    const auto colours = ThePc().vga.ScreenColours();
    const std::vector<std::uint8_t> screen = ThePc().PixelsWithCursor(false);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      ASSERT_EQ(shown[i] & 0xFFFFFF, colours[screen[i]])
          << "round " << round << " at " << i % 640 << "," << i / 640;
    }
  }
}

TEST_F(SdlHost, KeysBecomeBiosKeys) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t mods;
    std::uint8_t ascii, scan;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, 13, 0x1C}, {SDLK_ESCAPE, KMOD_NONE, 27, 0x01},
      {SDLK_F10, KMOD_NONE, 0, 0x44},     {SDLK_LEFT, KMOD_NONE, 0, 0x4B},
      {SDLK_x, KMOD_LALT, 0, 0x2D},       {SDLK_c, KMOD_LCTRL, 3, 0x2E},
  };
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = c.key;
    event.key.keysym.mod = c.mods;
    Push(event);
  }
  PushText("a\xC3\xA9");  // "aé"
  // The keys reach the buffer at the pace they were pushed.
  auto pop = [] {
    for (int polls = 0; polls < 1000 && ThePc().keyboard.Empty(); ++polls) {
      ThePc().Service();
      SDL_Delay(1);
    }
    return ThePc().keyboard.Pop();
  };
  for (const Case& c : cases) {
    const auto key = pop();
    ASSERT_TRUE(key.has_value()) << "key " << c.key;
    EXPECT_EQ(key->ascii, c.ascii) << "key " << c.key;
    EXPECT_EQ(key->scan, c.scan) << "key " << c.key;
  }
  EXPECT_EQ(pop()->ascii, 'a');
  EXPECT_EQ(pop()->ascii, 0x82) << "typed text arrives in code page 437";
  EXPECT_TRUE(ThePc().input.Empty());
  EXPECT_FALSE(ThePc().keyboard.Pop().has_value());
}

TEST_F(SdlHost, PointerMapsToScreenPixelsAndClosingAsksToQuit) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 700;
  motion.motion.y = 240;
  Push(motion);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  ThePc().Service();
  platform::Registers regs;
  regs.ax = 3;
  platform::MouseInterrupt(regs);
  EXPECT_EQ(regs.cx, 639) << "kept on the screen";
  EXPECT_EQ(regs.dx, 240);
  EXPECT_TRUE(platform::QuitRequested());
}

// A window smaller than the screen shows all of it scaled down, its shape kept; at
// 640 x 480 and above it stays a whole-number scale.
TEST_F(SdlHost, ASmallWindowShowsTheWholeScreenScaledDown) {
  ASSERT_TRUE(EnterGraphics());
  graph::SetFillStyle(graph::kSolidFill, 4);
  graph::Bar(0, 0, 639, 19);  // a menu bar
  graph::SetFillStyle(graph::kSolidFill, 2);
  graph::Bar(600, 440, 639, 479);  // and the bottom right corner
  SDL_SetWindowSize(window_, 320, 240);
  ThePc().Service();
  ThePc().host->Present(true);
  SDL_Renderer* renderer = SDL_GetRenderer(window_);
  EXPECT_EQ(SDL_RenderGetIntegerScale(renderer), SDL_FALSE);
  float scaleX = 0, scaleY = 0;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  EXPECT_FLOAT_EQ(scaleX, 0.5f);
  EXPECT_FLOAT_EQ(scaleY, 0.5f);
  // The window's own pixels: the menu bar along the top, the corner at the bottom right.
  EXPECT_EQ(Shown(2, 2), 0xAA0000u) << "the menu bar's left end";
  EXPECT_EQ(Shown(317, 5), 0xAA0000u) << "its right end";
  EXPECT_EQ(Shown(317, 237), 0x00AA00u) << "the bottom right corner";
  EXPECT_EQ(Shown(160, 120), 0x000000u);

  SDL_SetWindowSize(window_, 700, 500);
  ThePc().Service();
  EXPECT_EQ(SDL_RenderGetIntegerScale(renderer), SDL_TRUE);
}

// A scale too large for the display is brought down to the largest that fits, saying so.
TEST(SdlHostScale, AScaleLargerThanTheDisplayIsClampedWithANotice) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  platform::HostOptions options;
  options.scale = 16;
  options.pc.sound = false;
  std::string error;
  ::testing::internal::CaptureStderr();
  auto host = platform::CreateSdlHost(options, error);
  const std::string notice = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(host, nullptr) << error;
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0);
  const int fits = std::max(1, std::min(display.w / 640, (display.h - 40) / 480));
  EXPECT_EQ(notice, "--scale 16 does not fit the display: using " + std::to_string(fits) + "\n");
  SDL_Window* window = nullptr;  // the one window open: the host's
  for (Uint32 id = 1; !window && id < 64; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, 640 * fits);
  EXPECT_EQ(height, 480 * fits);
}

// Text mode reaches the window, and a key typed in the window answers the console.
TEST_F(SdlHost, TheTextScreenShowsAndWindowKeysAnswerTheConsole) {
  platform::ConsoleWrite("\xDB\xDB");  // two full blocks
  ThePc().host->Present(true);
  EXPECT_EQ(Shown(3, 8), 0xAAAAAAu) << "light grey on black";
  EXPECT_EQ(Shown(12, 15), 0xAAAAAAu);
  EXPECT_EQ(Shown(20, 8), 0x000000u);
  PushText("y");
  EXPECT_EQ(platform::ConsoleReadKey(), 'y');
}

// Forty characters typed 1 ms apart while the program was busy: the BIOS buffer holds
// sixteen, the rest wait for room, and none is lost.
TEST_F(SdlHost, FortyCharactersTypedOneMillisecondApartAllArrive) {
  SDL_Delay(60);
  const std::string typed = "the quick brown fox jumps over a lazy do";
  ASSERT_EQ(typed.size(), 40u);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.common.timestamp = SDL_GetTicks() - 50 + static_cast<Uint32>(i);
    text.text.text[0] = typed[i];
    ASSERT_EQ(SDL_PeepEvents(&text, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
  }
  std::string read;
  for (const Uint64 end = SDL_GetTicks64() + 2000;
       read.size() < typed.size() && SDL_GetTicks64() < end;) {
    if (platform::KeyPressed()) read += static_cast<char>(platform::ReadKey());
  }
  EXPECT_EQ(read, typed);
  EXPECT_FALSE(platform::KeyPressed());
}

// A tap: the press and the release reach the program in one batch, with one time.
TEST_F(SdlHost, AClickWhosePressAndReleaseCameTogetherFiresTheButton) {
  korvant_test::TestDesktop& desk = Dialog();
  PushMouse(SDL_MOUSEMOTION, 130, 160, 0);
  PushMouse(SDL_MOUSEBUTTONDOWN, 130, 160, 0);
  PushMouse(SDL_MOUSEBUTTONUP, 130, 160, 0);
  desk.Pump();
  EXPECT_EQ(korvant::dispatch.lastEvent, 2);
}

// A fast drag queued while the program was busy: the press, moves 5 ms apart and the
// release all wait in SDL's queue. The program sees the press where it was, then the
// path, so the window moves by the whole drag.
TEST_F(SdlHost, ADragQueuedWhileTheProgramWasBusyStartsWhereTheButtonWentDown) {
  korvant_test::TestDesktop& desk = Dialog();
  PushMouse(SDL_MOUSEMOTION, 200, 110, 40);
  PushMouse(SDL_MOUSEBUTTONDOWN, 200, 110, 40);
  for (int step = 1; step <= 5; ++step) {
    PushMouse(SDL_MOUSEMOTION, 200 + 10 * step, 110 + 10 * step, 40 - 5 * step);
  }
  PushMouse(SDL_MOUSEBUTTONUP, 250, 160, 15);
  desk.Pump();
  const korvant::Window& w = *korvant::TopWindow();
  EXPECT_EQ(w.x1, 150);
  EXPECT_EQ(w.y1, 150);
  EXPECT_EQ(platform::ThePc().mouse.X(), 250);
}

// The rectangle tool on a fast drag queued while the editor was busy: press at
// (100, 100), moves 5 ms apart, release at (200, 150). The rectangle goes from the
// press point, not from the first move nor collapsed at the release.
TEST_F(SdlHost, ARectangleDraggedWhileTheEditorWasBusyStartsAtThePress) {
  const auto editor = Editor();
  animator::screen.currentTool = animator::kRectangleTool;
  SDL_Delay(100);
  PushMouse(SDL_MOUSEMOTION, 100, 100, 60);
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 100, 60);
  for (int step = 1; step <= 10; ++step) {
    PushMouse(SDL_MOUSEMOTION, 100 + 10 * step, 100 + 5 * step, 60 - 5 * step);
  }
  PushMouse(SDL_MOUSEBUTTONUP, 200, 150, 10);
  EXPECT_TRUE(animator::EditorStep(*editor));
  using korvant_test::Point;
  const korvant_test::Frame rectangle = {{100, 100, 15, animator::KindLine},
                                         {200, 100, 15, animator::KindLine},
                                         {200, 150, 15, animator::KindLine},
                                         {100, 150, 15, animator::KindLine},
                                         {100, 100, 15, animator::KindEnd}};
  EXPECT_EQ(korvant_test::CurrentPoints(), rectangle);
}

// Closing the window while frames play ends the play and reaches the exit question,
// which the key typed meanwhile answers.
TEST_F(SdlHost, ClosingTheWindowDuringPlaybackAsksTheExitQuestion) {
  const auto editor = Editor();
  animator::EditorDesktop& desk = *editor;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(animator::NewFrame(desk));
  animator::editor.framesDelay = 50;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  PushText("y");
  animator::PlayFrames(1, desk);
  EXPECT_LT(animator::editor.currentFrameIndex, 3) << "the play stopped at once";
  EXPECT_FALSE(animator::EditorStep(desk)) << "the exit question, answered yes";
  EXPECT_TRUE(animator::screen.exitConfirmed);
}

}  // namespace
