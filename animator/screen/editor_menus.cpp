/*
 * Builds the editor's bar of buttons and turns the number of a pressed button into the action
 * behind it. AddBarButtons adds the buttons in a fixed order, which gives them their event
 * numbers, and Act switches on such a number. A menu event goes through RunMenu, which opens a
 * window of item buttons and leaves it open, so its callers have to close it, directly or through
 * Held. The handlers share the window stack, kv::dispatch.lastEvent and editor.repaintFlags; a
 * flag set for one redraw goes back to 0 after it.
 */
#include "animator/screen/editor_menus.h"

#include <span>
#include <string>
#include <string_view>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/render/playback.h"
#include "animator/render/render.h"
#include "animator/screen/editor_screen.h"
#include "animator/screen/options.h"
#include "animator/tools/modify_tools.h"
#include "animator/tools/optimize.h"
#include "platform/recovery.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/decorations.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/clock_window.h"
#include "toolkit/dialogs/file_dialog.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/dialogs/text_viewer.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/sound/sound_player.h"
#include "toolkit/support/heap.h"
#include "toolkit/support/text_utils.h"

namespace animator {
namespace {

namespace kv = korvant;

constexpr int kButtonStyle = 4;
constexpr std::string_view kDrawingMask = "*.2de";

struct BarButton {
  std::int16_t x1, y1, x2, y2;
  const char* caption;
  // A second key for the button, beside the letter marked with tildes in the caption.
  const char* extraKey;
};

// Buttons 1 to 9, along the top.
constexpr BarButton kMenuBar[] = {
    {10, 1, 75, 18, "~F~ile", ""},       {75, 1, 140, 18, "~T~ools", ""},
    {140, 1, 210, 18, "~S~etup", ""},    {210, 1, 280, 18, "~M~odify", ""},
    {560, 1, 632, 18, "~H~elp", ""},     {280, 1, 340, 18, "~U~ndo", ""},
    {340, 1, 420, 18, "O~p~timize", ""}, {420, 1, 490, 18, "R~e~fresh", ""},
    {490, 1, 560, 18, "S~o~und", ""},
};
// Buttons 26 to 29, pressed without delay.
constexpr BarButton kStepButtons[] = {
    {336, 452, 366, 464, "<", "<"},
    {366, 452, 396, 464, ">", ">"},
    {336, 464, 366, 477, "~N~ew", ""},
    {366, 464, 396, 477, "D~e~l", ""},
};
// Buttons 30 to 35, held drawn pressed for a moment when fired by key.
constexpr BarButton kLongButtons[] = {
    {466, 464, 506, 477, "~R~un", ""},    {466, 452, 506, 464, ">>", ""},
    {396, 464, 466, 477, "De~l~ >>", ""}, {431, 452, 466, 464, "\x1f", "^"},
    {396, 452, 431, 464, "\x1e", "v"},    {558, 452, 632, 477, "~*~Render", ""},
};

// Event numbers follow the order of adding, so moving an entry within a table changes which action
// Act runs for it.
void AddButtons(std::span<const BarButton> buttons, kv::Desktop& desk) {
  for (const BarButton& b : buttons) {
    kv::AddButton(b.x1, b.y1, b.x2, b.y2, b.caption, kButtonStyle, ButtonMode(), b.extraKey, desk);
  }
}

// The rows are screen rows, not offsets from the top of the menu window.
struct MenuItem {
  const char* caption;
  std::int16_t y1, y2;
};
// The length of `items` sets the highest event the menu accepts, but the window does not grow with
// it: the fourth File item ends at row 96 and y2 is 98, so a fifth would need a larger y2 as well.
struct Menu {
  std::int16_t x1, y1, x2, y2;
  const char* title;
  std::int16_t buttonLeft, buttonRight;
  std::span<const MenuItem> items;
};

// Item k (from 1) at rows 24 + 18(k - 1) to 42 + 18(k - 1).
constexpr MenuItem Item(const char* caption, int k) {
  // Item 3, for example, gets rows 60 to 78, and item 4 starts at 78, so neighbours share an edge.
  return {caption, static_cast<std::int16_t>(24 + 18 * (k - 1)),
          static_cast<std::int16_t>(42 + 18 * (k - 1))};
}

constexpr MenuItem kFileItems[] = {Item("~N~ew file    ", 1), Item("~O~pen file   ", 2),
                                   Item("~S~ave file   ", 3), Item("E~x~it program", 4)};
constexpr MenuItem kToolsItems[] = {Item("~R~ectangle ", 1), Item("~C~ircle    ", 2),
                                    Item("~E~llipse   ", 3), Item("~F~ree hand ", 4),
                                    Item("~L~ine      ", 5), Item("F~i~ll      ", 6)};
constexpr MenuItem kSetupItems[] = {Item("~O~ptions ...     ", 1), Item("~F~rames delay ...", 2),
                                    Item("P~o~ints space ...", 3), Item("Set P~a~lette  ...", 4)};
// Insert Point ends at row 78 and Move Area starts at 96, which leaves one 18-row slot empty
// between the point and the area tools. The gap takes no number: Move Area is still item 4.
constexpr MenuItem kModifyItems[] = {Item("~M~ove Point   ", 1),
                                     Item("~D~elete Point ", 2),
                                     Item("~I~nsert Point ", 3),
                                     {"Mo~v~e Area   ", 96, 114},
                                     {"De~l~ete Area ", 114, 132}};
constexpr MenuItem kHelpItems[] = {Item("~A~bout          ", 1), Item("~M~enus help     ", 2),
                                   Item("~S~ystem Clock   ", 3), Item("M~e~mory Avaiable", 4)};
constexpr MenuItem kSoundItems[] = {Item("~P~lay", 1), Item("~S~top", 2)};
// This menu sits just above the Render button at the bottom of the screen, so its rows are given
// outright instead of coming from Item, which counts down from row 24.
constexpr MenuItem kRenderItems[] = {{"~R~ender images", 405, 423}, {"R~u~n animation", 423, 443}};

constexpr Menu kFileMenuLayout = {10, 22, 130, 98, "File     ", 11, 129, kFileItems};
constexpr Menu kToolsMenuLayout = {85, 22, 193, 133, "Draw", 87, 191, kToolsItems};
constexpr Menu kSetupMenuLayout = {160, 22, 302, 98, "Setup", 161, 301, kSetupItems};
constexpr Menu kModifyMenuLayout = {250, 22, 370, 133, "Modify", 251, 369, kModifyItems};
constexpr Menu kHelpMenuLayout = {500, 22, 634, 97, "Help", 501, 633, kHelpItems};
constexpr Menu kSoundMenuLayout = {490, 22, 560, 61, "Sound", 491, 560, kSoundItems};
constexpr Menu kRenderMenuLayout = {520, 404, 634, 444, "Render", 522, 632, kRenderItems};

// Opens the menu and waits in it; the chosen item from 1, or 0 when it was dismissed.
int RunMenu(const Menu& menu, kv::Desktop& desk) {
  // The window is still open on return, whether an item was chosen or not.
  kv::OpenWindow(menu.x1, menu.y1, menu.x2, menu.y2, menu.title, false, desk);
  for (const MenuItem& item : menu.items) {
    // The buttons go into the window just opened in table order, so the first item answers as
    // event 1 and lastEvent can be returned as the item number.
    kv::AddButton(menu.buttonLeft, item.y1, menu.buttonRight, item.y2, item.caption, kButtonStyle,
                  ButtonMode(), "", desk);
  }
  return MenuWait(static_cast<int>(menu.items.size()), desk) ? kv::dispatch.lastEvent : 0;
}

// A held item: the windows it opens stay up until the item is done, then every window
// above the menu bar closes at once.
template <typename Item>
void Held(kv::Desktop& desk, Item item) {
  kv::settings.closeEnabled = false;
  item();
  // Closing is allowed again before the call below, which has to take down the windows the item
  // left.
  kv::settings.closeEnabled = true;
  // The stack is measured after the item ran, so windows it left open are counted: with the bar, a
  // menu and one message box on it, the size is 3 and two windows close.
  kv::CloseWindow(static_cast<int>(kv::windowState.stack.size()) - 1, desk);
}

std::string FreeMemoryText() {
  return kv::LongToText(static_cast<std::int32_t>(kv::FreeHeapMemory()));
}

struct Caption {
  int x;
  std::string_view text;
};

// A question of two lines in the confirmation window, which stays open: whether it
// was answered with "~Y~es".
bool Confirmed(Caption first, Caption second, kv::Desktop& desk) {
  kv::settings.windowType = 7;
  kv::OpenWindow(220, 200, 420, 300, "Confirmation", true, desk);
  kv::AddButton(250, 270, 310, 287, "~Y~es", 2, ButtonMode(), "\r", desk);
  kv::AddButton(330, 270, 390, 287, "~N~o!", 2, ButtonMode(), "\x1b", desk);
  kv::DrawCaption(first.x, 240, first.text, desk);
  kv::DrawCaption(second.x, 252, second.text, desk);
  // Events outside 1 to 3 are passed over, so the question stays until it is answered.
  do {
    desk.Pump();
  } while (kv::dispatch.lastEvent < 1 || kv::dispatch.lastEvent > 3);
  // Yes answers as 2 and No as 3; event 1 also ends the wait and counts as a no.
  return kv::dispatch.lastEvent == 2;
}

// A save over the file the drawing was loaded from in part would cut that file to
// the part: it needs a yes.
bool MaySaveAs(std::string_view name, kv::Desktop& desk) {
  if (!SavesOverPartialRead(name)) return true;
  const bool yes = Confirmed({248, "Read only in part!"}, {244, "Replace whole file?"}, desk);
  // Closes just the question; the windows under it are left to the Held call around the save.
  kv::CloseWindow(1, desk);
  return yes;
}

void FileMenu(kv::Desktop& desk) {
  switch (RunMenu(kFileMenuLayout, desk)) {
    case 1:
      DeleteFrame(0, desk);
      NewFrame(desk);
      // The new drawing did not come from the file read in part, so saving to that name must no
      // longer ask.
      editor.partialFile.clear();
      kv::CloseWindow(1, desk);
      platform::RecoveryChanged();
      break;
    case 2:
      Held(desk, [&desk] {
        const std::string name = kv::ChooseFile(50, 50, kDrawingMask, "Select file to load", desk);
        if (!name.empty()) LoadDrawing(name, desk);
      });
      // This runs after a cancelled choice too. The panels are drawn directly, and the flags then
      // keep the redraw from repeating them.
      DrawBottomPanels(desk);
      editor.repaintFlags = kKeepPicture | kNoPanels;
      RedrawScreen(desk);
      editor.repaintFlags = 0;
      platform::RecoveryChanged();
      break;
    case 3:
      // The tests run in this order: a cancelled choice asks nothing, a refused replacement writes
      // nothing, and a failed save does not reach RecoveryDone, so the recovery copy is kept.
      Held(desk, [&desk] {
        const std::string name = kv::ChooseFile(50, 50, kDrawingMask, "Select file name", desk);
        // Saved, the drawing needs no copy until it changes again.
        if (!name.empty() && MaySaveAs(name, desk) && SaveDrawing(name, desk)) {
          platform::RecoveryDone();
        }
      });
      break;
    case 4:
      // The 1 is the File menu's own window, which goes together with the question when the answer
      // is no.
      ConfirmExit(1, desk);
      break;
    default:
      kv::CloseWindow(1, desk);
      break;
  }
}

// The Tools and Modify menus: the item chosen is the tool, `base` + its number.
void ToolMenu(const Menu& menu, std::uint8_t base, kv::Desktop& desk) {
  kv::dispatch.lastEvent = 0;
  const int item = RunMenu(menu, desk);
  kv::CloseWindow(1, desk);
  // Insert Point, item 3 of the Modify menu, becomes tool 103, while Line in the Tools menu is
  // tool 5. A dismissed menu gives item 0, so the tool becomes `base` itself, 0 or 100, and the
  // earlier tool is not kept.
  screen.currentTool = static_cast<std::uint8_t>(base + item);
}

void SetupMenu(kv::Desktop& desk) {
  const int item = RunMenu(kSetupMenuLayout, desk);
  if (item == 0) {
    kv::CloseWindow(1, desk);
  } else {
    Held(desk, [&] { RunSetupItem(item, desk); });
  }
  // A setup item may have switched the sound on or off, so the Sound button is brought into line
  // with the setting.
  kv::SetButtonEnabled(kSoundMenu, kv::settings.soundOn, desk);
}

void HelpMenu(kv::Desktop& desk) {
  if (kv::settings.soundOn) StartSound("help.rpd");
  const bool romanian = screen.romanianHelp;
  switch (RunMenu(kHelpMenuLayout, desk)) {
    case 1:
      Held(desk, [&] {
        kv::ShowTextFile(50, 20, "About", romanian ? "r_about.hlp" : "e_about.hlp", desk);
      });
      break;
    case 2:
      Held(desk, [&] {
        kv::ShowTextFile(50, 20, "Menus help", romanian ? "r_menus.hlp" : "e_menus.hlp", desk);
      });
      break;
    case 3:
      // The memory figure is taken once, before the clock opens, so the title does not follow
      // later changes.
      Held(desk,
           [&desk] { kv::ClockWindow(200, 120, 440, 360, "Clock - " + FreeMemoryText(), desk); });
      break;
    case 4:
      Held(desk,
           [&desk] { kv::MessageBox("Memory info", "Mem Avail: " + FreeMemoryText(), desk); });
      break;
    default:
      kv::CloseWindow(1, desk);
      break;
  }
}

void SoundMenu(kv::Desktop& desk) {
  kv::settings.windowType = 0;
  // Unlike HelpMenu, this does not test soundOn; it relies on the Sound button being disabled
  // while the sound is off.
  StartSound("sound.rpd");
  switch (RunMenu(kSoundMenuLayout, desk)) {
    case 1:
      Held(desk, [&desk] {
        screen.soundFileName = kv::ChooseFile(50, 50, "*.rpd", "Select file to load", desk);
        if (!screen.soundFileName.empty()) StartSound(screen.soundFileName);
      });
      break;
    case 2:
      kv::PauseSound();
      // With this cleared, RenderToFile does not take the sound for playing and so does not resume
      // it after a render.
      kv::soundPlayer.soundPlaying = false;
      kv::CloseWindow(1, desk);
      break;
    default:
      kv::CloseWindow(1, desk);
      break;
  }
}

void RenderMenu(kv::Desktop& desk) {
  kv::settings.windowType = 0;
  const int item = RunMenu(kRenderMenuLayout, desk);
  // The menu has to be gone before the commands run, since they open their own choosers and count
  // the windows they close.
  kv::CloseWindow(1, desk);
  if (item == 1) RenderImagesCommand(desk);
  if (item == 2) RunAnimationCommand(desk);
}

// A frame left empty by a delete gets a new empty frame 1.
void KeepOneFrame(kv::Desktop& desk) {
  if (editor.frameCount == 0) NewFrame(desk);
}

void FrameCommand(BarEvent event, kv::Desktop& desk) {
  // Taken before the switch, because NewFrame moves the current frame and the copy below still
  // needs the old index as its source.
  const std::int16_t current = editor.currentFrameIndex;
  switch (event) {
    case kPreviousFrame:
      if (current > 1) GoToFrame(static_cast<std::int16_t>(current - 1));
      break;
    case kNextFrame:
      GoToFrame(static_cast<std::int16_t>(current + 1));
      break;
    case kNewFrame:
      // Nothing is copied when NewFrame fails.
      if (NewFrame(desk) && editor.copyFrames) CopyFrame(current, editor.currentFrameIndex, desk);
      break;
    case kDeleteFrame:
      DeleteFrame(current, desk);
      KeepOneFrame(desk);
      break;
    case kDeleteToEnd:
      DeleteFramesFrom(current, desk);
      KeepOneFrame(desk);
      break;
    case kLastFrame:
      // Asks for the highest possible index and relies on GoToFrame to stop at the last existing
      // frame.
      GoToFrame(kMostFrames);
      break;
    case kFirstFrame:
      GoToFrame(1);
      break;
    default:
      break;
  }
  RedrawScreen(desk);
  // Reported for every frame command, even one that just moves to another frame.
  platform::RecoveryChanged();
}

}  // namespace

void Act(std::int16_t event, kv::Desktop& desk) {
  // Sixteen consecutive events map to colours 0 to 15; they are handled ahead of the switch
  // because they form a range.
  if (event >= kFirstColour && event < kFirstColour + 16) {
    editor.currentColour = static_cast<std::int16_t>(event - kFirstColour);
    return;
  }
  switch (event) {
    case kFileMenu:
      FileMenu(desk);
      break;
    case kToolsMenu:
      ToolMenu(kToolsMenuLayout, 0, desk);
      break;
    case kSetupMenu:
      SetupMenu(desk);
      break;
    case kModifyMenu:
      ToolMenu(kModifyMenuLayout, 100, desk);
      break;
    case kHelpMenu:
      HelpMenu(desk);
      break;
    case kUndo:
      Undo(desk);
      platform::RecoveryChanged();
      break;
    case kOptimize:
      OptimizeCommand(desk);
      platform::RecoveryChanged();
      break;
    case kRefresh:
      RedrawScreen(desk);
      break;
    case kSoundMenu:
      SoundMenu(desk);
      break;
    case kPreviousFrame:
    case kNextFrame:
    case kNewFrame:
    case kDeleteFrame:
    case kDeleteToEnd:
    case kLastFrame:
    case kFirstFrame:
      FrameCommand(static_cast<BarEvent>(event), desk);
      break;
    case kRunAll:
    case kRunFromHere:
      // PlayFrames draws without the panels, so they have to be brought back afterwards;
      // kKeepPicture leaves the last frame played in place meanwhile.
      PlayFrames(event == kRunAll ? 1 : editor.currentFrameIndex, desk);
      editor.repaintFlags = kKeepPicture;
      kv::RedrawInPlace(desk);
      editor.repaintFlags = 0;
      break;
    case kRenderMenu:
      RenderMenu(desk);
      break;
    default:
      break;
  }
}

// Returns true with the chosen item in lastEvent. An event of -1, or another one inside the top
// window, keeps the menu waiting; an event elsewhere dismisses it.
bool MenuWait(int n, kv::Desktop& desk) {
  for (;;) {
    desk.Pump();
    const std::int16_t event = kv::dispatch.lastEvent;
    if (event >= 1 && event <= n) return true;
    if (event != -1 && !kv::EventInTopWindow(desk)) return false;
  }
}

// `below` is the number of windows under the question to close with it on a no. On a yes all of
// them stay open and exitConfirmed is set.
void ConfirmExit(int below, kv::Desktop& desk) {
  if (Confirmed({250, "Do you realy want to"}, {260, "exit to your OS?"}, desk)) {
    screen.exitConfirmed = true;
    return;
  }
  kv::CloseWindow(1 + below, desk);
}

void AddBarButtons(kv::Desktop& desk) {
  kv::OpenWindow(8, 0, 634, 19, "", false, desk);
  AddButtons(kMenuBar, desk);
  if (!kv::settings.soundOn) kv::SetButtonEnabled(kSoundMenu, false, desk);
  // These sixteen take event numbers 10 to 25, between the nine menu buttons and the step buttons.
  // Colour 3, for example, spans columns 70 to 90, with its swatch directly above its key.
  for (int c = 0; c < 16; ++c) {
    const int x1 = 20 * c + 10, x2 = 20 * c + 30;
    const char caption[] = {'~', kPaletteKeys[c], '~', '\0'};
    kv::AddButton(x1, 460, x2, 477, caption, kButtonStyle, ButtonMode(), "", desk);
    kv::FillBar(x1, 452, x2, 459, c, kv::gr::kSolidFill, desk);
    kv::AddImage(x1, 452, x2, 459, desk);
  }
  // The press settings must be in place before the buttons they are meant for are added. The delay
  // is still 150 when the function returns.
  kv::settings.pressDelay = 0;
  kv::settings.pressTracking = true;
  AddButtons(kStepButtons, desk);
  kv::settings.pressDelay = 150;
  kv::settings.pressTracking = true;
  AddButtons(kLongButtons, desk);
}

}  // namespace animator
