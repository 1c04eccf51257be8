/*
 * Checks the captions, lines, frames, bars and images that can be added to a window. Each
 * operation works on the window on top, so a typical test opens one, adds something, and then
 * looks both at the window's record and at the pixels drawn. With no window open, the operations
 * must raise the toolkit's error flag and leave the screen alone. The last tests move a window,
 * where the records have to take on the new coordinates and the picture has to be drawn again from
 * them. Rectangles passed to CountColour include both corners.
 */
#include "toolkit/core/decorations.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace {

using korvant::settings;
using korvant::toolkit;
using korvant_test::CountColour;
using korvant_test::PixelAt;
using korvant_test::Screen;
namespace gr = korvant::gr;

constexpr int kPanel = 14, kLight = 12, kDark = 11;

// Restart is separate from SetUp so that a test with a table of cases can begin each one on a
// fresh desktop, without windows or marks from the case before. A Window reference taken before
// Restart must not be used after it.
class DecorationsTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void Restart() { desk_ = &korvant_test::StartDesktop(); }
  // A plain window whose inside, around (100..250, 100..250), is panel colour.
  korvant::Window& OpenPlain() {
    korvant::OpenWindow(50, 50, 400, 300, "", false, *desk_);
    return *korvant::TopWindow();
  }
  korvant::Desktop* desk_ = nullptr;
};

// The five operations are wrapped in functions of one shape, so that the same check runs over each
// of them.
TEST_F(DecorationsTest, WithNoWindowOpenNothingIsAddedOrDrawn) {
  const std::pair<const char*, std::function<void(korvant::Desktop&)>> operations[] = {
      {"DrawCaption", [](auto& desk) { korvant::DrawCaption(100, 100, "~P~rocent", desk); }},
      {"AddLine3D", [](auto& desk) { korvant::AddLine3D(100, 100, 200, 100, 5, 2, false, desk); }},
      {"AddFrame", [](auto& desk) { korvant::AddFrame(100, 100, 200, 150, 5, 1, false, desk); }},
      {"AddBar", [](auto& desk) { korvant::AddBar(100, 100, 200, 150, 5, 1, desk); }},
      {"AddImage", [](auto& desk) { korvant::AddImage(100, 100, 200, 150, desk); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    Restart();
    ASSERT_EQ(korvant::TopWindow(), nullptr);
    // A patch of colour 9 lies under the area the operations aim at, so that drawing in another
    // colour, black included, would change the snapshot taken next.
    gr::SetFillStyle(gr::kSolidFill, 9);
    gr::Bar(90, 90, 210, 160);
    const std::vector<std::uint8_t> before = Screen();
    // The flag has to be clear at this point, or the expectation after the call would prove
    // nothing.
    ASSERT_FALSE(toolkit.toolkitError);
    operation(*desk_);
    EXPECT_TRUE(toolkit.toolkitError);
    EXPECT_EQ(korvant::TopWindow(), nullptr);
    EXPECT_TRUE(Screen() == before);
  }
}

TEST_F(DecorationsTest, ACaptionIsRecordedCutAndDrawnEnabled) {
  korvant::Window& window = OpenPlain();
  korvant::DrawCaption(100, 150, "~P~rocent", *desk_);
  korvant::DrawCaption(100, 200, std::string(300, 'a'), *desk_);
  ASSERT_EQ(window.captions.size(), 2u);
  EXPECT_EQ(window.captions[0].x, 100);
  EXPECT_EQ(window.captions[0].y, 150);
  EXPECT_EQ(window.captions[0].text, "~P~rocent");
  // A caption holds at most 255 characters: 300 go in and the first 255 are kept, without an
  // error.
  EXPECT_EQ(window.captions[1].text, std::string(255, 'a'));
  // TextWidth measures in the current style, so the caption's font is selected before the width of
  // "P" is taken. That width splits the drawn text into the hot letter and the black letters after
  // it.
  gr::SetTextStyle(settings.captionFont, gr::kHorizDir, 0);
  const int p = gr::TextWidth("P");
  EXPECT_GT(CountColour(100, 140, 100 + p - 1, 160, settings.hotLetterColour), 0);
  EXPECT_GT(CountColour(100 + p, 140, 160, 160, 0), 0);
  // The disabled colour must be absent, which tells this caption from one drawn as unavailable.
  EXPECT_EQ(CountColour(90, 140, 200, 160, settings.disabledColour), 0);
  EXPECT_FALSE(toolkit.toolkitError);
  EXPECT_TRUE(platform::ThePc().mouse.CursorVisible());
}

TEST_F(DecorationsTest, LinesAndBarsAreRecordedAndDrawn) {
  korvant::Window& window = OpenPlain();
  korvant::AddBar(100, 100, 140, 120, 9, gr::kSolidFill, *desk_);
  korvant::AddLine3D(200, 100, 200, 200, 5, 2, true, *desk_);
  ASSERT_EQ(window.bars.size(), 1u);
  const korvant::Bar& bar = window.bars[0];
  EXPECT_EQ(std::vector<int>({bar.x1, bar.y1, bar.x2, bar.y2, bar.colour, bar.pattern}),
            std::vector<int>({100, 100, 140, 120, 9, gr::kSolidFill}));
  // The bar fills both of its corners: 100 to 140 is 41 columns and 100 to 120 is 21 rows. The
  // pixel at x = 99 shows that it does not spill over.
  EXPECT_EQ(CountColour(100, 100, 140, 120, 9), 41 * 21);
  EXPECT_EQ(PixelAt(99, 110), kPanel);
  ASSERT_EQ(window.lines.size(), 1u);
  const korvant::Line& line = window.lines[0];
  EXPECT_EQ(std::vector<int>({line.x1, line.y1, line.x2, line.y2, line.colour, line.kind}),
            std::vector<int>({200, 100, 200, 200, 5, 2}));
  EXPECT_TRUE(line.sunken);
  // A line of kind 2 is three pixels thick: the given colour in the middle with a relief edge on
  // each side. Sunken puts the dark edge on the right of a vertical line and the light one on the
  // left.
  EXPECT_EQ(PixelAt(200, 150), 5);
  EXPECT_EQ(PixelAt(201, 150), kDark);
  EXPECT_EQ(PixelAt(199, 150), kLight);
}

TEST_F(DecorationsTest, AFrameIsFourLinesOfItsKind) {
  struct Case {
    int kind;
    bool sunken;
    // Line kind and colours of the top, right, bottom and left sides.
    int lineKind;
    std::array<int, 4> colours;
    // The corners: top left, top right, bottom right, bottom left.
    std::array<int, 4> corners;
  };
  // The frame's kind is not always the line's kind: frame kinds 1 and 3 both use lines of kind 1,
  // and they differ in where the colour comes from. Kind 1 takes light and dark by side, and
  // sunken swaps the two; kind 3 uses the colour given.
  const Case cases[] = {
      // Kind 1 is a one-pixel relief frame whatever the colour.
      {1, false, 1, {kLight, kDark, kDark, kLight}, {kLight, kDark, kDark, kLight}},
      {1, true, 1, {kDark, kLight, kLight, kDark}, {kDark, kLight, kLight, kDark}},
      {3, false, 1, {5, 5, 5, 5}, {5, 5, 5, 5}},
      {2, false, 2, {5, 5, 5, 5}, {5, 5, 5, 5}},
  };
  constexpr int x1 = 100, y1 = 100, x2 = 200, y2 = 160, mx = 150, my = 130;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " sunken " << c.sunken);
    Restart();
    korvant::Window& window = OpenPlain();
    korvant::AddFrame(x1, y1, x2, y2, 5, c.kind, c.sunken, *desk_);
    // The sides run clockwise from the top left, each starting where the last one ended. A corner
    // shared by two sides shows the one drawn later: the raised frame's bottom left is light
    // because the left side comes after the dark bottom.
    const std::array<std::array<int, 4>, 4> ends = {
        {{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}}};
    ASSERT_EQ(window.lines.size(), 4u);
    for (std::size_t side = 0; side < 4; ++side) {
      const korvant::Line& line = window.lines[side];
      EXPECT_EQ((std::array<int, 4>{line.x1, line.y1, line.x2, line.y2}), ends[side]) << side;
      EXPECT_EQ(line.kind, c.lineKind) << side;
      EXPECT_EQ(line.colour, c.colours[side]) << side;
    }
    EXPECT_EQ(
        (std::array<int, 4>{PixelAt(mx, y1), PixelAt(x2, my), PixelAt(mx, y2), PixelAt(x1, my)}),
        c.colours);
    EXPECT_EQ(
        (std::array<int, 4>{PixelAt(x1, y1), PixelAt(x2, y1), PixelAt(x2, y2), PixelAt(x1, y2)}),
        c.corners);
    if (c.kind == 1) {
      EXPECT_EQ(CountColour(x1 - 1, y1 - 1, x2 + 1, y2 + 1, 5), 0);
    }
    // Lines of kind 1 leave the pixels beside them in the panel colour, while kind 2 adds a light
    // edge below the top side and a dark one above it.
    if (c.lineKind == 1) {
      EXPECT_EQ(PixelAt(mx, y1 + 1), kPanel);
      EXPECT_EQ(PixelAt(x1 - 1, my), kPanel);
    } else {
      EXPECT_EQ(PixelAt(mx, y1 + 1), kLight);
      EXPECT_EQ(PixelAt(mx, y1 - 1), kDark);
    }
  }
}

TEST_F(DecorationsTest, AFrameOfAnotherKindAddsNothing) {
  // Both values lie just outside the range 1 to 3. Such a kind is ignored quietly: nothing is
  // recorded or drawn, and the error flag stays clear.
  for (const int kind : {0, 4}) {
    Restart();
    korvant::Window& window = OpenPlain();
    const std::vector<std::uint8_t> before = Screen();
    korvant::AddFrame(100, 100, 200, 160, 5, kind, false, *desk_);
    EXPECT_TRUE(window.lines.empty()) << kind;
    EXPECT_TRUE(Screen() == before) << kind;
    EXPECT_FALSE(toolkit.toolkitError);
  }
}

TEST_F(DecorationsTest, AnImageHoldsACopyOfTheScreenRectangle) {
  korvant::Window& window = OpenPlain();
  gr::SetFillStyle(gr::kSolidFill, 9);
  gr::Bar(100, 100, 120, 110);
  // One odd pixel at offset (3, 5) makes the picture asymmetric, so a copy that is shifted or
  // mirrored would show.
  gr::PutPixel(103, 105, 5);
  korvant::AddImage(100, 100, 120, 110, *desk_);
  ASSERT_EQ(window.images.size(), 1u);
  const korvant::StoredImage& image = window.images[0];
  EXPECT_EQ(image.x, 100);
  EXPECT_EQ(image.y, 100);
  EXPECT_EQ(image.size, gr::ImageSize(100, 100, 120, 110));
  // PutImage gets a bare pointer without a length, so the test stops here if the buffer is not as
  // long as the image says.
  ASSERT_EQ(image.picture.size(), image.size);
  // Paint the place over, then put the copy back: the old pixels return.
  gr::Bar(100, 100, 120, 110);
  gr::PutImage(200, 200, image.picture.data(), gr::kCopyPut);
  EXPECT_EQ(PixelAt(203, 205), 5);
  // All of the 21 x 11 pixels are colour 9 except the marked one, which gives 230.
  EXPECT_EQ(CountColour(200, 200, 220, 210, 9), 21 * 11 - 1);
  EXPECT_TRUE(platform::ThePc().mouse.CursorVisible());
}

// The window is moved by (200, 150); its old place is given back to the desktop.
constexpr int kDx = 200, kDy = 150;

TEST_F(DecorationsTest, ACaptionMovesWithItsWindowAndKeepsItsHotLetter) {
  korvant::OpenWindow(100, 100, 300, 200, "Moving", true, *desk_);
  korvant::DrawCaption(120, 160, "~P~rocent", *desk_);
  // MoveWindow takes the new top left corner, not a distance, so the offsets are added to the
  // window's old place.
  korvant::MoveWindow(100 + kDx, 100 + kDy, *desk_);
  const korvant::Caption& caption = korvant::TopWindow()->captions.at(0);
  EXPECT_EQ(caption.x, 120 + kDx);
  EXPECT_EQ(caption.y, 160 + kDy);
  gr::SetTextStyle(settings.captionFont, gr::kHorizDir, 0);
  const int p = gr::TextWidth("P");
  EXPECT_GT(CountColour(caption.x, caption.y - 8, caption.x + p - 1, caption.y + 8,
                        settings.hotLetterColour),
            0);
  EXPECT_GT(CountColour(caption.x + p, caption.y - 8, caption.x + 60, caption.y + 8, 0), 0);
  // No hot letter may stay behind where the caption used to be.
  EXPECT_EQ(CountColour(120, 150, 180, 170, settings.hotLetterColour), 0);
}

TEST_F(DecorationsTest, AnImageMovesWithItsWindowAndShowsItsOwnPixels) {
  // What lies on the desktop where the image will land.
  gr::SetFillStyle(gr::kSolidFill, 3);
  gr::Bar(150 + kDx, 140 + kDy, 170 + kDx, 160 + kDy);
  korvant::OpenWindow(100, 100, 300, 200, "Moving", true, *desk_);
  gr::SetFillStyle(gr::kSolidFill, 9);
  gr::Bar(150, 140, 170, 160);
  gr::PutPixel(160, 150, 5);
  korvant::AddImage(150, 140, 170, 160, *desk_);
  korvant::MoveWindow(100 + kDx, 100 + kDy, *desk_);
  const korvant::StoredImage& image = korvant::TopWindow()->images.at(0);
  EXPECT_EQ(image.x, 150 + kDx);
  EXPECT_EQ(image.y, 140 + kDy);
  // The marked pixel was at (160, 150) and must arrive at (360, 300), along with the other 440
  // pixels in colour 9.
  EXPECT_EQ(PixelAt(160 + kDx, 150 + kDy), 5);
  EXPECT_EQ(CountColour(150 + kDx, 140 + kDy, 170 + kDx, 160 + kDy, 9), 21 * 21 - 1);
  EXPECT_EQ(CountColour(150, 140, 170, 160, 9), 0);
}

}  // namespace
