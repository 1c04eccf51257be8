/*
 * Draws through the graph library on an emulated PC and judges the result by the bytes of its
 * video memory, one byte per pixel, row after row. The tests of the Graphics fixture start with
 * graphics already running in 640x480. The GraphicsStartUp tests start with a bare machine and go
 * through the start themselves: install a driver name for a number, register the driver's image,
 * enter a mode, read the result. The machine, the current colour, the fill style and the pending
 * error are shared state behind free functions, so the order of calls within a test matters.
 */
#include "platform/graphics/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/graphics/linked_images.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/test_pc.h"

namespace {

using korvant_test::PixelAt;

// SetUp runs before each test, so no test sees another's pixels or colours. Many expectations of 0
// below rest on that black screen.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override { korvant_test::StartGraphics(); }

  // Returns a copy, because Pixels() gives access to the live memory. A view kept as "before"
  // would change with the next drawing and the later comparisons would always hold.
  static std::vector<std::uint8_t> Screen() {
    const auto pixels = platform::ThePc().vga.Pixels();
    return {pixels.begin(), pixels.end()};
  }
  static int CountColour(int colour) {
    int n = 0;
    // The comparison is made as int and adds 0 or 1, so a colour above 255 would count nothing.
    for (const std::uint8_t p : platform::ThePc().vga.Pixels()) n += p == colour;
    return n;
  }
};

TEST_F(Graphics, StartsInThe640x480ModeWithWhiteAsTheColour) {
  EXPECT_TRUE(graph::GraphicsActive());
  // The last column and row, not the width and height: 640 - 1 and 480 - 1.
  EXPECT_EQ(graph::GetMaxX(), 639);
  EXPECT_EQ(graph::GetMaxY(), 479);
  EXPECT_EQ(graph::GetMaxColor(), 15);
  EXPECT_EQ(graph::GetColor(), 15);
}

TEST_F(Graphics, LinesIncludeBothEndsAndClipAtTheScreenEdges) {
  struct Case {
    int x1, y1, x2, y2;
    int pixels;
  };
  // A straight line covers the longer of its two distances plus one: 10 to 20 gives 11 pixels. A
  // clipped one keeps what is on the screen: -5 to 4 leaves columns 0 to 4, which is 5, and 635 to
  // 645 leaves 635 to 639, also 5.
  const Case cases[] = {
      {10, 10, 20, 10, 11},     // horizontal, both ends
      {5, 5, 5, 5, 1},          // a point
      {30, 40, 30, 30, 11},     // upwards
      {0, 0, 9, 9, 10},         // diagonal
      {-5, 0, 4, 0, 5},         // clipped at x = 0
      {635, 479, 645, 479, 5},  // clipped at 639, on the bottom row
      {0, 475, 0, 490, 5},      // clipped at 479
      {700, 10, 800, 10, 0},    // wholly off the screen
  };
  for (const Case& c : cases) {
    // Without clearing, the count would include the lines of the earlier cases.
    graph::ClearDevice();
    graph::SetColor(3);
    graph::Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(CountColour(3), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
  graph::ClearDevice();
  graph::SetColor(15);
  graph::Line(639, 0, 639, 479);
  EXPECT_EQ(PixelAt(639, 0), 15);
  EXPECT_EQ(PixelAt(639, 479), 15);
}

// The largest colour of this mode is 15, so 63 cannot be stored as it is. The line from a point to
// itself sets the one pixel examined.
TEST_F(Graphics, ColourSixtyThreeDrawsAsWhite) {
  graph::SetColor(63);
  graph::Line(1, 1, 1, 1);
  EXPECT_EQ(PixelAt(1, 1), 15);
}

TEST_F(Graphics, XorTwiceLeavesTheScreenAsItWas) {
  // The bar goes in before the write mode changes, so the XOR drawing crosses both black and
  // coloured pixels.
  graph::SetFillStyle(graph::kSolidFill, 5);
  graph::Bar(50, 50, 300, 200);
  const auto before = Screen();
  graph::SetWriteMode(graph::kXorPut);
  graph::SetColor(15);
  graph::Rectangle(40, 60, 350, 150);
  graph::Line(0, 0, 639, 479);
  EXPECT_NE(Screen(), before);
  // The corner lies left of the bar, on black, so one XOR gives 0 ^ 15 = 15. If both sides that
  // meet there drew it, the second would turn it back to 0.
  EXPECT_EQ(PixelAt(40, 60), 15) << "corners are drawn once, not cancelled";
  // This point is on the top side and inside the bar: 5 ^ 15 = 10.
  EXPECT_EQ(PixelAt(100, 60), 5 ^ 15);
  // XOR with the same value undoes itself, and the order does not matter, so the pixels where the
  // rectangle and the diagonal cross come back as well.
  graph::Rectangle(40, 60, 350, 150);
  graph::Line(0, 0, 639, 479);
  EXPECT_EQ(Screen(), before);
}

TEST_F(Graphics, DottedLinesUseTheUserPattern) {
  // 0xAAAA is 1010... in bits, beginning with a set top bit. Even columns must be drawn, so the
  // pattern is used from its top bit: begun at the low bit, which is clear, it would give the odd
  // columns.
  graph::SetLineStyle(graph::kUserBitLn, 0xAAAA, graph::kNormWidth);
  graph::Line(0, 0, 9, 0);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(PixelAt(x, 0), x % 2 == 0 ? 15 : 0) << x;
}

TEST_F(Graphics, BarFillsBothCornersWithoutAnOutline) {
  // Colour 4 is set only so that an outline, if one were drawn, could be told from the fill.
  graph::SetColor(4);
  graph::SetFillStyle(graph::kSolidFill, 2);
  graph::Bar(20, 30, 10, 40);  // corners in either order
  // Columns 10 to 20 and rows 30 to 40, both ends included, are 11 each, so 121 pixels.
  EXPECT_EQ(CountColour(2), 11 * 11);
  EXPECT_EQ(CountColour(4), 0);
  EXPECT_EQ(PixelAt(10, 30), 2);
  EXPECT_EQ(PixelAt(20, 40), 2);
  EXPECT_EQ(PixelAt(21, 40), 0);
  graph::Bar(-10, -10, 1000, 1000);
  EXPECT_EQ(CountColour(2), 640 * 480);
}

TEST_F(Graphics, FilledEllipseIsFilledAndOutlinedInTheCurrentColour) {
  graph::SetColor(1);
  graph::SetFillStyle(graph::kSolidFill, 6);
  graph::FillEllipse(100, 100, 30, 20);
  EXPECT_EQ(PixelAt(100, 100), 6);
  // The outline passes through the centre plus or minus each radius: 100 + 30 = 130 is on it and
  // 131 is already outside.
  EXPECT_EQ(PixelAt(130, 100), 1);
  EXPECT_EQ(PixelAt(70, 100), 1);
  EXPECT_EQ(PixelAt(100, 80), 1);
  EXPECT_EQ(PixelAt(100, 120), 1);
  EXPECT_EQ(PixelAt(131, 100), 0);
  EXPECT_EQ(PixelAt(100, 121), 0);
  // Inside the bounding box but not the ellipse: (29/30)² + (10/20)² is about 1.18, more than 1.
  EXPECT_EQ(PixelAt(129, 110), 0) << "outside the curve";
  // The outline is closed: a flood fill from outside does not get in.
  graph::SetFillStyle(graph::kSolidFill, 9);
  // The border is the outline's colour 1. One gap in the outline would let the fill in and turn
  // the centre from 6 to 9.
  graph::FloodFill(0, 0, 1);
  EXPECT_EQ(PixelAt(100, 100), 6);
}

TEST_F(Graphics, PolygonFillAndOutlineCoverTheShape) {
  // The last point repeats the first, so the outline drawn from point to point is closed.
  const graph::PointType diamond[] = {{50, 10}, {90, 50}, {50, 90}, {10, 50}, {50, 10}};
  graph::SetColor(7);
  graph::SetFillStyle(graph::kSolidFill, 3);
  graph::FillPoly(diamond);
  EXPECT_EQ(PixelAt(50, 50), 3);
  for (const auto& p : diamond) EXPECT_EQ(PixelAt(p.x, p.y), 7);
  // The side from (50,10) to (90,50) runs at 45 degrees, so its middle (70,30) is exactly on it.
  // (80,20) is 30 + 30 = 60 from the centre along the axes, beyond the 40 that the diamond
  // reaches.
  EXPECT_EQ(PixelAt(70, 30), 7) << "on an edge";
  EXPECT_EQ(PixelAt(80, 20), 0);
  // Clearing leaves the drawing colour at 7, which the outline below needs. The centre then stays
  // 0, since DrawPoly does not fill.
  graph::ClearDevice();
  graph::DrawPoly(diamond);
  EXPECT_EQ(PixelAt(50, 50), 0);
  EXPECT_EQ(PixelAt(70, 30), 7);
}

TEST_F(Graphics, FloodFillStopsAtTheBorderColour) {
  graph::SetColor(4);
  graph::Rectangle(100, 100, 200, 150);
  graph::SetFillStyle(graph::kSolidFill, 4);
  graph::Bar(150, 120, 160, 130);  // border colour inside: an island left alone
  graph::SetColor(2);
  graph::Line(101, 125, 140, 125);  // another colour inside is filled over
  graph::SetFillStyle(graph::kSolidFill, 9);
  graph::FloodFill(120, 110, 4);
  // The innermost corners show that the fill reaches right up to the border, while (99,100) and
  // (201,125) show that it stays within it.
  EXPECT_EQ(PixelAt(101, 101), 9);
  EXPECT_EQ(PixelAt(199, 149), 9);
  EXPECT_EQ(PixelAt(120, 125), 9);
  EXPECT_EQ(PixelAt(155, 125), 4);
  EXPECT_EQ(PixelAt(100, 100), 4);
  EXPECT_EQ(PixelAt(99, 100), 0);
  EXPECT_EQ(PixelAt(201, 125), 0);
}

TEST_F(Graphics, FloodFillOnTheBorderColourFillsNothing) {
  graph::SetColor(4);
  graph::Rectangle(10, 10, 20, 20);
  const auto before = Screen();
  graph::SetFillStyle(graph::kSolidFill, 9);
  // The start point is on the rectangle's left side, so it has the border colour itself.
  graph::FloodFill(10, 15, 4);
  EXPECT_EQ(Screen(), before);
}

TEST_F(Graphics, FloodFillWithTheFillColourAlreadyInsideEnds) {
  graph::SetFillStyle(graph::kSolidFill, 9);
  graph::Bar(0, 0, 639, 479);
  // Filling changes no pixel here, so a fill that looked only for pixels other than the border
  // would find the same ones again and never end.
  graph::FloodFill(320, 240, 4);  // every pixel already has the fill colour
  EXPECT_EQ(CountColour(9), 640 * 480);
}

// On screens of random walls, every fill reaches exactly the pixels a plain search
// through the 4-connected pixels that are not the border colour reaches: walls at
// the screen's edges and word boundaries, fill colours already inside, and the fill
// in the border colour itself.
TEST_F(Graphics, FloodFillReachesWhatAPlainSearchReaches) {
  // In two cases the fill equals the border, 4 with 4 and 7 with 7. In the case with fill 0, many
  // open pixels already have the fill colour.
  const struct {
    int density;  // walls among 100 pixels
    int fill, border;
  } cases[] = {{30, 9, 4}, {45, 4, 4}, {40, 2, 4}, {10, 0, 15}, {55, 7, 7}, {20, 4, 9}};
  std::uint32_t seed = 7;
  for (const auto& c : cases) {
    std::vector<std::uint8_t> screen(640 * 480);
    for (std::uint8_t& p : screen) {
      // A fixed generator, so every run sees the same screens, while the seed carried on between
      // cases makes them differ. The unsigned product wraps at 32 bits by definition. The low 8
      // bits are dropped because they repeat after short periods.
      seed = seed * 1103515245u + 12345u;
      const std::uint32_t r = (seed >> 8) % 100;
      // Open pixels get 0, 5 or 10, none of which is a border colour in the cases. The first r is
      // 77: not below 30, and 77 % 3 * 5 = 10, so the first pixel is open with colour 10.
      p = static_cast<std::uint8_t>(static_cast<int>(r) < c.density ? c.border : r % 3 * 5 % 16);
    }
    const int seedX = 320, seedY = 240;
    // Random walls could cover the start point. Colour 1 is no case's border, so the fill always
    // has somewhere to begin.
    screen[seedY * 640 + seedX] = 1;
    std::copy(screen.begin(), screen.end(), platform::ThePc().vga.Pixels().begin());

    std::vector<std::uint8_t> expected = screen;
    std::vector<bool> seen(screen.size());
    std::vector<int> todo{seedY * 640 + seedX};
    seen[todo[0]] = true;
    // The stack is explicit rather than recursion, since an area can have up to 307,200 pixels.
    // Pixels are marked when pushed, so none is stacked twice.
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      expected[at] = static_cast<std::uint8_t>(c.fill);
      const int x = at % 640, y = at / 640;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        // The test is on x and y, not on the index: to the right of column 639, at + 1 is a valid
        // index but belongs to column 0 of the next row.
        if (x + dx < 0 || x + dx >= 640 || y + dy < 0 || y + dy >= 480) continue;
        const int next = at + dy * 640 + dx;
        if (seen[next] || screen[next] == c.border) continue;
        seen[next] = true;
        todo.push_back(next);
      }
    }
    graph::SetFillStyle(graph::kSolidFill, c.fill);
    graph::FloodFill(seedX, seedY, c.border);
    EXPECT_EQ(Screen(), expected) << "walls " << c.density << "%, fill " << c.fill << " border "
                                  << c.border;
  }
}

TEST_F(Graphics, GetAndPutImageRestoreExactly) {
  for (int y = 0; y < 480; y += 7) {
    graph::SetColor(y % 16);
    graph::Line(0, y, 639, (y * 3) % 480);
  }
  const auto before = Screen();
  std::vector<std::uint8_t> image(graph::ImageSize(0, 0, 639, 479));
  graph::GetImage(0, 0, 639, 479, image.data());
  graph::ClearDevice();
  graph::PutImage(0, 0, image.data(), graph::kCopyPut);
  EXPECT_EQ(Screen(), before);

  // A part of the screen, moved and put back.
  std::vector<std::uint8_t> part(graph::ImageSize(600, 470, 639, 479));
  graph::GetImage(600, 470, 639, 479, part.data());
  // The part is 40 by 10, so only its first 20 columns and 5 rows fit here. They fall inside the
  // part's original rectangle, so the next put repairs them.
  graph::PutImage(620, 475, part.data(), graph::kCopyPut);  // clipped at the corner
  graph::PutImage(600, 470, part.data(), graph::kCopyPut);
  EXPECT_EQ(Screen(), before);
  // The screen already holds the same pixels, and any value XORed with itself is 0.
  graph::PutImage(600, 470, part.data(), graph::kXorPut);
  EXPECT_EQ(PixelAt(610, 475), 0);
}

// Rectangles whole, of whole rows, and partly or wholly off the screen: each image
// pixel is the screen's, or 0 off it; put back, the on-screen part lands where it was.
TEST_F(Graphics, ImagesHoldTheScreensPixelsAndZeroOffIt) {
  for (int i = 0; i < 480; ++i) graph::PutPixel(i * 7 % 640, i, i % 15 + 1);
  for (int y = 0; y < 480; y += 5) {
    graph::SetColor(y % 16);
    graph::Line(0, y, 639, (y * 3) % 480);
  }
  const auto before = Screen();
  struct Case {
    int x1, y1, x2, y2;
  };
  // The last case gives its corners in reverse: left is 100, top 250, and the image is 101 by 51.
  const Case cases[] = {{0, 0, 639, 479},   {0, 100, 639, 130},   {0, -20, 639, 10},
                        {0, 470, 639, 500}, {-1, 50, 638, 60},    {1, 50, 640, 60},
                        {-30, -30, 20, 20}, {630, 200, 700, 210}, {700, 0, 720, 10},
                        {0, -50, 639, -1},  {200, 300, 100, 250}};
  for (const Case& c : cases) {
    // 0xAB is 171, which no pixel of a 16-colour screen holds, so a byte that GetImage leaves
    // unwritten is noticed.
    std::vector<std::uint8_t> image(graph::ImageSize(c.x1, c.y1, c.x2, c.y2), 0xAB);
    graph::GetImage(c.x1, c.y1, c.x2, c.y2, image.data());
    const int left = std::min(c.x1, c.x2), top = std::min(c.y1, c.y2);
    const int w = std::abs(c.x2 - c.x1) + 1, h = std::abs(c.y2 - c.y1) + 1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Pixels begin at byte 4 of the image and follow one byte each, in rows of w without
        // padding.
        ASSERT_EQ(image[4 + static_cast<std::size_t>(y) * w + x],
                  graph::GetPixel(left + x, top + y))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " at " << x << "," << y;
      }
    }
    graph::ClearDevice();
    graph::PutImage(left, top, image.data(), graph::kCopyPut);
    // Only the on-screen part can be compared. For a rectangle wholly off the screen, such as rows
    // -50 to -1, the range is empty.
    for (int y = std::max(top, 0); y < std::min(top + h, 480); ++y) {
      for (int x = std::max(left, 0); x < std::min(left + w, 640); ++x) {
        ASSERT_EQ(PixelAt(x, y), before[static_cast<std::size_t>(y) * 640 + x])
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " put back at " << x << ","
            << y;
      }
    }
    platform::Vga& vga = platform::ThePc().vga;
    // The screen was cleared and got only one rectangle back, so the next case needs the whole
    // picture restored.
    std::ranges::copy(before, vga.Pixels().begin());
  }
}

TEST_F(Graphics, DrawingBeforeGraphicsStartsReportsAnError) {
  graph::CloseGraph();
  EXPECT_EQ(platform::ThePc().vga.Mode(), platform::VideoMode::Text);
  graph::Line(0, 0, 10, 10);
  EXPECT_EQ(graph::GraphResult(), graph::grNoInitGraph);
  // This reading also clears the way for the next check: the error seen after PutPixel can come
  // only from PutPixel.
  EXPECT_EQ(graph::GraphResult(), graph::grOk) << "reading the result resets it";
  const std::vector<std::uint8_t> text(platform::ThePc().vga.Pixels().begin(),
                                       platform::ThePc().vga.Pixels().end());
  graph::PutPixel(5, 5, 15);
  EXPECT_EQ(graph::GraphResult(), graph::grNoInitGraph);
  EXPECT_TRUE(std::ranges::equal(platform::ThePc().vga.Pixels(), text)) << "nothing drawn";
}

// A pixel put after the machine it was drawn on has stopped and another has started
// reaches no screen, neither the old one's freed pixels nor the new one's text.
TEST_F(Graphics, APixelAfterTheMachineRestartsReachesNoScreen) {
  graph::PutPixel(5, 5, 15);
  // Shows that the library was really drawing on the first machine before it is replaced.
  EXPECT_EQ(graph::GetPixel(5, 5), 15);
  platform::StartHeadlessPc(platform::PcConfig{});  // the library is not told
  const std::vector<std::uint8_t> text(platform::ThePc().vga.Pixels().begin(),
                                       platform::ThePc().vga.Pixels().end());
  graph::PutPixel(5, 5, 15);
  EXPECT_EQ(graph::GraphResult(), graph::grNoInitGraph);
  EXPECT_TRUE(std::ranges::equal(platform::ThePc().vga.Pixels(), text));
}

TEST(GraphicsStartUp, DriversMustBeRegisteredBeforeTheirModeIsEntered) {
  korvant_test::StartTestPc();
  // Installing only gives a name a number. Entering a mode also needs the driver's image, which is
  // why the first InitGraph fails.
  int driver = graph::InstallUserDriver("egavga");
  EXPECT_EQ(graph::InstallUserDriver("EGAVGA"), driver) << "names match in any case";
  int mode = graph::kVgaHiMode;
  graph::InitGraph(driver, mode, "");
  EXPECT_EQ(graph::GraphResult(), graph::grFileNotFound);
  EXPECT_FALSE(graph::GraphicsActive());
  EXPECT_EQ(driver, graph::grFileNotFound) << "a failed start leaves its error in the driver";

  // The failed start overwrote the variable with the error, so the number must be fetched again
  // before it is used.
  driver = graph::InstallUserDriver("egavga");
  // A copy is damaged, which leaves the constant whole for the registration that must succeed
  // below.
  graph::LinkedImage broken = graph::kEgaVgaDriverImage;
  broken.signature = 0;
  EXPECT_LT(graph::RegisterDriver(broken), 0);
  EXPECT_LT(graph::RegisterDriver(graph::kSmallFontImage), 0) << "a font is no driver";
  EXPECT_GE(graph::RegisterDriver(graph::kEgaVgaDriverImage), 0);
  mode = 5;
  // The driver is registered now, so what is refused is the mode number.
  graph::InitGraph(driver, mode, "");
  EXPECT_EQ(graph::GraphResult(), graph::grInvalidMode);

  // The 256-colour driver, then back to the built-in VGA driver.
  int svga = graph::InstallUserDriver("SVGA256");
  graph::RegisterDriver(graph::kSvga256DriverImage);
  mode = graph::kSvga320x200;
  graph::InitGraph(svga, mode, "");
  ASSERT_EQ(graph::GraphResult(), graph::grOk);
  EXPECT_EQ(graph::GetMaxX(), 319);
  EXPECT_EQ(graph::GetMaxY(), 199);
  EXPECT_EQ(graph::GetMaxColor(), 255);
  // 320 * 200 = 64000, one byte per pixel in this mode too.
  EXPECT_EQ(platform::ThePc().vga.Pixels().size(), 64000u);
  graph::CloseGraph();
  int vga = graph::kVgaDriver;
  mode = graph::kVgaHiMode;
  graph::InitGraph(vga, mode, "");
  EXPECT_EQ(graph::GraphResult(), graph::grOk);
  EXPECT_EQ(graph::GetMaxX(), 639);
}

TEST(GraphicsStartUp, UserFontsAreNumberedFromElevenAndNeedTheirImage) {
  korvant_test::StartTestPc();
  EXPECT_EQ(graph::RegisterFont(graph::kSmallFontImage), graph::kSmallFont);
  // Unlike the small font, this image is refused until InstallUserFont has given its name a
  // number. Registering it then returns that same number.
  EXPECT_LT(graph::RegisterFont(graph::kUserFontImage), 0) << "not installed yet";
  const int font = graph::InstallUserFont("os2f8x5");
  EXPECT_EQ(font, 11);
  EXPECT_EQ(graph::RegisterFont(graph::kUserFontImage), font);
  EXPECT_FALSE(graph::GraphErrorMsg(graph::grInvalidFont).empty());
}

}  // namespace
