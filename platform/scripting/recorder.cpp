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

}  // namespace

bool ScriptRecorder::Open(const std::string& path, std::string& error) {
  if (out_.is_open()) out_.close();
  out_.clear();
  errno = 0;
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_.is_open()) {
    error = "cannot write " + path + ": " + (errno != 0 ? std::strerror(errno) : "open failed");
    return false;
  }
  lastTime_ = 0;
  return true;
}

// Each line is flushed at once so that a run which crashes keeps what it recorded.
void ScriptRecorder::Record(const ScriptEvent& event) {
  if (!out_.is_open()) return;
  if (event.time > lastTime_) {
    out_ << "wait " << event.time - lastTime_ << '\n' << std::flush;
    lastTime_ = event.time;
  }
  out_ << CommandFor(event) << '\n' << std::flush;
}

}  // namespace platform
