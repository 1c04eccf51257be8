// The animation editor.
#include "animator/screen/editor_screen.h"
#include "platform/host/runner.h"

// Hands the program's texts and RunEditor to platform::RunProgram and returns its result as the
// exit code; argv is passed on unread.
int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv,
                              {"animator",
                               "The Korvant animation editor. A FILE.2de opens as File / Open "
                               "opens it;\na FILE.2da plays as Run animation plays it.",
                               "[FILE.2de | FILE.2da]"},
                              animator::RunEditor);
}
