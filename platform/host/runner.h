// Runs a program on the PC: reads the host options, starts the host and the PC,
// calls the program and turns a halt into the exit status.
#pragma once

namespace platform {

struct ProgramInfo {
  const char* name;     // as in --help
  const char* summary;  // what --help says of the program
  // The file the program takes on its command line, as --help shows it; nullptr
  // for none.
  const char* operand = nullptr;
};

// Exit status: the program's halt code (0 when it returns), 2 for a bad host option
// or script or a display that cannot be opened, 3 when a headless script ran out.
int RunProgram(int argc, const char* const* argv, const ProgramInfo& info, void (*program)());

}  // namespace platform
