/*
 * Draws window frames from constant tables: the window's type and its titled flag pick a list of
 * parts, and each part gives its corners as offsets from the window's edges. DrawFrame walks the
 * list front to back, turns the offsets into screen coordinates and calls the matching panel
 * drawer, so later parts paint over earlier ones. Title bars take a path of their own, where the
 * look asked for decides colours and relief. Positions follow settings.frameWidth at the moment of
 * the call, not a value kept with the window.
 */
#include "toolkit/core/window_frames.h"

#include <span>

#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"

namespace korvant {
namespace {

// A coordinate of a frame piece: the window's near edge (x1 or y1) or far edge (x2
// or y2), plus a number of frame widths and of pixels.
struct Offset {
  bool far;
  // Offsets from a far edge are negative, to reach inwards from x2 or y2.
  int frames, pixels;
};

enum class Piece {
  DoublePanel,    // raised panel of the face colour, sunken edge inset by the frame width
  Panel,          // DrawPanel
  Edge,           // DrawEdge
  TitleBar,       // the title bar in the look asked for
  EmptyTitleBar,  // a title bar without a title, in the redrawn look
};

// Lies outside the usable widths, because 0 is itself a relief that kFlatBlue asks for.
constexpr int kBevel = -1;  // relief width: bevelWidth

// Which fields count depends on the piece: relief is read for Panel alone, and TitleBar ignores
// the offsets because DrawTitleBar works out its own rectangle.
struct FramePart {
  Piece piece;
  Offset left{}, top{}, right{}, bottom{};
  int colour = 0;
  bool sunken = false;
  int relief = kBevel;
};

constexpr Offset kNear{false, 0, 0}, kFar{true, 0, 0};
constexpr FramePart Whole(Piece piece, int colour, int relief = kBevel) {
  return {piece, kNear, kNear, kFar, kFar, colour, false, relief};
}
constexpr FramePart kDouble = Whole(Piece::DoublePanel, kPanelFace);
constexpr FramePart kTitle{Piece::TitleBar};
constexpr FramePart kFlatBlue = Whole(Piece::Panel, 1, 0);
constexpr FramePart kWideRaised = Whole(Piece::Panel, kPanelFace, 2);

// The client area under the title bar of types 1 and 3.
constexpr Offset kInLeft{false, 1, 1}, kInRight{true, -1, -1}, kInBottom{true, -1, -1};
// Starts at pixel 18 because the title bar of these types ends at pixel 17, so the two share no
// row.
constexpr FramePart kRaisedClient{Piece::Edge, kInLeft, {false, 1, 18}, kInRight, kInBottom};
constexpr FramePart kRaisedClientPanel{Piece::Panel, kInLeft,   {false, 1, 18},
                                       kInRight,     kInBottom, kPanelFace};
// The client area of types 2 and 4: a sunken panel against the frame.
constexpr FramePart Client(int colour) {
  // Pixel 17 is also the last row of the title bar, so this panel has to follow kTitle in the list
  // to put its top edge there.
  return {Piece::Panel, {false, 1, 0}, {false, 1, 17}, {true, -1, 0}, {true, -1, 0}, colour, true};
}
constexpr FramePart kSunkenClient56{Piece::Edge, kInLeft, {false, 2, 18}, kInRight, kInBottom,
                                    0,           true};
// Lies one pixel inside kSunkenClient56 on all four sides, which sets a raised edge directly
// against the sunken one.
constexpr FramePart kRaisedClient6{
    Piece::Edge, {false, 1, 2}, {false, 2, 19}, {true, -1, -2}, {true, -1, -2}};

constexpr FramePart kTitled0[] = {Whole(Piece::Panel, kPanelFace), kTitle};
constexpr FramePart kTitled1[] = {kDouble, kTitle, kRaisedClient};
constexpr FramePart kTitled2[] = {kDouble, kTitle, Client(63)};
constexpr FramePart kTitled3[] = {kFlatBlue, kRaisedClientPanel, kTitle};
constexpr FramePart kTitled4[] = {kDouble, kTitle, Client(0)};
constexpr FramePart kTitled5[] = {kWideRaised, kTitle, kSunkenClient56};
constexpr FramePart kTitled6[] = {kWideRaised, kTitle, kSunkenClient56, kRaisedClient6};
// Indexed by Window::type, so the order of the entries is the numbering of the looks.
constexpr std::span<const FramePart> kTitledFrames[] = {kTitled0, kTitled1, kTitled2, kTitled3,
                                                        kTitled4, kTitled5, kTitled6};

constexpr FramePart kPlain0[] = {Whole(Piece::Panel, kPanelFace)};
// The bar has the offsets that TitleBarRect gives a titled window of this type, so both kinds line
// up.
constexpr FramePart kPlain1[] = {kDouble,
                                 {Piece::EmptyTitleBar,
                                  {false, 1, 1},
                                  {false, 1, 1},
                                  {true, -1, -1},
                                  {false, 1, 17},
                                  kPanelFace},
                                 kRaisedClient};
constexpr FramePart kPlain2[] = {
    kFlatBlue,
    {Piece::Panel, {false, 1, 0}, {false, 1, 0}, {true, -1, 0}, {true, -1, 0}, 63, true}};
constexpr FramePart kPlain3[] = {
    kFlatBlue, {Piece::Panel, kInLeft, {false, 1, 2}, kInRight, kInBottom, kPanelFace}};
constexpr FramePart kPlain4[] = {kDouble};
constexpr FramePart kPlain5[] = {
    kWideRaised,
    {Piece::Panel, {false, 1, 1}, {false, 1, 0}, {true, -1, -1}, {false, 1, 18}, 10},
    kSunkenClient56};
// Type 6 without a title shares the double panel of type 4.
constexpr std::span<const FramePart> kPlainFrames[] = {kPlain0, kPlain1, kPlain2, kPlain3,
                                                       kPlain4, kPlain5, kPlain4};

// With a frame width of 4, {true, -1, -1} against a far edge of 200 gives 200 - 4 - 1 = 195.
int At(Offset offset, int nearEdge, int farEdge) {
  return (offset.far ? farEdge : nearEdge) + offset.frames * settings.frameWidth + offset.pixels;
}

// Decides the title bar's rectangle, the close box's place and the relief, so the three stay in
// step.
bool TitleSunken(const Window& window) {
  return window.type == 5 || window.type == 6;
}

// Draws with `relief` as the bevel width, restoring it after.
template <typename Draw>
void WithRelief(int relief, Draw draw) {
  const std::int16_t saved = toolkit.bevelWidth;
  // kBevel leaves the toolkit's current width in force.
  if (relief != kBevel) toolkit.bevelWidth = static_cast<std::int16_t>(relief);
  draw();
  toolkit.bevelWidth = saved;
}

struct TitleStyle {
  int fill, text;
  bool sunken;
  int relief;
};

// An active bar of type 3 gets fill 1, the colour of its flat frame, while type 5 gets
// desk.colours[2] with the normal bevel.
TitleStyle StyleOf(const Window& window, TitleLook look, const Desktop& desk) {
  const bool sunken = TitleSunken(window);
  switch (look) {
    case TitleLook::Active:
      return {window.type == 3 ? 1 : desk.colours[2], 63, sunken, sunken ? kBevel : 0};
    case TitleLook::Redrawn:
      return {kPanelFace, desk.colours[3], sunken, kBevel};
    case TitleLook::Covered:
      return {10, 1, sunken, kBevel};
    case TitleLook::Restored:
      return sunken ? TitleStyle{desk.colours[2], 63, true, kBevel}
                    : TitleStyle{desk.colours[2], 15, false, 0};
  }
  return {};
}

// Types past the tables look like titled type 0 and plain type 4.
std::span<const FramePart> FrameOf(const Window& w) {
  // The type is unsigned, so a negative setting stored in it becomes a large number and ends in
  // the fallback too.
  if (w.titled) return w.type < std::size(kTitledFrames) ? kTitledFrames[w.type] : kTitled0;
  return w.type < std::size(kPlainFrames) ? kPlainFrames[w.type] : kPlain4;
}

}  // namespace

// With a frame width of 4, a window of type 1 at (100, 50) with x2 = 300 gets (105, 55)-(295, 71);
// type 5 gets (105, 54)-(295, 72), one row more above and below.
Rect TitleBarRect(const Window& w) {
  const int f = settings.frameWidth;
  if (TitleSunken(w)) return {w.x1 + f + 1, w.y1 + f, w.x2 - f - 1, w.y1 + f + 18};
  return {w.x1 + f + 1, w.y1 + f + 1, w.x2 - f - 1, w.y1 + f + 17};
}

// A square 14 pixels from edge to edge at the left end of the title bar, one pixel inside it, or
// two when the bar is sunken.
Rect CloseBoxRect(const Window& w) {
  const int f = settings.frameWidth;
  if (TitleSunken(w)) return {w.x1 + f + 3, w.y1 + f + 2, w.x1 + f + 17, w.y1 + f + 16};
  return {w.x1 + f + 2, w.y1 + f + 2, w.x1 + f + 16, w.y1 + f + 16};
}

// The bar's rectangle includes the close box, so a caller that wants the box visible draws it
// afterwards.
void DrawTitleBar(const Window& window, TitleLook look, Desktop& desk) {
  const Rect r = TitleBarRect(window);
  const TitleStyle style = StyleOf(window, look, desk);
  WithRelief(style.relief, [&] {
    DrawTextPanel(r.x1, r.y1, r.x2, r.y2, window.title, style.fill, style.text, style.sunken, desk);
  });
}

// For a plain window the look has no effect, as no plain table holds a TitleBar part.
void DrawFrame(const Window& w, TitleLook look, Desktop& desk) {
  for (const FramePart& part : FrameOf(w)) {
    const int x1 = At(part.left, w.x1, w.x2), y1 = At(part.top, w.y1, w.y2);
    const int x2 = At(part.right, w.x1, w.x2), y2 = At(part.bottom, w.y1, w.y2);
    switch (part.piece) {
      case Piece::DoublePanel:
        DrawDoublePanel(x1, y1, x2, y2, settings.frameWidth, desk);
        break;
      case Piece::Panel:
        WithRelief(part.relief, [&] { DrawPanel(x1, y1, x2, y2, part.colour, part.sunken, desk); });
        break;
      case Piece::Edge:
        DrawEdge(x1, y1, x2, y2, part.sunken, desk);
        break;
      case Piece::TitleBar:
        DrawTitleBar(w, look, desk);
        break;
      case Piece::EmptyTitleBar:
        DrawTextPanel(x1, y1, x2, y2, "", part.colour, 0, false, desk);
        break;
    }
  }
}

}  // namespace korvant
