// --record: writes every input event of a run in the script format.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/scripting/script.h"

namespace platform {

class ScriptRecorder {
 public:
  // Opens FILE for writing; false (with `error` set) when it cannot be created.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return out_.is_open(); }
  // Writes `wait` for the time since the previous event, then the event's command.
  void Record(const ScriptEvent& event);

 private:
  std::ofstream out_;
  std::uint64_t lastTime_ = 0;
};

}  // namespace platform
