// The toolkit's event sounds: the guarded play, the sound card's start inside Init and
// the wait for the last sound inside Done.
#pragma once

#include <string_view>

#include "toolkit/core/desktop.h"

namespace korvant {

// Plays `name` when the file exists, no sound is playing and `soundOn` is set; a sound
// asked for while another plays is dropped.
void PlaySound(std::string_view name, Desktop& desk);

// Init's sound start-up: starts the card, reports it in text mode, leaves in `soundOn`
// whether the card answered and plays `startSound`.
void StartSoundCard(Desktop& desk);

// Done's wait for the last sound. The editor's build says so and lets a key cut the
// sound off; the demo's waits without a word.
void WaitForLastSound(Desktop& desk);

}  // namespace korvant
