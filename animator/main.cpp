// The animation editor.
#include "animator/screen/editor_screen.h"
#include "platform/host/runner.h"

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, {"animator", "The Korvant animation editor."},
                              animator::RunEditor);
}
