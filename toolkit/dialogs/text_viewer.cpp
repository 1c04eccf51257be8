#include "toolkit/dialogs/text_viewer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "toolkit/core/buttons.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/disk_helpers.h"
#include "toolkit/support/heap.h"

namespace korvant {

ViewerState viewer;

const CursorShape diskShape = {
    .hotX = 0,
    .hotY = 0,
    .screenMask = {0xFFFF, 0x8003, 0xB005, 0xB006, 0xB006, 0xB006, 0xB006, 0xBFFE, 0xB006, 0xA002,
                   0xA002, 0xA002, 0xA002, 0xA002, 0x8000, 0xFFFF},
    .cursorMask = {0x0000, 0x0000, 0x34F4, 0x34F6, 0x34F6, 0x37F6, 0x3006, 0x3FFE, 0x3006, 0x2FFA,
                   0x280A, 0x2FFA, 0x280A, 0x2FFA, 0x0000, 0x0000},
};

namespace {

constexpr int kWidth = 500, kHeight = 350;
constexpr int kLineStep = 14;       // pixels from one line to the next
constexpr std::size_t kShown = 79;  // characters of a line on screen
constexpr std::int32_t kBlock = ViewerState::kBufferSize;
// Line feeds that must follow the top line for it to move down inside the buffer.
constexpr int kFeedsBelowTop = 20;
constexpr std::uint32_t kLargestFile = std::numeric_limits<std::int32_t>::max();

// The status line: name, version and maker, highlighted, then blanks. The marked
// part fits a button caption, which keeps the first 40 characters.
constexpr std::string_view kStatusText =
    "~Korvant Viewer 1.0, Korvant team~                             ";
static_assert(kStatusText.size() == 63);

enum class Action : std::uint8_t {
  kNone,
  kLineUp,
  kPageUp,
  kLineDown,
  kPageDown,
  kColumnLeft,
  kColumnRight,
  kAbout,
};

// A coordinate of a control: a side of the window, `frames` frame widths inwards,
// then `offset` pixels.
struct Coord {
  enum Side : std::uint8_t { kX1, kY1, kX2, kY2 } side;
  std::int8_t frames;
  std::int16_t offset;
};
constexpr Coord Left(int offset) {
  return {Coord::kX1, 1, static_cast<std::int16_t>(offset)};
}
constexpr Coord Top(int offset) {
  return {Coord::kY1, 1, static_cast<std::int16_t>(offset)};
}
constexpr Coord Right(int offset) {
  return {Coord::kX2, -1, static_cast<std::int16_t>(-offset)};
}
constexpr Coord Bottom(int offset) {
  return {Coord::kY2, -1, static_cast<std::int16_t>(-offset)};
}
// Measured from the window's outer right side, frame included.
constexpr Coord OuterRight(int offset) {
  return {Coord::kX2, 0, static_cast<std::int16_t>(-offset)};
}

// One control; its event code is its place in the table plus 2 (the close box is 1).
struct Control {
  Coord x1, y1, x2, y2;
  std::string_view caption;
  std::string_view extraKey;
  Action action;
  bool repeats;  // fires at once and again on every pass while held
};

constexpr Control kSideControls[] = {
    {Right(15), Top(24), Right(2), Top(42), "\x1E", "H", Action::kLineUp, true},
    {Right(15), Top(44), Right(2), Top(62), "\xF2", "I", Action::kPageUp, true},
    {Right(15), Bottom(41), Right(2), Bottom(23), "\x1F", "P", Action::kLineDown, true},
    {Right(15), Bottom(61), Right(2), Bottom(43), "\xF3", "Q", Action::kPageDown, true},
    {Left(2), Bottom(18), Left(22), Bottom(3), "<", "K", Action::kColumnLeft, true},
    {Right(37), Bottom(18), Right(17), Bottom(3), ">", "M", Action::kColumnRight, true},
    {Right(15), Bottom(21), Right(2), Bottom(3), "", "\x03", Action::kNone, true},
    {Left(24), Bottom(18), Right(39), Bottom(3), kStatusText, "\x01", Action::kNone, true},
    {Right(15), Top(64), Right(2), Bottom(63), "", "\x02", Action::kNone, true},
};

constexpr Control kToolbar[] = {
    {Left(62), Top(19), Left(122), Top(36), "~H~elp", "", Action::kNone, false},
    {Left(2), Top(19), Left(62), Top(36), "~A~bout", "", Action::kAbout, false},
    {OuterRight(130), Top(19), OuterRight(90), Top(36), "\x1F", "P", Action::kLineDown, true},
    {OuterRight(50), Top(19), OuterRight(10), Top(36), "\xF3", "Q", Action::kPageDown, true},
    {OuterRight(170), Top(19), OuterRight(130), Top(36), "\x1E", "H", Action::kLineUp, true},
    {OuterRight(90), Top(19), OuterRight(50), Top(36), "\xF2", "I", Action::kPageUp, true},
    {OuterRight(250), Top(19), OuterRight(210), Top(36), "<", "K", Action::kColumnLeft, true},
    {OuterRight(210), Top(19), OuterRight(170), Top(36), ">", "M", Action::kColumnRight, true},
};

struct Layout {
  std::int16_t windowType;
  int style;  // of every control
  std::span<const Control> controls;
  int textTop;   // text origin below y1 + frameWidth
  int barInset;  // the line bars end at x2 - frameWidth - barInset
  int barColour;
  bool toolbar;      // lines on a panel under a groove, not in a sunken edge
  bool diskPointer;  // the diskette pointer shows while the file is read
};

constexpr Layout kDemoLayout = {5, 0, kSideControls, 29, 18, 63, false, true};
constexpr Layout kEditorLayout = {1, 4, kToolbar, 48, 4, 10, true, false};

const Layout& CurrentLayout() {
  return toolkit.build == Build::Editor ? kEditorLayout : kDemoLayout;
}

int At(Coord c, const Window& w) {
  const int sides[] = {w.x1, w.y1, w.x2, w.y2};
  return sides[c.side] + c.frames * settings.frameWidth + c.offset;
}

// The diskette pointer for as long as it lives, then the normal one again.
class DiskPointer {
 public:
  explicit DiskPointer(Desktop& desk) : desk_(desk), shown_(CurrentLayout().diskPointer) {
    if (shown_) SetCursorShape(diskShape, desk_.regs);
  }
  ~DiskPointer() {
    if (shown_) SetCursorShape(settings.hollowCursor ? hollowArrow : solidArrow, desk_.regs);
  }
  DiskPointer(const DiskPointer&) = delete;
  DiskPointer& operator=(const DiskPointer&) = delete;

 private:
  Desktop& desk_;
  bool shown_;
};

// Reads up to `count` bytes from file offset `at`; how many came. A read that fails
// gives what lay before the bad place, and its error is dropped: the rest of the file
// stays readable, and the file can still be closed.
std::uint32_t ReadAt(std::int32_t at, std::uint8_t* into, std::int32_t count) {
  platform::SeekFile(viewer.viewFile, static_cast<std::uint32_t>(at));
  const std::uint32_t got =
      platform::ReadBlock(viewer.viewFile, into, static_cast<std::uint32_t>(count));
  ClearIOError();
  return got;
}

// Fills the buffer from file offset `start`: 64000 bytes, or what remains of the file.
void Load(std::int32_t start) {
  const std::int32_t wanted = std::clamp(viewer.fileSize - start, 0, kBlock);
  viewer.bufLen = static_cast<std::int32_t>(ReadAt(start, viewer.buffer.data(), wanted));
  viewer.windowStart = start;
}

bool IsFeed(std::int32_t at) {
  return viewer.buffer[static_cast<std::size_t>(at)] == '\n';
}

// Whether `count` line feeds lie in the valid bytes from `from` on.
bool FeedsFollow(std::int32_t from, int count) {
  for (std::int32_t at = from; at < viewer.bufLen; ++at) {
    if (IsFeed(at) && --count == 0) return true;
  }
  return false;
}

// The start of the line before the one at `lineStart`, searching the buffer
// backwards from the byte before its line feed; -1 when the buffer begins first.
std::int32_t PreviousLine(std::int32_t lineStart) {
  for (std::int32_t at = std::min(lineStart - 2, viewer.bufLen - 1); at >= 0; --at) {
    if (IsFeed(at)) return at + 1;
  }
  return -1;
}

// Whether the buffer begins a line. A window loaded going up starts 64000 bytes
// before the one it follows, mostly inside a line; its first byte is no line start
// then, and taking it for one would show the line's tail and then the whole line.
bool BufferStartsLine() {
  if (viewer.windowStart == 0) return true;
  std::uint8_t before = 0;
  return ReadAt(viewer.windowStart - 1, &before, 1) == 1 && before == '\n';
}

void LineDown(Desktop& desk) {
  std::int32_t feed = viewer.topPos;
  while (feed < viewer.bufLen && !IsFeed(feed)) ++feed;
  if (feed >= viewer.bufLen) return;
  const std::int32_t candidate = feed + 1;
  if (FeedsFollow(candidate, kFeedsBelowTop)) {
    viewer.topPos = candidate;
    return;
  }
  if (viewer.bufLen < kBlock) return;  // the buffer already holds the end of the file
  const DiskPointer pointer(desk);
  Load(viewer.windowStart + candidate);
  viewer.topPos = 0;
}

// The line before the top one: in the buffer when it starts there, else in the part
// of the file before the buffer, loaded in its place.
void LineUp(Desktop& desk) {
  if (viewer.topPos > 0) {
    const std::int32_t previous = PreviousLine(viewer.topPos);
    if (previous >= 0 || BufferStartsLine()) {
      viewer.topPos = std::max(previous, 0);
      return;
    }
  } else if (viewer.windowStart == 0) {
    return;
  }
  const std::int32_t oldTop = viewer.windowStart + viewer.topPos;  // in the file
  {
    const DiskPointer pointer(desk);
    Load(std::max(viewer.windowStart - kBlock, 0));
  }
  viewer.topPos = std::max(PreviousLine(oldTop - viewer.windowStart), 0);
}

std::string_view ShownPart(const std::string& line) {
  const std::size_t from = viewer.column - 1u;
  return from < line.size() ? std::string_view(line).substr(from, kShown) : std::string_view();
}

void DrawLines(Desktop& desk) {
  const Layout& layout = CurrentLayout();
  const int fw = settings.frameWidth;
  const int x2 = viewer.left + kWidth;
  const int tx = viewer.left + fw + 11, ty = viewer.top + fw + layout.textTop;
  HideMouse(desk.regs);
  mouseState.cursorGate = 2;
  gr::SetTextJustify(gr::kLeftText, gr::kCenterText);
  for (std::size_t i = 0; i < viewer.lines.size(); ++i) {
    const int y = ty + kLineStep * static_cast<int>(i);
    gr::SetFillStyle(gr::kSolidFill, layout.barColour);
    gr::Bar(tx - 8, y - 4, x2 - fw - layout.barInset, y + kLineStep - 4);
    DrawDialogText(tx - 6, y, ShownPart(viewer.lines[i]), desk);
  }
  mouseState.cursorGate = 1;
  ShowMouse(desk.regs);
}

void CutViewerLines() {
  viewer.lines = CutLines(std::span(viewer.buffer.data(), static_cast<std::size_t>(viewer.bufLen)),
                          viewer.topPos);
}

void RedrawViewer(Desktop& desk) {
  const int fw = settings.frameWidth;
  const int x1 = viewer.left, y1 = viewer.top, x2 = x1 + kWidth, y2 = y1 + kHeight;
  if (!CurrentLayout().toolbar) {
    DrawLines(desk);
    DrawEdge(x1 + fw + 2, y1 + fw + 24, x2 - fw - 17, y2 - 25, true, desk);
    return;
  }
  DrawHGroove(x1 + fw + 1, x2 - fw - 1, y1 + fw + 38, false, desk);
  DrawPanel(x1 + fw + 1, y1 + fw + 38, x2 - fw - 1, y2 - fw - 1, 10, false, desk);
  DrawLines(desk);
}

void AddControls(const Layout& layout, const Window& w, Desktop& desk) {
  for (const Control& c : layout.controls) {
    if (c.repeats) {
      settings.pressDelay = 0;
      settings.pressTracking = false;
    }
    AddButton(At(c.x1, w), At(c.y1, w), At(c.x2, w), At(c.y2, w), c.caption, layout.style,
              settings.buttonMode != 0, c.extraKey, desk);
  }
  settings.pressDelay = 150;
  settings.pressTracking = true;
}

void Act(Action action, Desktop& desk) {
  static constexpr int kPage = static_cast<int>(ViewerState::kLineCount);
  switch (action) {
    case Action::kNone:
      return;
    case Action::kLineUp:
      LineUp(desk);
      break;
    case Action::kPageUp:
      for (int i = 0; i < kPage; ++i) LineUp(desk);
      break;
    case Action::kLineDown:
      LineDown(desk);
      break;
    case Action::kPageDown:
      for (int i = 0; i < kPage; ++i) LineDown(desk);
      break;
    case Action::kColumnLeft:
      if (viewer.column > 1) {
        --viewer.column;
        DrawLines(desk);
      }
      return;
    case Action::kColumnRight:
      if (viewer.column < ViewerState::kLastColumn) {
        ++viewer.column;
        DrawLines(desk);
      }
      return;
    case Action::kAbout:
      ShowViewerAbout(desk);
      RedrawViewer(desk);
      return;
  }
  CutViewerLines();
  DrawLines(desk);
}

// The opening: false when the file could not be read and the box was shown instead.
bool OpenViewer(int left, int top, std::string_view title, std::string_view fileName,
                Desktop& desk) {
  viewer = ViewerState{};
  bool ready = false;
  {
    const DiskPointer pointer(desk);
    ready = FileReady(fileName);
  }
  if (!ready) {
    MessageBox("Missing filename",
               "Cannot read`" + std::string(fileName) + "`because this file don't exist", desk);
    return false;
  }
  const Layout& layout = CurrentLayout();
  settings.windowType = layout.windowType;
  OpenWindow(left, top, left + kWidth, top + kHeight, title, true, desk);
  const Window& w = *TopWindow();
  viewer.left = w.x1;
  viewer.top = w.y1;
  AddControls(layout, w, desk);
  {
    const DiskPointer pointer(desk);
    viewer.buffer.resize(kBlock);
    heap.heldBytes += kBlock;
    platform::OpenFile(viewer.viewFile, fileName, platform::OpenMode::Read, 1);
    viewer.fileSize = static_cast<std::int32_t>(
        std::min<std::uint32_t>(platform::FileSize(viewer.viewFile), kLargestFile));
    Load(0);
  }
  CutViewerLines();
  RedrawViewer(desk);
  return true;
}

void ViewerEvent(Desktop& desk) {
  desk.Pump();
  const Window& w = *TopWindow();
  if (w.x1 != viewer.left || w.y1 != viewer.top) {
    viewer.left = w.x1;
    viewer.top = w.y1;
    RedrawViewer(desk);
  }
  const int event = dispatch.lastEvent;
  if (event == 1) viewer.quit = true;
  const std::span<const Control> controls = CurrentLayout().controls;
  if (event >= 2 && static_cast<std::size_t>(event - 2) < controls.size()) {
    Act(controls[static_cast<std::size_t>(event - 2)].action, desk);
  }
}

void CloseViewer(Desktop& desk) {
  {
    const DiskPointer pointer(desk);
    platform::CloseFile(viewer.viewFile);
    viewer.buffer = std::vector<std::uint8_t>();
    heap.heldBytes -= kBlock;
  }
  CloseWindow(1, desk);
}

}  // namespace

std::array<std::string, ViewerState::kLineCount> CutLines(std::span<const std::uint8_t> valid,
                                                          std::int32_t topPos) {
  std::array<std::string, ViewerState::kLineCount> lines;
  std::size_t at = static_cast<std::size_t>(std::max(topPos, 0));
  for (std::string& line : lines) {
    while (at < valid.size()) {
      const std::uint8_t byte = valid[at++];
      if (byte == '\n') break;
      if (byte != '\r' && line.size() < ViewerState::kLineLength) line += static_cast<char>(byte);
    }
  }
  return lines;
}

void ShowTextFile(int left, int top, std::string_view title, std::string_view fileName,
                  Desktop& desk) {
  if (!OpenViewer(left, top, title, fileName, desk)) return;
  while (!viewer.quit) ViewerEvent(desk);
  CloseViewer(desk);
}

}  // namespace korvant
