/*
 * Runs the Setup menu's items and stores their answers in the editor's, the drawing tools' and the
 * toolkit's settings. RunSetupItem picks the item by number. The options window is filled from a
 * table and read back through the same table, while the value items go through AskForItem, which
 * shows the menu's button pressed and then asks for a number.
 */
#include "animator/screen/options.h"

#include <cstdint>
#include <string_view>

#include "animator/model/drawing.h"
#include "animator/screen/screen_state.h"
#include "animator/tools/drawing_tools.h"
#include "platform/services.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/check_boxes.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/value_dialog.h"
#include "toolkit/sound/sound_player.h"

namespace animator {
namespace {

namespace kv = korvant;

constexpr int kItemStyle = 4;
constexpr int kBoxStyle = 1;
constexpr std::int16_t kCloseBox = 1;

// `setting` points at the live variable: it gives the box its first state and receives its last
// one.
struct OptionBox {
  std::int16_t x, y;
  const char* caption;
  bool* setting;
};

// In creation order, which is also the order their states are read back in.
constexpr OptionBox kOptionBoxes[] = {
    {180, 130, " ~D~raw radius", &drawingTools.drawRadius},
    {310, 130, " ~S~how points", &editor.showPoints},
    {180, 150, " ~R~omanian help", &screen.romanianHelp},
    {310, 150, " ~P~repare screen", &editor.prepareScreen},
    {180, 190, " ~C~opy frames", &editor.copyFrames},
    {180, 170, " R~e~al refresh", &kv::settings.repaintOnClose},
    {310, 170, " Re~l~ief buttons", &kv::toolkit.reliefText},
    {310, 190, " S~o~und", &kv::settings.soundOn},
};

// The menu's item drawn pressed again, so that it stays pressed while its dialog is up.
void ShowItemPressed(SetupItem item, kv::Desktop& desk) {
  const kv::Window* menu = kv::RequireWindow();
  // Items count from 1 and the buttons from 0, so item 2 is buttons[1]. Without a window, or with
  // fewer buttons than the item's number, nothing is drawn.
  if (menu == nullptr || menu->buttons.size() < static_cast<std::size_t>(item)) return;
  const kv::Button& b = menu->buttons[static_cast<std::size_t>(item) - 1];
  kv::DrawButton(b.x1, b.y1, b.x2, b.y2, kItemStyle, b.caption, true, true, desk);
}

std::uint16_t AskForItem(SetupItem item, int x1, int y1, int x2, int y2, std::uint16_t minimum,
                         std::uint16_t maximum, std::uint16_t current, std::string_view title,
                         kv::Desktop& desk) {
  // Comes before the dialog opens, while the menu is still the window that RequireWindow gives.
  ShowItemPressed(item, desk);
  return kv::AskValue(x1, y1, x2, y2, minimum, maximum, current, title, desk);
}

}  // namespace

void OptionsWindow(kv::Desktop& desk) {
  kv::settings.windowType = 1;
  kv::OpenWindow(150, 100, 460, 225, "Options", true, desk);
  for (const OptionBox& box : kOptionBoxes) {
    kv::AddCheckBox(box.x, box.y, box.caption, kBoxStyle, *box.setting, desk);
  }
  // Both ways out of this loop, the close box and a quit request, go on to store the boxes'
  // states.
  do {
    desk.Pump();
  } while (kv::dispatch.lastEvent != kCloseBox && !platform::QuitRequested());
  int index = 0;
  // Index 0 is the first row and 7 the last. A box added to the window outside the table would
  // shift these numbers and mix up the settings.
  for (const OptionBox& box : kOptionBoxes) *box.setting = kv::CheckBoxState(index++, desk);
  // The player waits for the card without end when none answered at start-up.
  kv::settings.soundOn = kv::settings.soundOn && kv::soundPlayer.cardReady;
  // Tested after the card rule above, so that a ticked Sound box without a ready card also stops a
  // sound marked as playing.
  if (kv::soundPlayer.soundPlaying && !kv::settings.soundOn) kv::PauseSound();
}

void AskFramesDelay(kv::Desktop& desk) {
  editor.framesDelay = AskForItem(kFramesDelayItem, 310, 32, 400, 242, 0, 2000, editor.framesDelay,
                                  "Set delay at animation", desk);
}

void AskPointsSpace(kv::Desktop& desk) {
  const std::uint16_t space =
      AskForItem(kPointsSpaceItem, 310, 32, 400, 242, 0, 30,
                 static_cast<std::uint16_t>(editor.pointsSpace), "Set Space Between Points", desk);
  // The dialog accepts 0, but AddRound advances its angle by pointsSpace and would never reach 360
  // with a step of 0.
  editor.pointsSpace = static_cast<std::int16_t>(space == 0 ? 1 : space);
}

void AskPalette(kv::Desktop& desk) {
  // The scheme is stored before ApplyPalette runs, and the range 1..8 passed to the dialog fits
  // the byte it is cast to.
  kv::settings.paletteScheme = static_cast<std::uint8_t>(AskForItem(
      kPaletteItem, 310, 72, 460, 182, 1, 8, kv::settings.paletteScheme, "Set Palette", desk));
  desk.ApplyPalette();
}

void RunSetupItem(int item, kv::Desktop& desk) {
  switch (item) {
    case kOptionsItem:
      OptionsWindow(desk);
      break;
    case kFramesDelayItem:
      AskFramesDelay(desk);
      break;
    case kPointsSpaceItem:
      AskPointsSpace(desk);
      break;
    case kPaletteItem:
      AskPalette(desk);
      break;
    default:
      break;
  }
}

}  // namespace animator
