/*
 * Turns timed input events into script lines and writes them to a text file as they come. Open
 * starts a fresh recording, Record adds an event as a `wait` line where time has passed and then
 * its command, and Close tells whether the file is whole. The first failed write is kept in
 * failure_, which silences later writes until Close reports it or Open starts anew.
 */
#include "platform/scripting/recorder.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::string_view ButtonName(int button) {
  return button == 1 ? "right" : "left";
}

std::string CommandFor(const ScriptEvent& event) {
  using Kind = ScriptEvent::Kind;
  switch (event.kind) {
    case Kind::Key:
      return KeyCommand(event.ascii, event.scan);
    case Kind::Move:
      return "move " + std::to_string(event.x) + " " + std::to_string(event.y);
    case Kind::Press:
      return "press " + std::string(ButtonName(event.button));
    case Kind::Release:
      return "release " + std::string(ButtonName(event.button));
    case Kind::Shot:
      return "shot " + event.name;
    case Kind::Dump:
      return "dump " + event.name;
  }
  return {};
}

// The text of a failure's errno, or `otherwise` when it gave none.
std::string Reason(int failure, const char* otherwise) {
  return failure > 0 ? std::strerror(failure) : otherwise;
}

}  // namespace

bool ScriptRecorder::Open(const std::string& path, std::string& error) {
  if (out_.is_open()) out_.close();
  out_.clear();
  errno = 0;
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_.is_open()) {
    error = "cannot write " + path + ": " + Reason(errno, "open failed");
    return false;
  }
  path_ = path;
  lastTime_ = 0;
  failure_ = 0;
  return true;
}

// Each line is flushed at once so that a run which crashes keeps what it recorded.
void ScriptRecorder::Write(const std::string& line) {
  if (!out_.is_open() || failure_ != 0) return;
  errno = 0;
  out_ << line << '\n' << std::flush;
  if (!out_) failure_ = errno != 0 ? errno : -1;
}

void ScriptRecorder::Record(const ScriptEvent& event) {
  // Times are unsigned, so an event no later than the last one gets no `wait` rather than a
  // wrapped difference. Events at 0, 30 and 30 give a single `wait 30`, before the second.
  if (event.time > lastTime_) {
    Write("wait " + std::to_string(event.time - lastTime_));
    lastTime_ = event.time;
  }
  Write(CommandFor(event));
}

bool ScriptRecorder::Close(std::string& error) {
  if (!out_.is_open()) return true;
  errno = 0;
  out_.close();
  // The first failure's errno wins; this only catches one that shows up at closing.
  if (failure_ == 0 && out_.fail()) failure_ = errno != 0 ? errno : -1;
  if (failure_ == 0) return true;
  error = "the recording in " + path_ + " is not whole: " + Reason(failure_, "write failed");
  return false;
}

}  // namespace platform
