// Window decorations: each is recorded in the top window, so that the window can
// draw it again, and drawn at once.
#include "toolkit/core/decorations.h"

#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace korvant {

namespace {

// Keeps the low 16 bits; the explicit cast is needed because brace initialisation refuses to
// narrow an int. A value such as 40000 would wrap to -25536.
std::int16_t Coordinate(int value) {
  return static_cast<std::int16_t>(value);
}

std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value);
}

// The caller has already checked the window, so AddFrame can append four lines after a single
// check.
void AppendLine(Window& window, const Line& line, Desktop& desk) {
  window.lines.push_back(line);
  DrawLine3D(line.x1, line.y1, line.x2, line.y2, line.colour, line.kind, line.sunken, desk);
}

}  // namespace

void DrawCaption(int x, int y, std::string_view text, Desktop& desk) {
  Window* window = RequireWindow();
  if (window == nullptr) return;
  // The window keeps its own copy of the text, cut to 255 characters, so the caller's view need
  // not outlive the call. Drawing from that copy shows what a later redraw will show.
  const Caption& caption = window->captions.emplace_back(
      Caption{Coordinate(x), Coordinate(y), std::string(text.substr(0, Caption::kTextLength))});
  DrawHotText(caption.x, caption.y, caption.text, true, desk);
}

void AddLine3D(int x1, int y1, int x2, int y2, int colour, int kind, bool sunken, Desktop& desk) {
  Window* window = RequireWindow();
  if (window == nullptr) return;
  AppendLine(*window,
             Line{Coordinate(x1), Coordinate(y1), Coordinate(x2), Coordinate(y2), Byte(colour),
                  Byte(kind), sunken},
             desk);
}

void AddFrame(int x1, int y1, int x2, int y2, int colour, int kind, bool sunken, Desktop& desk) {
  Window* window = RequireWindow();
  // An unknown kind is refused before anything is stored, so no partial frame is left in the
  // window.
  if (window == nullptr || kind < 1 || kind > 3) return;
  // Kind 1 is a relief frame whatever the colour: light top and left when raised.
  const int light = sunken ? 11 : 12, dark = sunken ? 12 : 11;
  const bool relief = kind == 1;
  struct Side {
    int x1, y1, x2, y2;
    int reliefColour;
  };
  // The sides run round the rectangle, each starting where the one before ended. There is no frame
  // record: the window holds four independent lines.
  const Side sides[] = {
      {x1, y1, x2, y1, light},  // top
      {x2, y1, x2, y2, dark},   // right
      {x2, y2, x1, y2, dark},   // bottom
      {x1, y2, x1, y1, light},  // left
  };
  // Frame kind 1 becomes plain lines in the relief colours, kind 2 relief lines in the caller's
  // colour, and kind 3 plain lines in the caller's colour. A raised kind 1 frame thus gets 12, 11,
  // 11, 12 in side order.
  for (const Side& side : sides) {
    AppendLine(
        *window,
        Line{Coordinate(side.x1), Coordinate(side.y1), Coordinate(side.x2), Coordinate(side.y2),
             Byte(relief ? side.reliefColour : colour), Byte(kind == 2 ? 2 : 1), sunken},
        desk);
  }
}

void AddBar(int x1, int y1, int x2, int y2, int colour, int pattern, Desktop& desk) {
  Window* window = RequireWindow();
  if (window == nullptr) return;
  const Bar& bar = window->bars.emplace_back(Bar{Coordinate(x1), Coordinate(y1), Coordinate(x2),
                                                 Coordinate(y2), Byte(colour), Byte(pattern)});
  FillBar(bar.x1, bar.y1, bar.x2, bar.y2, bar.colour, bar.pattern, desk);
}

void AddImage(int x1, int y1, int x2, int y2, Desktop& desk) {
  Window* window = RequireWindow();
  if (window == nullptr) return;
  StoredImage image{Coordinate(x1), Coordinate(y1), {}, 0};
  const std::uint32_t size = gr::ImageSize(x1, y1, x2, y2);
  // GetImage writes straight into this buffer, so it must have its full size beforehand.
  image.picture.resize(size);
  image.size = static_cast<std::uint16_t>(size);
  // With the cursor hidden, the capture holds the screen contents and not the arrow lying over
  // them.
  HideMouse(desk.regs);
  gr::GetImage(x1, y1, x2, y2, image.picture.data());
  ShowMouse(desk.regs);
  // Moving hands the pixel buffer to the window without copying it. Nothing is drawn, since the
  // picture is already on the screen.
  window->images.push_back(std::move(image));
}

}  // namespace korvant
