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
  // After a write fails nothing more is written; Close tells it.
  void Record(const ScriptEvent& event);
  // Closes the file; false (with `error` set) when some of the recording was lost.
  bool Close(std::string& error);

 private:
  void Write(const std::string& line);

  std::ofstream out_;
  std::string path_;
  std::uint64_t lastTime_ = 0;
  int failure_ = 0;  // the errno of the first failed write, -1 when it gave none
};

}  // namespace platform
