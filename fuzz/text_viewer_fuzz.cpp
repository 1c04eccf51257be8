// Text through the viewer, in either build's layout, scrolled by keys, then closed by
// its close box. The first byte picks the layout and the file's size (the text as it
// is, or repeated to fill the viewer's 64000-byte window exactly, just past it, or
// several times); the next eight pick the keys and how often each is pressed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/machine/halt.h"
#include "platform/pc.h"
#include "platform/scripting/script.h"
#include "toolkit/core/window_frames.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/text_viewer.h"
#include "toolkit/support/heap.h"

namespace {

using korvant::viewer;
using korvant::ViewerState;
using korvant_fuzz::Fail;

constexpr int kLeft = 40, kTop = 30;  // the viewer's corner
constexpr std::size_t kKeySlots = 8;
constexpr std::uint64_t kClickMs = 30;
constexpr std::string_view kKeys[] = {"Down", "PgDn", "End", "Up", "PgUp", "Home", "Right", "Left"};
constexpr std::size_t kSizes[] = {0, ViewerState::kBufferSize, ViewerState::kBufferSize + 1,
                                  3 * ViewerState::kBufferSize + 100};

// The viewer's file: `text` as it is (size 0), or repeated and cut to `size` bytes.
std::string FileOf(std::string_view text, std::size_t size) {
  if (size == 0 || text.empty()) return std::string(text);
  std::string file;
  file.reserve(size + text.size());
  while (file.size() < size) file += text;
  file.resize(size);
  return file;
}

// Drives the viewer each time it waits for input, through the PC's script: the next
// key the input picks, and after the last a click on its close box. One input a wait
// keeps the keys from queueing up behind a button's press delay. Checks the viewer's
// place in the file at every wait.
class DrivingDesktop : public korvant::Desktop {
 public:
  // The keys `picks` gives; the file the viewer shows.
  void Prepare(std::string_view picks, std::string file) {
    keys_.clear();
    for (const char pick : picks) {
      const auto byte = static_cast<std::uint8_t>(pick);
      const auto key = platform::KeyByName(kKeys[byte % std::size(kKeys)]);
      keys_.insert(keys_.end(), (byte >> 3) % 8 + 1, *key);
    }
    nextKey_ = 0;
    closing_ = false;
    file_ = std::move(file);
    std::size_t longest = 0;
    for (std::size_t start = 0; start <= file_.size();) {
      const std::size_t feed = std::min(file_.find('\n', start), file_.size());
      longest = std::max(longest, feed - start);
      start = feed + 1;
    }
    linesFit_ = longest < ViewerState::kBufferSize;
  }
  const std::string& file() const { return file_; }

  void Pump() override {
    if (const korvant::Window* w = korvant::TopWindow(); w && w->title == "Viewer") {
      Check();
      Drive(*w);
    }
    korvant::Desktop::Pump();
  }

 private:
  using Event = platform::ScriptEvent;

  static void Add(Event::Kind kind, std::uint64_t later, const auto& fill) {
    platform::Pc& pc = platform::ThePc();
    Event& event = pc.config.script.emplace_back();
    event.kind = kind;
    event.time = pc.host->Now() + later;
    fill(event);
  }

  void Drive(const korvant::Window& w) {
    if (nextKey_ < keys_.size()) {
      const platform::KeyCode key = keys_[nextKey_++];
      Add(Event::Kind::Key, 0, [&](Event& e) { e.ascii = key.ascii, e.scan = key.scan; });
      return;
    }
    if (closing_) return;
    closing_ = true;
    const korvant::Rect box = korvant::CloseBoxRect(w);
    Add(Event::Kind::Move, 0,
        [&](Event& e) { e.x = (box.x1 + box.x2) / 2, e.y = (box.y1 + box.y2) / 2; });
    Add(Event::Kind::Press, 0, [](Event&) {});
    Add(Event::Kind::Release, kClickMs, [](Event&) {});
  }

  void Check() const {
    const std::int64_t top = std::int64_t{viewer.windowStart} + viewer.topPos;
    const auto size = static_cast<std::int64_t>(file_.size());
    if (viewer.windowStart < 0 || viewer.topPos < 0 || viewer.bufLen < 0 ||
        viewer.bufLen > ViewerState::kBufferSize || viewer.windowStart + viewer.bufLen > size) {
      Fail("the viewer's window lies outside its file");
    }
    if (viewer.topPos > viewer.bufLen || (top > 0 && top >= size)) {
      Fail("the viewer's top line lies past the end of the file");
    }
    if (linesFit_ && top > 0 && file_[static_cast<std::size_t>(top - 1)] != '\n') {
      Fail("the viewer's top line starts inside a line");
    }
    if (viewer.column < 1 || viewer.column > ViewerState::kLastColumn) {
      Fail("the viewer's column out of range");
    }
  }

  std::vector<platform::KeyCode> keys_;
  std::size_t nextKey_ = 0;
  bool closing_ = false;
  std::string file_;
  bool linesFit_ = true;  // no line of the file is longer than the viewer's window
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = korvant_fuzz::Text(data, size);
  const auto control = static_cast<std::uint8_t>(input.empty() ? 0 : input[0]);
  const std::string_view picks = input.substr(std::min<std::size_t>(1, size)).substr(0, kKeySlots);
  const std::string_view text = input.substr(std::min(1 + kKeySlots, size));
  const korvant::Build build = control & 1 ? korvant::Build::Editor : korvant::Build::Demo;

  static DrivingDesktop desk;
  desk.Prepare(picks, FileOf(text, kSizes[(control >> 1) % std::size(kSizes)]));
  korvant_fuzz::WriteInput("VIEW.TXT", desk.file());
  korvant_fuzz::StartDesktop(desk, "");
  // Set after Init, as a program of that build has it once started (Init of the
  // editor's build would start the sound card for nothing here).
  korvant::SelectBuild(build);
  try {
    korvant::ShowTextFile(kLeft, kTop, "Viewer", "D:\\VIEW.TXT", desk);
  } catch (const platform::HaltRequest&) {
    Fail("the viewer did not close on its close box");
  }
  if (!viewer.buffer.empty() || viewer.viewFile.handle || korvant::heap.heldBytes != 0 ||
      korvant::WindowOpen()) {
    Fail("the closed viewer still holds its file, buffer or window");
  }
  return 0;
}
