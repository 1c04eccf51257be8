// The window backend on SDL's offscreen video driver: no display is needed.
#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"
#include "platform/pc.h"
#include "platform/services.h"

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

  // The colour the window shows at logical (x, y), as 0xRRGGBB.
  std::uint32_t Shown(int x, int y) {
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    SDL_Rect pixel{x, y, 1, 1};
    std::uint32_t argb = 0;
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &pixel, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0)
        << SDL_GetError();
    return argb & 0xFFFFFF;
  }

  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  SDL_Window* window_ = nullptr;
};

TEST_F(SdlHost, PresentsTheScreenInTheDacColours) {
  graph::RegisterDriver(graph::kEgaVgaDriverImage);
  int driver = graph::kVgaDriver, mode = graph::kVgaHiMode;
  graph::InitGraph(driver, mode, "");
  ASSERT_EQ(graph::GraphResult(), graph::grOk);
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
    const std::vector<std::uint8_t> screen = ThePc().PixelsWithCursor();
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
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "a\xC3\xA9", sizeof text.text.text);  // "aé"
  Push(text);
  ThePc().Service();
  for (const Case& c : cases) {
    const auto key = ThePc().keyboard.Pop();
    ASSERT_TRUE(key.has_value()) << "key " << c.key;
    EXPECT_EQ(key->ascii, c.ascii) << "key " << c.key;
    EXPECT_EQ(key->scan, c.scan) << "key " << c.key;
  }
  EXPECT_EQ(ThePc().keyboard.Pop()->ascii, 'a');
  EXPECT_EQ(ThePc().keyboard.Pop()->ascii, 0x82) << "typed text arrives in code page 437";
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

}  // namespace
