// Script text through the parser: either an error naming its line, or events in time
// order whose every field is in range and whose keys read back from their own
// command line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/scripting/script.h"

namespace {

using korvant_fuzz::Fail;
using platform::ScriptEvent;

void CheckEvent(const ScriptEvent& event) {
  using Kind = ScriptEvent::Kind;
  switch (event.kind) {
    case Kind::Key: {
      std::optional<platform::ScriptError> error;
      // The round trip goes from the parsed codes to command text and back, and must give exactly
      // one key event.
      const auto again =
          platform::ParseScript(platform::KeyCommand(event.ascii, event.scan) + "\n", "key", error);
      if (error || again.size() != 1 || again[0].kind != Kind::Key) {
        Fail("a key's own command line does not read back");
      }
      // The scan code is compared only when ascii is 0; a key with a character may come back with
      // another scan code.
      if (again[0].ascii != event.ascii || (event.ascii == 0 && again[0].scan != event.scan)) {
        Fail("a key reads back as another");
      }
      return;
    }
    case Kind::Move:
      if (event.x < 0 || event.x > 32767 || event.y < 0 || event.y > 32767) {
        Fail("a move out of the coordinate range");
      }
      return;
    case Kind::Press:
    case Kind::Release:
      if (event.button != 0 && event.button != 1) Fail("a button neither left nor right");
      return;
    case Kind::Shot:
    case Kind::Dump:
      // With no separator and no leading dot, neither "a/b" nor ".." can pass as a name.
      if (event.name.empty() || event.name.find_first_of("/\\") != std::string::npos ||
          event.name[0] == '.') {
        Fail("a picture name that leaves the folder");
      }
      return;
  }
  // Each case above returns, so only a kind outside the listed ones gets here.
  Fail("an event of no kind");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<platform::ScriptError> error;
  const auto events = platform::ParseScript(korvant_fuzz::Text(data, size), "in", error);
  // A refused script must give no events, not those before the bad line, and its message must
  // start with the name passed to the parser, here "in".
  if (error) {
    if (!events.empty()) Fail("events besides an error");
    if (!error->message.starts_with("in:")) Fail("an error without its line");
    return 0;
  }
  std::uint64_t time = 0;
  for (const ScriptEvent& event : events) {
    // Equal times are allowed: 0, 40, 40 passes, while 40, 30 fails. Starting from 0 lets the
    // first event have any time.
    if (event.time < time) Fail("events out of time order");
    time = event.time;
    CheckEvent(event);
  }
  return 0;
}
