// Writes a seeded random input script for a soak run of one of the programs:
//   soak_script --program animator|demo --seed S --events N
// Every line but `wait` is one event; the same seed gives the same script. The input
// leans towards the places that do something: the menu bar and menus, hot letters,
// dialogs' buttons, name lines and lists, and the editor's drawing area.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// splitmix64: small, and the same numbers on every compiler and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // A number from `low` to `high`, both included.
  int Between(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool OneIn(int n) { return Between(1, n) == 1; }
  // One of an array's or a span's items.
  template <typename Items>
  const auto& Pick(const Items& items) {
    return items[static_cast<std::size_t>(Between(0, static_cast<int>(std::size(items)) - 1))];
  }

 private:
  std::uint64_t state_;
};

struct Area {
  int x1, y1, x2, y2;
};

// The keys that open something deep (a tool, a dialog), each followed by a wait, and
// what comes after them.
struct Sequence {
  std::string_view keys;
  enum class Then : std::uint8_t { Nothing, Draw, Name } then;
};

// Where a titled window opens: its title bar, and the close box at its left end.
struct Window {
  int x1, y1, x2;
  Area TitleBar() const { return {x1, y1, x2, y1 + 22}; }
  Area CloseBox() const { return {x1 + 12, y1 + 11, x1 + 18, y1 + 17}; }
};

// Where a program's input lands. Spots are small targets (buttons, boxes to tick);
// areas are where drags and free clicks go. Many windows end only by their close box.
struct Layout {
  std::span<const Area> barButtons;
  std::span<const Area> items;  // the rows of the drop-down menus, or the windows' buttons
  std::span<const Area> spots;
  std::span<const Area> dragAreas;
  std::span<const Window> windows;
  std::span<const Sequence> sequences;
  int fileDialogShift;  // how far right of the editor's the file dialog opens
  std::string_view hotLetters;
  std::string_view quitLetters;  // they end the program at once: typed only now and then
};

// The file dialog as the editor opens it: close box, the three lines' buttons and the
// lines, OK, Cancel, parent and root, the list's scroll buttons and the list.
constexpr Area kFileDialog[] = {
    {62, 61, 67, 66},     {62, 92, 78, 102},    {62, 112, 78, 122},   {62, 132, 78, 142},
    {92, 92, 440, 102},   {92, 112, 440, 122},  {92, 132, 440, 142},  {366, 192, 440, 206},
    {366, 217, 440, 231}, {367, 262, 397, 277}, {409, 262, 440, 277}, {62, 182, 78, 370},
    {92, 185, 350, 368},
};
constexpr Area kNameLine = {66, 132, 74, 142};

// The editor: bar buttons, the drop-down menus' rows, the frame and colour panels and
// its dialogs.
constexpr Area kEditorBar[] = {{10, 1, 75, 18},   {75, 1, 140, 18},  {140, 1, 210, 18},
                               {210, 1, 280, 18}, {280, 1, 340, 18}, {340, 1, 420, 18},
                               {420, 1, 490, 18}, {490, 1, 560, 18}, {560, 1, 632, 18}};
constexpr Area kEditorMenus[] = {
    {11, 24, 129, 96},    // File
    {87, 24, 191, 131},   // Tools
    {161, 24, 301, 96},   // Setup
    {251, 24, 369, 131},  // Modify
    {501, 24, 633, 96},   // Help
    {491, 24, 560, 60},   // Sound
    {522, 405, 632, 443}  // Render
};
// The colour swatches, frame buttons and Render; the exit box's Yes and No; the
// options' boxes; the value dialog's up and down and its Ok; a message box's Ok; the
// optimizer's Optimize and Cancel.
constexpr Area kEditorSpots[] = {
    {10, 452, 330, 477},  {336, 452, 506, 477}, {558, 452, 632, 477}, {250, 270, 310, 287},
    {330, 270, 390, 287}, {180, 132, 194, 204}, {310, 132, 324, 204}, {318, 202, 336, 231},
    {338, 219, 388, 231}, {290, 256, 350, 274}, {160, 292, 300, 310}, {330, 292, 480, 310},
};
// The file dialog, options, help viewer, clock, exit box, optimize report and memory box.
constexpr Window kEditorWindows[] = {{50, 52, 460},   {150, 100, 460}, {50, 20, 550},
                                     {200, 120, 440}, {220, 200, 420}, {140, 120, 500},
                                     {232, 194, 406}};
constexpr Area kEditorDrag[] = {{0, 22, 639, 448}, {320, 40, 390, 200}, {150, 100, 460, 225}};
using Then = Sequence::Then;
// The help viewers and the clock come from the menus now and then: they end only by
// their close boxes, and would hold too much of the run.
constexpr Sequence kEditorSequences[] = {
    {"tr", Then::Draw},    {"tc", Then::Draw},     {"te", Then::Draw},    {"tf", Then::Draw},
    {"tl", Then::Draw},    {"ti", Then::Draw},     {"mm", Then::Draw},    {"md", Then::Draw},
    {"mi", Then::Draw},    {"mv", Then::Draw},     {"ml", Then::Draw},    {"fo", Then::Name},
    {"fs", Then::Name},    {"fn", Then::Nothing},  {"so", Then::Nothing}, {"sf", Then::Nothing},
    {"sp", Then::Nothing}, {"sa", Then::Nothing},  {"he", Then::Nothing}, {"op", Then::Nothing},
    {"*r", Then::Nothing}, {"*u", Then::Nothing},  {"p", Then::Nothing},  {"r", Then::Nothing},
    {"n", Then::Draw},     {"fxy", Then::Nothing},
};
constexpr Layout kEditor = {kEditorBar,
                            kEditorMenus,
                            kEditorSpots,
                            kEditorDrag,
                            kEditorWindows,
                            kEditorSequences,
                            0,
                            "ftsmhupeonxrcliadvy<>^v*!@#$%&",
                            ""};

// The demo: its bar, its windows' buttons, boxes and trackers, and the windows.
constexpr Area kDemoBar[] = {{2, 2, 52, 18},    {52, 2, 102, 18},  {102, 2, 152, 18},
                             {152, 2, 212, 18}, {212, 2, 282, 18}, {282, 2, 352, 18},
                             {352, 2, 412, 18}, {580, 2, 635, 18}};
constexpr Area kDemoButtons[] = {
    {80, 270, 180, 290},  {210, 270, 310, 290},                        // file window
    {110, 280, 230, 300}, {250, 280, 370, 300},                        // progress: OK, Cancel
    {160, 300, 260, 320}, {270, 300, 370, 320}, {380, 300, 480, 320},  // palette
    {220, 160, 310, 400}, {330, 160, 420, 400},                        // showcase
};
constexpr Area kDemoSpots[] = {
    {70, 90, 140, 210},    // file window: its boxes
    {160, 140, 480, 160},  // trackers
    {160, 210, 480, 230},
};
// The file window, about, viewers, clock, palette, the showcase's windows and the file
// dialog.
constexpr Window kDemoWindows[] = {
    {40, 40, 350},   {40, 70, 520},   {50, 70, 550},   {60, 80, 560},
    {180, 100, 460}, {120, 110, 520}, {30, 20, 200},   {60, 40, 230},
    {90, 60, 260},   {120, 80, 290},  {150, 100, 320}, {180, 120, 350},
    {210, 140, 380}, {200, 20, 440},  {120, 52, 530},  {70, 90, 415},
};
constexpr Area kDemoDrag[] = {{0, 0, 639, 479}, {150, 140, 490, 240}, {40, 20, 440, 450}};
constexpr Sequence kDemoSequences[] = {
    {"fe", Then::Name}, {"fp", Then::Nothing}, {"fl", Then::Nothing},
    {"p", Then::Draw},  {"a", Then::Nothing},  {"h", Then::Draw},
};
constexpr Layout kDemo = {kDemoBar,       kDemoButtons, kDemoSpots,     kDemoDrag, kDemoWindows,
                          kDemoSequences, 70,           "fcarhplbuseo", "q"};

// Plain names to type into the file dialogs: the fixture's files, others that are
// not there, and bare words.
constexpr std::string_view kFixtureNames[] = {"small.2de", "cut.2de", "note.txt", "start.rpd",
                                              "SMALL.2DE"};
constexpr std::string_view kExtensions[] = {".2de", ".txt", ".rpd", ""};
constexpr Area kScreen = {0, 0, 639, 479};
constexpr std::string_view kNamedKeys[] = {"Up",   "Down", "Left", "Right",     "PgUp", "PgDn",
                                           "Home", "End",  "Tab",  "Backspace", "Del",  "Ins"};

class Writer {
 public:
  Writer(const Layout& layout, std::uint64_t seed) : layout_(layout), random_(seed) {}

  // Writes events until `events` have been written.
  void Run(long events) {
    for (written_ = 0; written_ < events;) {
      if (!held_.empty() && --holdFor_ <= 0) {
        if (events - written_ > 1) Event("move " + heldAt_);
        Event("release " + held_);
        held_.clear();
      } else {
        Next(events - written_);
      }
      if (!random_.OneIn(4)) Line("wait " + std::to_string(Pause()));
    }
  }

 private:
  void Line(const std::string& text) { std::printf("%s\n", text.c_str()); }
  void Event(const std::string& text) {
    Line(text);
    ++written_;
  }
  int Pause() {
    if (random_.OneIn(40)) return random_.Between(800, 3000);
    return random_.Between(1, 6) * random_.Between(5, 60);
  }
  // A point of `a` as "X Y". Every number is drawn in a statement of its own: the order
  // of a call's arguments, or of a sum's terms, is the compiler's.
  std::string Point(const Area& a) {
    const int x = random_.Between(a.x1, a.x2);
    const int y = random_.Between(a.y1, a.y2);
    return Text(x, y);
  }
  std::string Click(const Area& a) { return "click " + Point(a); }
  void Key(std::string_view name) { Event("key " + std::string(name)); }
  char Letter() { return static_cast<char>('a' + random_.Between(0, 25)); }
  std::string Name() {
    if (random_.OneIn(3)) return std::string(random_.Pick(kFixtureNames));
    std::string name;
    // Now and then longer than a name can be, or than its line is wide.
    for (int n = random_.OneIn(10) ? random_.Between(9, 70) : random_.Between(1, 8); n > 0; --n) {
      name += random_.OneIn(4) ? static_cast<char>('0' + random_.Between(0, 9)) : Letter();
    }
    return name + std::string(random_.Pick(kExtensions));
  }

  // A spot of the program's own, or of the file dialog.
  Area Spot() {
    if (random_.OneIn(2)) return random_.Pick(layout_.spots);
    return Shifted(random_.Pick(kFileDialog));
  }
  Area Shifted(Area a) const {
    const int dx = layout_.fileDialogShift;
    return {a.x1 + dx, a.y1, a.x2 + dx, a.y2};
  }
  // Where a drag or a held button starts: not on a title bar, for a window moved away
  // from where it opened keeps its close box out of reach; now and then anywhere.
  std::pair<int, int> Start(const Area& a, bool anywhere) {
    const auto onTitle = [this](int x, int y) {
      return std::ranges::any_of(layout_.windows, [x, y](const Window& w) {
        const Area t = w.TitleBar();
        return x >= t.x1 && x <= t.x2 && y >= t.y1 && y <= t.y2;
      });
    };
    int x = 0, y = 0;
    if (!anywhere && recentCount_ > 0 && random_.OneIn(3)) {
      // Near where an earlier drag began or ended: on a shape's point, for the tools
      // that move, delete and insert points.
      const auto [rx, ry] = recent_[static_cast<std::size_t>(
          random_.Between(0, static_cast<int>(std::min(recentCount_, recent_.size())) - 1))];
      return {std::clamp(rx + random_.Between(-2, 2), 0, 639),
              std::clamp(ry + random_.Between(-2, 2), 0, 479)};
    }
    for (int tries = 0; tries < 20; ++tries) {
      x = random_.Between(a.x1, a.x2);
      y = random_.Between(a.y1, a.y2);
      if (anywhere || !onTitle(x, y)) break;
    }
    return {x, y};
  }
  void Remember(int x, int y) { recent_[recentCount_++ % recent_.size()] = {x, y}; }
  static std::string Text(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
  // A drag, mostly short; one that may move a window is dragged back at once.
  void Drag(const Area& a, long room) {
    const bool anywhere = room > 1 && random_.OneIn(10);
    const auto [x, y] = Start(a, anywhere);
    const int reach = !anywhere && random_.OneIn(4) ? 640 : 50;
    const int toX = std::clamp(x + random_.Between(-reach, reach), 0, 639);
    const int toY = std::clamp(y + random_.Between(-reach, reach), 0, 479);
    const std::string from = Text(x, y), to = Text(toX, toY);
    Remember(x, y);
    Remember(toX, toY);
    const std::string steps = " " + std::to_string(random_.Between(1, 30));
    Event("drag " + from + " " + to + steps);
    if (anywhere) Event("drag " + to + " " + from + steps);
  }

  // Keys that go deep from wherever the program is, after the keys that leave a box's
  // Ok, a menu or a dialog, then what belongs after them: at most nine events.
  void Deep(const Sequence& sequence) {
    for (const char* key : {"o", "Esc", "Esc"}) {
      Key(key);
      Line("wait 200");
    }
    for (const char c : sequence.keys) {
      Key(std::string(1, c));
      Line("wait 400");
    }
    switch (sequence.then) {
      case Then::Nothing:
        break;
      case Then::Draw:
        for (int n = random_.Between(1, 3); n > 0; --n) Drag(random_.Pick(layout_.dragAreas), 1);
        break;
      case Then::Name:
        Event(Click(Shifted(kNameLine)));
        Line("wait 200");
        Event("type " + Name());
        Key(random_.OneIn(5) ? "Esc" : "Enter");
        Line("wait 800");
        break;
    }
  }

  // One action: an event, or a few that belong together, never more than `room`.
  void Next(long room) {
    const Layout& l = layout_;
    const int roll = random_.Between(1, 100);
    if (roll <= 11) {
      Event(Click(random_.Pick(l.barButtons)));
    } else if (roll <= 20) {
      Event(Click(random_.Pick(l.items)));
    } else if (roll <= 32) {
      Key(std::string(1, random_.Pick(l.hotLetters)));
    } else if (roll <= 37) {
      const char c = random_.OneIn(3) ? static_cast<char>('0' + random_.Between(0, 9)) : Letter();
      // The letters that quit come only now and then, so that runs last a while.
      if (l.quitLetters.find(c) == std::string_view::npos || random_.OneIn(20)) {
        Key(std::string(1, c));
      }
    } else if (roll <= 45) {
      Key(random_.OneIn(3) ? "Enter" : "Esc");
    } else if (roll <= 50) {
      Key(random_.Pick(kNamedKeys));
    } else if (roll <= 52) {
      Key("F" + std::to_string(random_.Between(1, 12)));
    } else if (roll <= 57) {
      Event("type " + Name());
      if (random_.OneIn(2) && room > 1) Key("Enter");
    } else if (roll <= 64) {
      Event(Click(Spot()));
    } else if (roll <= 66) {
      const std::string at = Point(Spot());
      Event("click " + at);
      if (room > 1) Event("click " + at);
    } else if (roll <= 68) {
      Event(Click(kScreen));
    } else if (roll <= 70) {
      Event(Click(Spot()) + " right");
    } else if (roll <= 71) {
      Event(Click(kScreen) + " right");
    } else if (roll <= 77) {
      Event(Click(random_.Pick(l.windows).CloseBox()));
    } else if (roll <= 86) {
      Drag(random_.Pick(l.dragAreas), room);
    } else if (roll <= 89) {
      Event("move " + Point(kScreen));
    } else if (roll <= 91) {
      // A button held across the next few actions, let go later where it went down.
      const auto [x, y] = Start(random_.Pick(l.dragAreas), false);
      const std::string at = Text(x, y);
      Event("move " + at);
      if (held_.empty() && room > 3) {
        heldAt_ = at;
        held_ = random_.OneIn(3) ? "right" : "left";
        holdFor_ = random_.Between(1, 6);
        Event("press " + held_);
      }
    } else if (roll <= 92) {
      // A window pushed to the screen's edge has its title bar there: back to the middle.
      const Area edges[] = {{0, 0, 639, 4}, {0, 472, 639, 479}, {0, 0, 4, 479}, {632, 0, 639, 479}};
      const std::string from = Point(random_.Pick(edges));
      Event("drag " + from + " " + Point({160, 120, 480, 360}) + " 8");
    } else if (room > 9 && roll <= 95) {
      // The file dialogs more often than their share: saving and opening is where the
      // disk comes in.
      std::vector<Sequence> named;
      std::ranges::copy_if(l.sequences, std::back_inserter(named),
                           [](const Sequence& q) { return q.then == Then::Name; });
      Deep(random_.Pick(named));
    } else if (room > 9) {
      Deep(random_.Pick(l.sequences));
    } else {
      Event(Click(random_.Pick(l.barButtons)));
    }
  }

  const Layout& layout_;
  Random random_;
  long written_ = 0;
  std::array<std::pair<int, int>, 8> recent_{};  // the last drags' ends
  std::size_t recentCount_ = 0;
  std::string held_;    // the button pressed and not yet let go,
  std::string heldAt_;  // where it went down
  int holdFor_ = 0;     // and the actions until it is let go
};

template <typename Number>
bool Read(std::string_view text, Number& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  const Layout* layout = nullptr;
  std::uint64_t seed = 0;
  long events = -1;
  bool good = argc == 7;
  for (int i = 1; good && i + 1 < argc; i += 2) {
    const std::string_view option = argv[i], value = argv[i + 1];
    if (option == "--program" && (value == "animator" || value == "demo")) {
      layout = value == "demo" ? &kDemo : &kEditor;
    } else if (option == "--seed") {
      good = Read(value, seed);
    } else if (option == "--events") {
      good = Read(value, events) && events >= 0;
    } else {
      good = false;
    }
  }
  if (!good || layout == nullptr || events < 0) {
    std::fputs("usage: soak_script --program animator|demo --seed S --events N\n", stderr);
    return 2;
  }
  Writer(*layout, seed).Run(events);
  return 0;
}
