// The file named on the editor's command line: a drawing opens as File / Open opens
// it, an animation plays as Run animation plays it.
#pragma once

namespace korvant {
class Desktop;
}

namespace animator {

// Once the screen is built: opens or plays the command line's file, if any. A file
// that is missing, or is not what its name says, is told in a message box and the
// drawing stays empty.
void OpenStartFile(korvant::Desktop& desk);

}  // namespace animator
