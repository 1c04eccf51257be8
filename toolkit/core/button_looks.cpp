// The eleven looks of a push button. Each look is a surround (outline or relief edge)
// and a body: a relief face with the caption, the gradient bar, the menu-bar entry or
// the graded frame.
#include <array>

#include "toolkit/core/buttons.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"
#include "toolkit/graphics/graphics.h"

namespace korvant {

namespace {

struct Rect {
  int x1, y1, x2, y2;
  Rect Inset(int d) const { return {x1 + d, y1 + d, x2 - d, y2 - d}; }
};

// What one DrawButton call draws.
struct Drawing {
  Rect r;
  std::string_view caption;
  bool pressed, enabled;
  Desktop& desk;
};

enum class Surround : std::uint8_t { None, CutRect, Rect, SunkenEdge, RaisedEdge };
enum class Body : std::uint8_t { Face, GradientBar, MenuEntry, GradedFrame };

constexpr int kBevel = -1;  // a relief as wide as the toolkit's bevelWidth

struct FaceLook {
  int colour;
  int relief;  // width, or kBevel
  bool sunken;
  int dx, dy;  // caption offset
};

struct Look {
  Surround surround;
  Body body;
  int inset = 0;  // of a Face body inside the button
  FaceLook normal{}, pressed{};
  bool pressedShade = false;  // colour 10 along the bottom and right inside the outline
};

constexpr FaceLook kRaised = {5, kBevel, false, 0, 0};
constexpr FaceLook kSunken = {5, kBevel, true, 1, 1};
constexpr FaceLook kSunkenDark = {10, kBevel, true, 1, 1};

constexpr std::array<Look, 11> kLooks = {{
    {Surround::None, Body::Face, 0, kRaised, {10, 0, false, 1, 1}},
    {Surround::CutRect, Body::Face, 1, kRaised, kSunkenDark},
    {Surround::Rect, Body::Face, 1, kRaised, kSunkenDark},
    {Surround::SunkenEdge, Body::GradientBar},
    {Surround::None, Body::MenuEntry},
    {Surround::Rect, Body::Face, 1, {5, 2, false, 0, 0}, kSunken, true},
    {Surround::CutRect, Body::Face, 1, {5, 2, false, 0, 0}, kSunken, true},
    {Surround::SunkenEdge, Body::Face, 2, kRaised, kSunken},
    {Surround::RaisedEdge, Body::Face, 2, kRaised, kSunken},
    {Surround::SunkenEdge, Body::GradedFrame},
    {Surround::RaisedEdge, Body::GradedFrame},
}};

// A row of the gradient bar, counted from the top or the bottom of the button.
enum class From : std::uint8_t { Top, Bottom };
struct BarLine {
  From from;
  int offset;
  int colour;
};

struct GradientLook {
  int faceTop;  // the face's first row below y1
  int captionDrop;
  std::array<BarLine, 8> lines;
};

constexpr GradientLook kGradientUp = {
    .faceTop = 6,
    .captionDrop = 0,
    .lines = {{{From::Top, 2, 15},
               {From::Top, 3, 12},
               {From::Top, 4, 5},
               {From::Top, 5, 5},
               {From::Bottom, 2, 8},
               {From::Bottom, 3, 13},
               {From::Bottom, 4, 11},
               {From::Bottom, 5, 7}}},
};
// Pressed, the light rows move down one and the dark ones reach the bottom.
constexpr GradientLook kGradientDown = {
    .faceTop = 7,
    .captionDrop = 1,
    .lines = {{{From::Top, 3, 15},
               {From::Top, 4, 12},
               {From::Top, 5, 5},
               {From::Top, 6, 5},
               {From::Bottom, 1, 13},
               {From::Bottom, 2, 11},
               {From::Bottom, 3, 7},
               {From::Bottom, 4, 7}}},
};

// The graded frame's rings, outermost first.
struct Ring {
  int light, dark;
};
constexpr int kFirstRing = 2;
constexpr std::array<Ring, 4> kRings = {{{15, 8}, {12, 13}, {5, 11}, {5, 7}}};

constexpr int kMenuFill = kPanelFace, kMenuPressedFill = 7;

int CaptionWidth(std::string_view caption, int font) {
  gr::SetTextStyle(font, gr::kHorizDir, 0);
  return gr::TextWidth(StripTildes(caption));
}

void DrawSurround(const Drawing& d, Surround surround) {
  const Rect& r = d.r;
  switch (surround) {
    case Surround::None:
      return;
    case Surround::CutRect:
      gr::SetColor(0);
      DrawCutRect(r.x1, r.y1, r.x2, r.y2, d.desk);
      return;
    case Surround::Rect:
      gr::SetColor(0);
      gr::Rectangle(r.x1, r.y1, r.x2, r.y2);
      return;
    case Surround::SunkenEdge:
    case Surround::RaisedEdge:
      DrawEdge(r.x1, r.y1, r.x2, r.y2, surround == Surround::SunkenEdge, d.desk);
      gr::SetColor(0);
      gr::Rectangle(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1);
      return;
  }
}

// A relief panel with the caption centred on it, shifted by the look's offset.
void DrawFace(const Drawing& d, Rect face, const FaceLook& look) {
  const std::int16_t bevel = toolkit.bevelWidth;
  toolkit.bevelWidth = static_cast<std::int16_t>(look.relief == kBevel ? bevel : look.relief);
  DrawPanel(face.x1, face.y1, face.x2, face.y2, look.colour, look.sunken, d.desk);
  toolkit.bevelWidth = bevel;
  const int width = CaptionWidth(d.caption, toolkit.buttonFont);
  DrawHotText(face.x1 + (face.x2 - face.x1) / 2 + look.dx - width / 2,
              face.y1 + (face.y2 - face.y1) / 2 + look.dy, d.caption, d.enabled, d.desk);
}

void DrawFaceBody(const Drawing& d, const Look& look) {
  DrawFace(d, d.r.Inset(look.inset), d.pressed ? look.pressed : look.normal);
  if (!(d.pressed && look.pressedShade)) return;
  const Rect inner = d.r.Inset(1);
  gr::SetColor(10);
  gr::Line(inner.x1, inner.y2, inner.x2, inner.y2);
  gr::Line(inner.x2, inner.y1, inner.x2, inner.y2);
}

void DrawGradientBar(const Drawing& d) {
  const Rect& r = d.r;
  const GradientLook& look = d.pressed ? kGradientDown : kGradientUp;
  if (d.pressed) {
    gr::SetColor(0);
    gr::Line(r.x1 + 2, r.y1 + 2, r.x2 - 2, r.y1 + 2);
  }
  DrawFace(d, {r.x1 + 2, r.y1 + look.faceTop, r.x2 - 2, r.y2 - 5},
           {14, 0, false, 0, look.captionDrop});
  for (const BarLine& line : look.lines) {
    const int y = line.from == From::Top ? r.y1 + line.offset : r.y2 - line.offset;
    gr::SetColor(line.colour);
    gr::Line(r.x1 + 2, y, r.x2 - 2, y);
  }
}

// Menu-bar entries measure their caption in the caption font, the one it is drawn in.
void DrawMenuEntry(const Drawing& d) {
  const Rect& r = d.r;
  gr::SetFillStyle(gr::kSolidFill, d.pressed ? kMenuPressedFill : kMenuFill);
  gr::Bar(r.x1, r.y1, r.x2, r.y2);
  if (d.pressed) {
    gr::SetColor(kDarkEdge);
    gr::Line(r.x1, r.y1, r.x2, r.y1);
    gr::Line(r.x1, r.y1, r.x1, r.y2);
    gr::SetColor(kLightEdge);
    gr::Line(r.x1, r.y2, r.x2, r.y2);
    gr::Line(r.x2, r.y1, r.x2, r.y2);
  }
  if (d.caption.empty()) return;
  const int width = CaptionWidth(d.caption, settings.captionFont);
  const int shift = d.pressed ? 1 : 0;
  const int w = toolkit.bevelWidth;
  DrawHotText(r.x1 + (r.x2 - r.x1 - width) / 2 + (1 + shift) * w - 1,
              r.y1 + (r.y2 - r.y1) / 2 + shift, d.caption, d.enabled, d.desk);
}

// Ring k of the graded frame. A pressed ring moves one pixel right and down, its left
// and top lines keeping their far ends and its right line starting a row higher.
void DrawRing(const Rect& r, int k, int shift, const Ring& ring) {
  const int near = k + shift;
  gr::SetColor(ring.light);
  gr::Line(r.x1 + near, r.y1 + near, r.x2 - k, r.y1 + near);
  gr::Line(r.x1 + near, r.y1 + near, r.x1 + near, r.y2 - k);
  gr::SetColor(ring.dark);
  gr::Line(r.x1 + near, r.y2 - k + shift, r.x2 - k, r.y2 - k + shift);
  gr::Line(r.x2 - k + shift, r.y1 + k, r.x2 - k + shift, r.y2 - k + shift);
}

void DrawGradedFrame(const Drawing& d) {
  const Rect& r = d.r;
  const int shift = d.pressed ? 1 : 0;
  if (d.pressed) {
    gr::SetColor(0);
    gr::Rectangle(r.x1 + 2, r.y1 + 2, r.x2 - 1, r.y2 - 1);
  }
  DrawFace(d, {r.x1 + 2 + shift, r.y1 + 6, r.x2 - 2, r.y2 - 5}, {14, 0, false, shift, shift});
  for (std::size_t i = 0; i < kRings.size(); ++i) {
    DrawRing(r, kFirstRing + static_cast<int>(i), shift, kRings[i]);
  }
}

}  // namespace

void DrawButton(int x1, int y1, int x2, int y2, int style, std::string_view caption, bool pressed,
                bool enabled, Desktop& desk) {
  if (style < 0 || style >= static_cast<int>(kLooks.size())) return;
  const Look& look = kLooks[static_cast<std::size_t>(style)];
  const Drawing d{{x1, y1, x2, y2}, caption, pressed, enabled, desk};
  HideMouse(desk.regs);
  mouseState.cursorGate = 2;
  DrawSurround(d, look.surround);
  switch (look.body) {
    case Body::Face:
      DrawFaceBody(d, look);
      break;
    case Body::GradientBar:
      DrawGradientBar(d);
      break;
    case Body::MenuEntry:
      DrawMenuEntry(d);
      break;
    case Body::GradedFrame:
      DrawGradedFrame(d);
      break;
  }
  mouseState.cursorGate = 1;
  ShowMouse(desk.regs);
}

}  // namespace korvant
