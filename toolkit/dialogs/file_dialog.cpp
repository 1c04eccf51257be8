#include "toolkit/dialogs/file_dialog.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_search.h"
#include "platform/services.h"
#include "toolkit/core/decorations.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/disk_helpers.h"
#include "toolkit/support/text_utils.h"

namespace korvant {

namespace {

constexpr int kWidth = 410, kHeight = 340;
constexpr int kRows = FileDialogState::kRows;
constexpr std::size_t kFieldLength = 40;  // what a field takes while it is edited
constexpr std::uint8_t kBackspace = 8, kEnter = 13, kEsc = 27;
constexpr int kWhite = 63, kBlack = 0;

// The codes Pump leaves for the dialog's controls, in the order they are added.
enum Event : std::int16_t {
  kCloseBox = 1,
  kOk,
  kCancel,
  kEditDirectory,
  kEditMask,
  kEditName,
  kUpArrow,
  kDownArrow,
  kDownKey,  // the off-screen key buttons: hot letters the extended keys' scan codes match
  kUpKey,
  kEnterKey,
  kEscKey,
  kPageUpKey,
  kPageDownKey,
  kPageUpArrow,
  kPageDownArrow,
  kParent,
  kRoot,
};

struct ControlLayout {
  int x1, y1, x2, y2;  // from the window's corner
  const char* caption;
  int style;
  const char* extraKey;
  std::int16_t pressDelay;
  std::optional<bool> pressTracking;  // none: as the caller left it
};

// Buttons 2 to 18; the close box is 1. The scroll buttons fire again on every Pump
// while they are held, so they track nothing and wait for nothing.
constexpr int kOffX1 = 2220, kOffY1 = 1130, kOffX2 = 2245, kOffY2 = 1150;
const ControlLayout kControls[] = {
    {315, 140, 390, 159, "~O~K", 2, "\r", 200, std::nullopt},
    {315, 165, 390, 184, "~C~ancel", 2, "\x1b", 200, std::nullopt},
    {10, 40, 30, 55, "\x1a", 2, "", 200, std::nullopt},
    {10, 60, 30, 75, "\x1a", 2, "", 200, std::nullopt},
    {10, 80, 30, 95, "\x1a", 2, "", 200, std::nullopt},
    {11, 130, 30, 146, "\x1e", 0, "", 0, false},
    {11, 304, 30, 320, "\x1f", 0, "", 0, false},
    {kOffX1, kOffY1, kOffX2, kOffY2, "~P~", 4, "", 0, false},
    {kOffX1, kOffY1, kOffX2, kOffY2, "~H~", 4, "", 0, false},
    {kOffX1, kOffY1, kOffX2, kOffY2, "~\r~", 4, "", 0, false},
    {kOffX1, kOffY1, kOffX2, kOffY2, "~\x1b~", 4, "", 0, false},
    {kOffX1, kOffY1, kOffX2, kOffY2, "~I~", 4, "", 0, false},
    {kOffX1, kOffY1, kOffX2, kOffY2, "~Q~", 4, "", 0, false},
    {11, 150, 30, 180, "\xF2", 0, "", 0, false},
    {11, 270, 30, 300, "\xF3", 0, "", 0, false},
    {315, 210, 348, 229, "~.~.", 1, "", 150, true},
    {357, 210, 390, 229, "~\\~", 1, "", 150, true},
};

enum class Field { Directory, Mask, Name };

std::string& FieldText(FileDialogState& d, Field field) {
  switch (field) {
    case Field::Directory:
      return d.dirText;
    case Field::Mask:
      return d.maskText;
    case Field::Name:
      break;
  }
  return d.nameText;
}

// The fields lie 20 pixels apart from (40, 40)-(390, 55).
int FieldTop(const FileDialogState& d, Field field) {
  return d.top + 40 + 20 * static_cast<int>(field);
}

std::string Cut(std::string text) {
  if (text.size() > FileDialogState::kTextLength) text.resize(FileDialogState::kTextLength);
  return text;
}

// The dialogs' text drawer keeps its caller's justification; every text of this
// dialog is centred on its position.
void DrawFieldText(const FileDialogState& d, Field field, std::string_view text, Desktop& desk) {
  gr::SetTextJustify(gr::kCenterText, gr::kCenterText);
  DrawDialogText(d.left + 50, FieldTop(d, field) + 7, text, desk);
}

void DrawField(const FileDialogState& d, Field field, const std::string& text, Desktop& desk) {
  const int y = FieldTop(d, field);
  DrawTextPanel(d.left + 40, y, d.left + 390, y + 15, "", kWhite, 1, true, desk);
  DrawFieldText(d, field, text, desk);
}

void DrawEditForm(const FileDialogState& d, Field field, const std::string& text, Desktop& desk) {
  const int y = FieldTop(d, field);
  FillBar(d.left + 42, y + 2, d.left + 388, y + 13, kWhite, gr::kSolidFill, desk);
  DrawFieldText(d, field, text + "_", desk);
}

void DrawFields(FileDialogState& d, Desktop& desk) {
  for (const Field field : {Field::Directory, Field::Mask, Field::Name}) {
    DrawField(d, field, FieldText(d, field), desk);
  }
  DrawEdge(d.left + 42, d.top + 134, d.left + 301, d.top + 318, true, desk);
}

// The next key of a field edit. The right mouse button, and closing the host window,
// count as Esc.
std::uint8_t NextFieldKey(Desktop& desk) {
  for (;;) {
    if (platform::KeyPressed()) return platform::ReadKey();
    int x = 0, y = 0;
    std::uint16_t status = 0;
    GetMouse(x, y, status, desk.regs);
    if ((status & kRightButtonBit) || platform::QuitRequested()) return kEsc;
  }
}

void EditField(FileDialogState& d, Field field, Desktop& desk) {
  std::string& text = FieldText(d, field);
  const std::string old = text;
  text.clear();
  for (;;) {
    DrawEditForm(d, field, text, desk);
    const std::uint8_t key = NextFieldKey(desk);
    if (key == kEnter) break;
    if (key == kEsc) {
      text = field == Field::Name ? "" : old;
      break;
    }
    if (key == kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (text.size() < kFieldLength) {
      text.push_back(static_cast<char>(UpperKey(key)));
    }
  }
  DrawField(d, field, text, desk);
}

const FileEntry* EntryAt(const FileDialogState& d, int n) {
  if (n < 1 || n > d.entryCount) return nullptr;
  return &d.entries[static_cast<std::size_t>(n) - 1];
}

void FillRows(FileDialogState& d) {
  for (int i = 0; i < kRows; ++i) {
    const FileEntry* entry = EntryAt(d, d.firstShown + i);
    d.rows[static_cast<std::size_t>(i)] =
        entry ? ListRow{entry->name, entry->info.substr(0, ListRow::kTextLength)} : ListRow{};
  }
}

// Row i of the list, highlighted when it shows the selected entry, which then becomes
// selectedName. The row shows only the first 20 characters of a name; selectedName
// keeps it whole.
void DrawRow(FileDialogState& d, int i, Desktop& desk) {
  const int n = d.firstShown + i;
  const bool highlighted = n == d.selected;
  if (highlighted) {
    const FileEntry* entry = EntryAt(d, n);
    d.selectedName = entry && !entry->note ? entry->fullName : "";
    d.selectedDirectory = entry && entry->directory;
  }
  const ListRow& row = d.rows[static_cast<std::size_t>(i)];
  std::string text = row.name;
  text.resize(ListRow::kTextLength, ' ');
  text += row.info;
  const int x1 = d.left + 43, y1 = d.top + 135 + 14 * i, x2 = d.left + 300, y2 = y1 + 14;
  HideMouse(desk.regs);
  gr::SetFillStyle(gr::kSolidFill, highlighted ? kBlack : kWhite);
  gr::Bar(x1, y1, x2, y2);
  gr::SetTextStyle(gr::kSmallFont, gr::kHorizDir, 4);
  gr::SetTextJustify(gr::kCenterText, gr::kCenterText);
  gr::SetColor(highlighted ? kWhite : kBlack);
  gr::OutTextXY((x1 + x2) / 2, (y1 + y2) / 2, text);
  gr::SetFillStyle(gr::kSolidFill, 7);
  ShowMouse(desk.regs);
}

void DrawList(FileDialogState& d, Desktop& desk) {
  FillRows(d);
  for (int i = 0; i < kRows; ++i) DrawRow(d, i, desk);
}

// Only the rows of the old and the new selected entry.
void DrawMove(FileDialogState& d, int oldSelected, Desktop& desk) {
  FillRows(d);
  DrawRow(d, oldSelected - d.firstShown, desk);
  DrawRow(d, d.selected - d.firstShown, desk);
}

// A highlighted directory never reaches the file-name field.
void TakeSelectedName(FileDialogState& d, Desktop& desk) {
  d.nameText = d.selectedDirectory ? "" : d.selectedName;
  DrawField(d, Field::Name, d.nameText, desk);
}

void Relist(FileDialogState& d, Desktop& desk) {
  d.entries = ReadListing(d.maskText);
  d.entryCount = static_cast<std::uint16_t>(d.entries.size());
  d.firstShown = d.selected = 1;
  DrawList(d, desk);
}

// Changes to `path` (a directory that cannot be entered leaves the current one) and
// lists what is there from the first entry.
void Browse(FileDialogState& d, std::string_view path, Desktop& desk) {
  platform::ChangeDirectory(path);
  ClearIOError();  // or every later change would be skipped
  d.dirText = Cut(platform::CurrentDirectory());
  DrawField(d, Field::Directory, d.dirText, desk);
  Relist(d, desk);
}

void ReportMissing(std::string_view path, Desktop& desk) {
  MessageBox("Error", "No such path or directory`" + std::string(path), desk);
}

bool AtDriveRoot(const FileDialogState& d) {
  return d.dirText.size() == 3;
}

std::string JoinedPath(const FileDialogState& d) {
  const bool rooted = !d.dirText.empty() && d.dirText.back() == '\\';
  return Cut(d.dirText + (rooted ? "" : "\\") + d.nameText);
}

// A typed name that names a drive or starts at a root is a path of its own, taken as
// it stands (made full here, while the dialog's directory is current); any other is
// joined to the directory shown.
std::string TypedPath(const FileDialogState& d) {
  const std::string& name = d.nameText;
  const bool own =
      (name.size() >= 2 && name[1] == ':') || name.front() == '\\' || name.front() == '/';
  return own ? Cut(platform::ExpandPath(name)) : JoinedPath(d);
}

// Puts back the drive and directory that were current at entry, however the dialog
// ends; a pending error would make the change be skipped, and one left behind would
// make the caller's next file operation be skipped.
class DirectoryRestorer {
 public:
  explicit DirectoryRestorer(std::string directory) : directory_(std::move(directory)) {}
  ~DirectoryRestorer() {
    ClearIOError();
    platform::ChangeDirectory(directory_);
    ClearIOError();
  }
  DirectoryRestorer(const DirectoryRestorer&) = delete;
  DirectoryRestorer& operator=(const DirectoryRestorer&) = delete;

 private:
  std::string directory_;
};

std::string Finish(std::string result, Desktop& desk) {
  settings.windowDrag = true;
  CloseWindow(1, desk);
  return result;
}

void OpenDialog(const FileDialogState& d, std::string_view title, Desktop& desk) {
  settings.pressDelay = 200;
  settings.windowType = 1;
  const int l = d.left, t = d.top;
  OpenWindow(l, t, l + kWidth, t + kHeight, title, true, desk);
  if (toolkit.build != Build::Editor) {
    const int f = settings.frameWidth;
    AddLine3D(l + f + 2, t + 115, l + kWidth - f - 2, t + 115, 5, 2, false, desk);
    AddFrame(l + 310, t + 135, l + 395, t + 318, 0, 1, true, desk);
  }
  for (const ControlLayout& c : kControls) {
    settings.pressDelay = c.pressDelay;
    if (c.pressTracking) settings.pressTracking = *c.pressTracking;
    AddButton(l + c.x1, t + c.y1, l + c.x2, t + c.y2, c.caption, c.style,
              settings.dialogButtonMode != 0, c.extraKey, desk);
  }
}

// "D:\*.TXT" starts at the root of D:, "\*.TXT" at the root of the current drive.
void SplitPattern(FileDialogState& d, std::string_view pattern) {
  pattern = pattern.substr(0, FileDialogState::kTextLength);
  const std::size_t slash = LastPos("\\", pattern);
  d.maskText = std::string(pattern.substr(slash));
  if (slash == 0) {
    d.dirText = Cut(platform::CurrentDirectory());
    return;
  }
  d.dirText = std::string(pattern.substr(0, slash - 1));
  if (d.dirText.empty() || d.dirText.back() == ':') d.dirText.push_back('\\');
}

void MoveDown(FileDialogState& d, Desktop& desk) {
  if (d.selected >= d.entryCount) return;
  if (d.selected - d.firstShown < kRows - 1) {
    const int old = d.selected++;
    DrawMove(d, old, desk);
  } else if (d.entryCount - (kRows - 1) > d.firstShown) {
    ++d.selected, ++d.firstShown;
    DrawList(d, desk);
  }
}

void MoveUp(FileDialogState& d, Desktop& desk) {
  if (d.selected <= 1) return;
  if (d.selected > d.firstShown) {
    const int old = d.selected--;
    DrawMove(d, old, desk);
    return;
  }
  --d.selected;
  if (d.firstShown > 1) --d.firstShown;
  DrawList(d, desk);
}

// Past the end, the last entry stands alone in the top row.
void PageDown(FileDialogState& d, Desktop& desk) {
  if (d.selected + kRows > d.entryCount) {
    d.selected = d.firstShown = std::max<std::uint16_t>(d.entryCount, 1);
  } else {
    d.selected += kRows, d.firstShown += kRows;
  }
  DrawList(d, desk);
}

void PageUp(FileDialogState& d, Desktop& desk) {
  if (d.firstShown > kRows) {
    d.selected -= kRows, d.firstShown -= kRows;
  } else {
    d.selected = d.firstShown = 1;
  }
  DrawList(d, desk);
}

void ClickList(FileDialogState& d, int x, int y, Desktop& desk) {
  if (!(d.left + 42 < x && x < d.left + 300 && d.top + 132 < y && y < d.top + 310)) return;
  const int clicked = d.firstShown + (y - d.top - 132) / 14;
  if (clicked > d.entryCount || clicked == d.selected) return;
  const int old = d.selected;
  d.selected = static_cast<std::uint16_t>(clicked);
  DrawMove(d, old, desk);
  TakeSelectedName(d, desk);
}

// The dialog's window was dragged: the fields and the list are not controls of it.
void FollowWindow(FileDialogState& d, Desktop& desk) {
  const Window* w = TopWindow();
  if (!w || (w->x1 == d.left && w->y1 == d.top)) return;
  d.left = w->x1, d.top = w->y1;
  DrawFields(d, desk);
  DrawList(d, desk);
}

}  // namespace

std::vector<FileEntry> ReadListing(std::string_view mask) {
  constexpr std::uint8_t kFileAttributes =
      platform::kReadOnly | platform::kHidden | platform::kSystem | platform::kArchive;
  auto when = [](std::uint32_t time) {
    return TimeText(time).substr(0, 5) + "   " + DateText(time, '-');
  };
  auto entry = [](std::string fullName, std::string info, bool directory) {
    std::string row = fullName;
    row.resize(FileEntry::kNameLength, ' ');
    return FileEntry{std::move(row), info.substr(0, FileEntry::kInfoLength), std::move(fullName),
                     directory};
  };
  // One entry past the most tells that the listing is cut short.
  std::vector<FileEntry> entries;
  platform::SearchRec search;
  for (int found = platform::FindFirst("*.", platform::kDirectory, search);
       found == 0 && entries.size() <= kMostEntries; found = platform::FindNext(search)) {
    if (search.name == "." || !(search.attr & platform::kDirectory)) continue;
    entries.push_back(entry("[" + search.name + "]", "       " + when(search.time), true));
  }
  for (int found = platform::FindFirst(mask, kFileAttributes, search);
       found == 0 && entries.size() <= kMostEntries; found = platform::FindNext(search)) {
    if (search.name.starts_with('.') || (search.attr & platform::kDirectory)) continue;
    entries.push_back(
        entry(LowerText(search.name), AttrText(search.attr) + "   " + when(search.time), false));
  }
  if (entries.size() > kMostEntries) {
    entries.resize(kMostEntries - 1);
    FileEntry more =
        entry("(list cut at " + std::to_string(kMostEntries) + ")", "type names of others", false);
    more.fullName.clear();
    more.note = true;
    entries.push_back(std::move(more));
  }
  return entries;
}

std::string ChooseFile(int left, int top, std::string_view pattern, std::string_view title,
                       Desktop& desk) {
  FileDialogState d;
  d.left = static_cast<std::int16_t>(left), d.top = static_cast<std::int16_t>(top);
  d.startDir = Cut(platform::CurrentDirectory());
  const DirectoryRestorer restorer(d.startDir);
  SplitPattern(d, pattern);
  OpenDialog(d, title, desk);
  DrawFields(d, desk);
  if (!DirExists(d.dirText)) {
    ReportMissing(d.dirText, desk);
    DrawFields(d, desk);
    return Finish("", desk);
  }
  Browse(d, d.dirText, desk);
  TakeSelectedName(d, desk);

  for (;;) {
    desk.Pump();
    if (desk.unclaimed && dispatch.leftClick) ClickList(d, dispatch.lastX, dispatch.lastY, desk);
    FollowWindow(d, desk);
    switch (dispatch.lastEvent) {
      case kDownKey:
      case kDownArrow:
        MoveDown(d, desk);
        TakeSelectedName(d, desk);
        break;
      case kUpKey:
      case kUpArrow:
        MoveUp(d, desk);
        TakeSelectedName(d, desk);
        break;
      case kPageDownKey:
      case kPageDownArrow:
        PageDown(d, desk);
        TakeSelectedName(d, desk);
        break;
      case kPageUpKey:
      case kPageUpArrow:
        PageUp(d, desk);
        TakeSelectedName(d, desk);
        break;
      case kEditDirectory:
        d.backupText = d.dirText;
        EditField(d, Field::Directory, desk);
        if (DirExists(d.dirText)) {
          Browse(d, d.dirText, desk);
        } else {
          ReportMissing(d.dirText, desk);
          d.dirText = d.backupText;
          DrawFields(d, desk);
          DrawList(d, desk);
        }
        break;
      case kEditMask:
        EditField(d, Field::Mask, desk);
        Relist(d, desk);
        break;
      case kEditName:
        d.backupText = d.nameText;
        EditField(d, Field::Name, desk);
        if (!d.nameText.empty()) return Finish(TypedPath(d), desk);
        d.nameText = d.backupText;
        DrawField(d, Field::Name, d.nameText, desk);
        break;
      case kCancel:
      case kEscKey:
      case kCloseBox:
        return Finish("", desk);
      case kOk:
      case kEnterKey:
        if (const FileEntry* selected = EntryAt(d, d.selected); selected && selected->note) break;
        if (!d.selectedDirectory) {
          d.nameText = d.selectedName;
          return Finish(JoinedPath(d), desk);
        }
        Browse(d, d.selectedName.substr(1, d.selectedName.size() - 2), desk);
        TakeSelectedName(d, desk);
        break;
      case kParent:
      case kRoot:
        if (AtDriveRoot(d)) break;
        Browse(d, dispatch.lastEvent == kParent ? ".." : "\\", desk);
        TakeSelectedName(d, desk);
        break;
      default:
        break;
    }
  }
}

}  // namespace korvant
