/*
 * Renders small drawings into animation files of 64000-byte images and plays such files back, on a
 * machine whose clock and keys a script drives. Start builds a desktop over a scratch folder
 * mapped as D:; the tests then add points or write files, call the render or the player, and
 * compare the files, the screen, the clock and the keys left over. The drawing, the settings and
 * the machine are global, so Start comes first in each test, and again in each turn of a loop that
 * needs new keys.
 */
#include "animator/render/render.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/screen/editor_screen.h"
#include "platform/dos/dos_paths.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/program_run.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/settings.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace {

namespace fs = std::filesystem;
using Image = std::vector<std::uint8_t>;

class Render : public ::testing::Test {
 protected:
  // A fresh editor desktop working in a folder mapped as D:, with the 256-colour
  // driver installed as the program installs it.
  // The disk is full after `writesAfter` bytes.
  korvant_test::TestDesktop& Start(const std::string& script = "",
                                   std::optional<std::uint64_t> writesAfter = std::nullopt) {
    platform::PcConfig config;
    config.drives['D'] = folder.path().string();
    config.failWritesAfter = writesAfter;
    korvant_test::TestDesktop& desk = korvant_test::StartDesktop("wait 10\n" + script, config);
    korvant::toolkit.build = korvant::Build::Editor;
    // The value handed out by InstallUserDriver is what SetGraphMode later takes to enter the
    // render mode.
    animator::screen.renderDriver = korvant::gr::InstallUserDriver(korvant::kSvgaDriverName);
    korvant::gr::RegisterDriver(korvant::gr::kSvga256DriverImage);
    // Names without a path, such as "anim", then land in the scratch folder.
    platform::ChangeDirectory("D:\\");
    animator::InitDrawing(desk);
    animator::editor.drawOnAdd = false;
    desktop = &desk;
    return desk;
  }

  // The pointer is null when Start never ran; after a loop of starts it leads to the last desktop
  // alone.
  void TearDown() override {
    if (desktop != nullptr) animator::DeleteFrame(0, *desktop);
  }

  // A failed ASSERT returns from this helper only; the test records the failure and goes on.
  void Add(std::int16_t x, std::int16_t y, std::uint8_t colour, std::uint8_t kind) {
    ASSERT_TRUE(animator::AddPoint(x, y, colour, kind, *desktop));
  }

  // Reads whole images only: bytes after the last full 64000 are dropped, and a file that cannot
  // be opened gives an empty list.
  std::vector<Image> ImagesOf(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    const Image bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Image> images;
    for (std::size_t at = 0; at + animator::kImageBytes <= bytes.size();
         at += animator::kImageBytes) {
      images.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + animator::kImageBytes));
    }
    return images;
  }

  static Image Black() { return Image(animator::kImageBytes, 0); }
  // Row by row, 320 bytes each: (319, 199) is at 199 * 320 + 319 = 63999, the last byte. The
  // position is not checked.
  static void Set(Image& image, int x, int y, std::uint8_t colour) {
    image[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)] = colour;
  }

  korvant_test::TempFolder folder;
  korvant::Desktop* desktop = nullptr;
};

// Frames: a pixel and a filled square; a line and the last pixel of the screen; a point
// that scales off the screen. The test draws the images as the render must scale them.
TEST_F(Render, ThreeFramesGiveThreeScreensOfTheirScaledPoints) {
  korvant::Desktop& desk = Start();
  // The half matters: 50.5 must go up to 51, where rounding halves to even would give 50.
  Add(101, 100, 4, animator::KindEnd);  // (50.5, 41.67) -> (51, 42)
  const std::int16_t square[][2] = {{20, 24}, {40, 24}, {40, 48}, {20, 48}};
  // The corners scale to (10, 10), (20, 10), (20, 20) and (10, 20), and the end point closes the
  // outline; with a gap the fill would spread over the screen.
  for (const auto& corner : square) Add(corner[0], corner[1], 6, animator::KindLine);
  Add(20, 24, 6, animator::KindEnd);
  Add(30, 36, 6, animator::KindFill);  // inside (10, 10)-(20, 20)
  ASSERT_TRUE(animator::NewFrame(desk));
  Add(0, 240, 2, animator::KindLine);
  Add(200, 240, 2, animator::KindEnd);
  Add(638, 478, 14, animator::KindEnd);  // (319, 199.17): the last pixel
  ASSERT_TRUE(animator::NewFrame(desk));
  Add(639, 479, 15, animator::KindEnd);  // (319.5, 199.58) -> (320, 200): clipped
  // Frame 2 of 3 and point 2 of 3, neither the first nor the last, so that the checks below show
  // the render puts the place back.
  animator::GoToFrame(2);
  animator::SeekPoint(2);

  EXPECT_EQ(animator::RenderToFile("anim", desk), animator::kRenderDone);

  ASSERT_EQ(fs::file_size(folder.path() / "anim.2da"), 3u * 64000u);
  std::vector<Image> expected(3, Black());
  Set(expected[0], 51, 42, 4);
  for (int y = 10; y <= 20; ++y) {
    for (int x = 10; x <= 20; ++x) Set(expected[0], x, y, 6);
  }
  for (int x = 0; x <= 100; ++x) Set(expected[1], x, 100, 2);
  Set(expected[1], 319, 199, 14);
  const std::vector<Image> images = ImagesOf(folder.path() / "anim.2da");
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(images[i], expected[i]) << i;

  EXPECT_EQ(animator::editor.currentFrameIndex, 2);
  EXPECT_EQ(animator::editor.currentPointIndex, 2);
  EXPECT_EQ(platform::ThePc().vga.Mode(), platform::VideoMode::Planar16);
  EXPECT_EQ(korvant::gr::GetMaxX(), 639);
}

TEST_F(Render, AReadOnlyFileIsReplacedAndANameWithAnExtensionKeepsIt) {
  korvant::Desktop& desk = Start();
  const fs::path old = folder.Write("old.ani", std::string(100, 'x'));
  fs::permissions(old, fs::perms::owner_write, fs::perm_options::remove);
  Add(10, 10, 9, animator::KindEnd);
  EXPECT_EQ(animator::RenderToFile("old.ani", desk), animator::kRenderDone);
  EXPECT_EQ(fs::file_size(old), 64000u);
  EXPECT_FALSE(fs::exists(folder.path() / "old.ani.2da"));
}

// Each is told in a box (answered by the "o") before the render mode is entered, and
// leaves the folder as it was; nothing is ever written through to a device.
TEST_F(Render, APlaceThatCannotHoldTheFileIsToldAndChangesNothing) {
  // The render adds ".2da" to these: a missing folder, a link to a device that is always full, a
  // folder in the file's place and a link to nothing.
  const char* const names[] = {"D:\\NOWHERE\\anim", "device", "folder", "nowhere"};
  for (const char* name : names) {
    korvant::Desktop& desk = Start("wait 500\nkey o\n");
    // All turns share one scratch folder, and making a link that already exists would throw.
    if (!fs::exists(folder.path() / "device.2da")) {
      fs::create_symlink("/dev/full", folder.path() / "device.2da");
      fs::create_symlink("gone.2da", folder.path() / "nowhere.2da");
      fs::create_directory(folder.path() / "folder.2da");
    }
    Add(10, 10, 9, animator::KindEnd);
    const auto before = korvant_test::FolderListing(folder.path());
    EXPECT_EQ(animator::RenderToFile(name, desk), animator::kRenderNoFile) << name;
    // The "o" comes only at 510 on the script's clock, so a call that showed no box would return
    // too early to pass.
    EXPECT_GE(platform::ThePc().host->Now(), 500u) << name;
    EXPECT_EQ(platform::ThePc().vga.Mode(), platform::VideoMode::Planar16) << name;
    EXPECT_EQ(platform::IOResult(), 0) << name;
    EXPECT_EQ(korvant_test::FolderListing(folder.path()), before) << name;
    animator::DeleteFrame(0, desk);
  }
  korvant::Desktop& desk = Start();
  // No key is scripted here, so an empty name must return without a box to answer.
  EXPECT_EQ(animator::RenderToFile("", desk), animator::kRenderDone);
}

// Two screens on a disk with room for one and a half: the old animation stays.
TEST_F(Render, AScreenThatCannotBeWrittenIsToldAndKeepsTheOldFile) {
  // The first image takes 64000 of the 100000 bytes; the second needs 64000 and finds 36000, so
  // the write fails midway, after a whole image has gone out.
  korvant::Desktop& desk = Start("wait 500\nkey o\n", 100000);
  folder.Write("full.2da", std::string(64000, '\x03'));
  Add(10, 10, 9, animator::KindEnd);
  ASSERT_TRUE(animator::NewFrame(desk));
  const std::size_t windows = korvant::windowState.stack.size();
  const auto before = korvant_test::FolderListing(folder.path());

  EXPECT_EQ(animator::RenderToFile("full", desk), animator::kRenderWriteFailed);

  EXPECT_EQ(korvant_test::FolderListing(folder.path()), before);
  EXPECT_EQ(korvant::windowState.stack.size(), windows);  // the message was answered
  EXPECT_EQ(platform::ThePc().vga.Mode(), platform::VideoMode::Planar16);
  EXPECT_EQ(platform::IOResult(), 0);
}

TEST_F(Render, ThePlayerLoopsTheImagesFromTheFirst) {
  korvant::Desktop& desk = Start();
  // The images show one pixel each, colours 1 to 3 at (10, 8), (20, 8) and (30, 8), so one shown
  // out of turn is noticed.
  for (std::uint8_t colour = 1; colour <= 3; ++colour) {
    if (colour > 1) {
      ASSERT_TRUE(animator::NewFrame(desk));
    }
    Add(20 * colour, 20, colour, animator::KindEnd);
  }
  ASSERT_EQ(animator::RenderToFile("loop", desk), animator::kRenderDone);
  const std::vector<Image> images = ImagesOf(folder.path() / "loop.2da");
  ASSERT_EQ(images.size(), 3u);

  ASSERT_TRUE(animator::OpenAnimation("loop.2da"));
  EXPECT_EQ(animator::render.imageCount, 3);
  animator::SetGraphMode(animator::screen.renderDriver, korvant::gr::kSvga320x200, desk);
  // Five steps over three images: after the last the player goes back to the first and carries on.
  for (std::size_t shown : {0u, 1u, 2u, 0u, 1u}) {
    animator::ShowNextImage();
    EXPECT_EQ(korvant_test::Screen(), images[shown]) << shown;
  }
  // OpenAnimation leaves the file open for ShowNextImage, so the test closes it itself.
  platform::CloseFile(animator::render.renderFile);
  animator::BackToEditorScreen(desk);
}

TEST_F(Render, AKeyOrAButtonStopsThePlayerAndTheKeyIsTaken) {
  // On DOS a function key is read as two codes, a zero and a scan code; F1 is here so that a code
  // left behind shows in KeyPressed.
  const std::string stops[] = {"key a", "key F1", "click 100 100"};
  for (const std::string& stop : stops) {
    korvant::Desktop& desk = Start("wait 490\n" + stop + "\n");
    folder.Write("two.2da", std::string(2 * 64000 + 5, '\x07'));
    animator::editor.framesDelay = 0;
    EXPECT_EQ(animator::PlayAnimationFile("two", desk), animator::kRenderDone) << stop;
    EXPECT_FALSE(platform::KeyPressed()) << stop;
    EXPECT_EQ(platform::ThePc().vga.Mode(), platform::VideoMode::Planar16) << stop;
    EXPECT_GE(platform::ThePc().host->Now(), 500u) << stop;
  }
}

// Closing the window while the animation plays: the player stops after its image and
// leaves the request for the editor, which then asks its exit question.
TEST_F(Render, TheHostsQuitRequestStopsThePlayerAndStaysPending) {
  korvant::Desktop& desk = Start();
  folder.Write("two.2da", std::string(2 * 64000 + 5, '\x07'));
  animator::editor.framesDelay = 100;
  platform::ThePc().quitRequested = true;
  const std::uint64_t before = platform::ThePc().host->Now();
  EXPECT_EQ(animator::PlayAnimationFile("two", desk), animator::kRenderDone);
  // Each image stays for 100, so two would take 200 or more.
  EXPECT_LT(platform::ThePc().host->Now() - before, 200u) << "one image, not a loop";
  EXPECT_TRUE(platform::QuitRequested());
  EXPECT_EQ(platform::ThePc().vga.Mode(), platform::VideoMode::Planar16);
}

TEST_F(Render, AFileWithoutAWholeImageShowsNothing) {
  korvant::Desktop& desk = Start();
  folder.Write("short.2da", std::string(63999, '\x0c'));
  const std::vector<std::uint8_t> before = korvant_test::Screen();
  const std::uint64_t start = platform::ThePc().host->Now();
  EXPECT_EQ(animator::PlayAnimationFile("short", desk), animator::kRenderDone);
  EXPECT_LT(platform::ThePc().host->Now() - start, animator::editor.framesDelay);
  EXPECT_EQ(korvant_test::Screen(), before);
  EXPECT_EQ(animator::PlayAnimationFile("missing", desk), animator::kRenderNoFile);
}

// The second Enter chooses the sound file when one is asked for and otherwise stops
// the player; the Esc then stops the player or is left waiting.
TEST_F(Render, RunAnimationAsksForASoundFileOnlyWithSoundOn) {
  for (const bool soundOn : {false, true}) {
    // The keys come at 500, 1000 and 1500 on the clock; the first Enter picks the animation in
    // both turns.
    korvant::Desktop& desk = Start("wait 490\nkey Enter\nwait 500\nkey Enter\nwait 500\nkey Esc\n");
    folder.Write("one.2da", std::string(64000, '\x05'));
    folder.Write("tune.rpd", "");
    korvant::settings.soundOn = soundOn;
    animator::screen.soundFileName.clear();
    const std::size_t windows = korvant::windowState.stack.size();
    animator::RunAnimationCommand(desk);
    EXPECT_EQ(animator::render.renderFileName, "D:\\one.2da") << soundOn;
    EXPECT_EQ(animator::screen.soundFileName, soundOn ? "D:\\tune.rpd" : "") << soundOn;
    EXPECT_EQ(korvant::windowState.stack.size(), windows) << soundOn;
    EXPECT_TRUE(korvant::settings.closeEnabled);
    // With sound off the command ends near 1000, before the Esc is due at 1500; the delay lets it
    // arrive before KeyPressed looks.
    platform::Delay(1000);
    EXPECT_EQ(platform::KeyPressed(), !soundOn)
        << "the Esc is left only when the player took an Enter";
    EXPECT_EQ(platform::ThePc().vga.Mode(), platform::VideoMode::Planar16);
    // Settings are global and would carry over into later tests.
    korvant::settings.soundOn = false;
  }
}

TEST_F(Render, TheRenderModeShowsTheChosenPaletteColours) {
  korvant::Desktop& desk = Start();
  for (std::uint8_t scheme : {1, 4, 8}) {
    korvant::settings.paletteScheme = scheme;
    desk.ApplyPalette();
    const auto editing = platform::ThePc().vga.ScreenColours();
    animator::SetGraphMode(animator::screen.renderDriver, korvant::gr::kSvga320x200, desk);
    // Comes after the mode change, and must bring the first 16 colours to what the editor showed.
    animator::ApplyRenderPalette(desk);
    const auto rendering = platform::ThePc().vga.ScreenColours();
    for (int colour = 0; colour < 16; ++colour) {
      EXPECT_EQ(rendering[colour], editing[colour])
          << "scheme " << int{scheme} << " colour " << colour;
    }
    animator::BackToEditorScreen(desk);
  }
}

TEST_F(Render, AHundredFramesOfAThousandPointsRenderQuickly) {
  korvant::Desktop& desk = Start();
  {
    // Lives only for this block, so the bulk adding is over before the render is timed.
    animator::BulkAdd bulk;
    for (int frame = 0; frame < 100; ++frame) {
      if (frame > 0) {
        ASSERT_TRUE(animator::NewFrame(desk));
      }
      for (int i = 0; i < 1000; ++i) {
        // The factors spread the points over the screen, and adding the frame number shifts each
        // frame by one pixel. Odd points start a line that the next even point ends.
        Add(static_cast<std::int16_t>((i * 37 + frame) % 640),
            static_cast<std::int16_t>((i * 53) % 480), static_cast<std::uint8_t>(i % 16),
            i % 2 ? animator::KindLine : animator::KindEnd);
      }
    }
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(animator::RenderToFile("big", desk), animator::kRenderDone);
  // About 40 ms in an optimised build; the limit only catches work gone quadratic, and
  // leaves room for the sanitizer build on a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(fs::file_size(folder.path() / "big.2da"), 100u * 64000u);
}

}  // namespace
