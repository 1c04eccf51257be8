// The Setup menu's settings: the options window and the three value dialogs.
#pragma once

namespace korvant {
class Desktop;
}

namespace animator {

// The Setup menu's items, numbered as its buttons.
enum SetupItem : int { kOptionsItem = 1, kFramesDelayItem, kPointsSpaceItem, kPaletteItem };

// Each item runs held, over the open Setup menu: the windows it opens stay up until
// the caller closes them with the menu.

// Item 1: eight check boxes; the states they show when the close box fires become the
// settings. Sound stays off without a sound card that answered.
void OptionsWindow(korvant::Desktop& desk);
// Item 2: framesDelay, 0..2000 ms.
void AskFramesDelay(korvant::Desktop& desk);
// Item 3: pointsSpace, 1..30 degrees (0 is taken as 1).
void AskPointsSpace(korvant::Desktop& desk);
// Item 4: paletteScheme 1..8, loaded at once.
void AskPalette(korvant::Desktop& desk);

// Item `item` of the Setup menu; anything else does nothing.
void RunSetupItem(int item, korvant::Desktop& desk);

}  // namespace animator
