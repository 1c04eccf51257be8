// Ending the program from anywhere, as a DOS program's halt does.
#pragma once

namespace platform {

// Thrown by Halt and caught by the program runner, which shuts the host down and
// returns `code` as the exit status.
struct HaltRequest {
  int code;
};

[[noreturn]] inline void Halt(int code) {
  throw HaltRequest{code};
}

}  // namespace platform
