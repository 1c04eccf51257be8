// Bytes as a drawing that the modify tools and then Optimize work on. The first byte
// gives how many tool uses lead the input (up to 8); each takes 13 bytes: the tool
// (Move, Delete or Insert Point, Move or Delete Area) and three screen points as
// little-endian words, the press, the release and the click that drops a moved area.
// The rest is the drawing file. Every frame must stay a whole chain, Optimize must
// leave no spare point and account for every point, and the drawing must save and
// load back as itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/screen/editor_screen.h"
#include "animator/tools/modify_tools.h"
#include "animator/tools/optimize.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos/dos_paths.h"
#include "platform/machine/halt.h"
#include "platform/pc.h"
#include "platform/scripting/script.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"

namespace {

using animator::editor;
using korvant_fuzz::Fail;
using Event = platform::ScriptEvent;

constexpr std::size_t kMostUses = 8;
constexpr std::size_t kUseBytes = 13;
constexpr std::uint64_t kStepMs = 40;  // between the scripted mouse changes of a use
constexpr std::array kTools{animator::kMovePointTool, animator::kDeletePointTool,
                            animator::kInsertPointTool, animator::kMoveAreaTool,
                            animator::kDeleteAreaTool};

struct ScreenPoint {
  int x, y;
};
struct ToolUse {
  std::uint8_t tool;
  ScreenPoint press, release, drop;
};

ScreenPoint PointAt(std::string_view bytes) {
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
  };
  return {word(0) % 640, word(2) % 480};
}

// Splits the input into its tool uses and the drawing file after them.
std::vector<ToolUse> TakeUses(std::string_view& input) {
  std::vector<ToolUse> uses;
  if (input.empty()) return uses;
  std::size_t count = static_cast<std::uint8_t>(input[0]) % (kMostUses + 1);
  input.remove_prefix(1);
  for (; count > 0 && input.size() >= kUseBytes; --count) {
    uses.push_back({kTools[static_cast<std::uint8_t>(input[0]) % kTools.size()],
                    PointAt(input.substr(1)), PointAt(input.substr(5)), PointAt(input.substr(9))});
    input.remove_prefix(kUseBytes);
  }
  return uses;
}

void Add(Event::Kind kind, std::uint64_t later, ScreenPoint at = {}) {
  platform::Pc& pc = platform::ThePc();
  Event& event = pc.config.script.emplace_back();
  event.kind = kind;
  event.time = pc.host->Now() + later;
  event.x = at.x;
  event.y = at.y;
}

// The mouse of one tool use: press, drag, release; then a click for a moved area.
void ScriptUse(const ToolUse& use) {
  Add(Event::Kind::Move, 0, use.press);
  Add(Event::Kind::Press, 0);
  Add(Event::Kind::Move, kStepMs, use.release);
  Add(Event::Kind::Release, 2 * kStepMs);
  if (use.tool != animator::kMoveAreaTool) return;
  Add(Event::Kind::Move, 3 * kStepMs, use.drop);
  Add(Event::Kind::Press, 4 * kStepMs);
  Add(Event::Kind::Release, 5 * kStepMs);
}

// Presses the report's "~O~k" once it waits (the Optimize window's own wait is
// answered by a key queued before it opens).
class DrivingDesktop : public animator::EditorDesktop {
 public:
  void Pump() override {
    if (const korvant::Window* w = korvant::TopWindow(); w && w->title == "Raport" && !answered_) {
      answered_ = true;
      AddKey('o');
    }
    animator::EditorDesktop::Pump();
  }
  void Forget() { answered_ = false; }

  static void AddKey(std::uint8_t ascii) {
    platform::Pc& pc = platform::ThePc();
    Event& key = pc.config.script.emplace_back();
    key.kind = Event::Kind::Key;
    key.time = pc.host->Now();
    key.ascii = ascii;
  }

 private:
  bool answered_ = false;
};

using korvant_fuzz::Drawing;
using korvant_fuzz::DrawnPoint;
using korvant_fuzz::Frames;

// After a run that went to its end, no three line points in a row lie on one line.
void CheckOptimized(std::size_t before) {
  const std::vector<DrawnPoint> frame = Frames().back();
  if (animator::optimizeRun.interrupted) Fail("an Optimize run stopped with no input");
  if (static_cast<std::size_t>(animator::optimizeRun.deleted) + frame.size() != before ||
      static_cast<std::size_t>(animator::optimizeRun.remaining) != frame.size()) {
    Fail("an Optimize report that does not account for every point");
  }
  for (std::size_t i = 0; i + 2 < frame.size(); ++i) {
    const DrawnPoint &p = frame[i], &q = frame[i + 1], &r = frame[i + 2];
    if (p.kind == animator::KindLine && q.kind == animator::KindLine &&
        r.kind == animator::KindLine && animator::Collinear(p.x, p.y, q.x, q.y, r.x, r.y)) {
      Fail("a spare point left by Optimize");
    }
  }
}

// As the editor's main loop runs a tool: once a button is down, and until none is.
void RunTool(const ToolUse& use, korvant::Desktop& desk) {
  ScriptUse(use);
  int x = 0, y = 0;
  std::uint16_t buttons = 0;
  animator::WaitMouse(x, y, buttons, false, desk);
  animator::screen.currentTool = use.tool;
  animator::ToolDispatch(desk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static DrivingDesktop desk;
  std::string_view input = korvant_fuzz::Text(data, size);
  const std::vector<ToolUse> uses = TakeUses(input);
  platform::PcConfig config;
  config.idleExitMs = 60'000;  // a tool waiting for input it never gets ends the run
  korvant_fuzz::StartMachine("", std::move(config));
  korvant::settings.zoomOpen = false;
  desk.Init();
  desk.Forget();
  korvant::toolkit.build = korvant::Build::Editor;
  korvant::OpenWindow(0, 0, 639, 25, "", false, desk);  // the menu bar the tools repaint
  animator::InitDrawing(desk);
  korvant_fuzz::WriteInput("IN.2DE", input);

  try {
    animator::LoadDrawing("D:\\IN.2DE", desk);
    if (platform::IOResult() != 0) Fail("a load leaving a file error pending");
    for (const ToolUse& use : uses) {
      RunTool(use, desk);
      Frames();
    }
    const std::size_t before = Frames().back().size();
    DrivingDesktop::AddKey('\r');
    animator::OptimizeCommand(desk);
    if (before > 0) CheckOptimized(before);
    const Drawing optimized = Frames();

    animator::SaveDrawing("D:\\OUT.2DE", desk);
    if (platform::IOResult() != 0) Fail("a save that failed");
    animator::LoadDrawing("D:\\OUT.2DE", desk);
    if (Frames() != optimized) Fail("a modified drawing that loads back as another");
  } catch (const platform::HaltRequest&) {
    Fail("the program halted");
  }
  animator::DeleteFrame(0, desk);
  return 0;
}
