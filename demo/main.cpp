// The toolkit's demonstration program.
#include "platform/host/runner.h"
#include "platform/services.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/graphics/graphics.h"

namespace {

class DemoDesktop final : public korvant::Desktop {
 public:
  void Repaint() override {
    korvant::HideMouse(regs);
    korvant::gr::SetFillStyle(korvant::gr::kSolidFill, 0);
    korvant::gr::Bar(0, 0, korvant::gr::GetMaxX(), korvant::gr::GetMaxY());
    korvant::ShowMouse(regs);
  }
};

constexpr std::uint8_t kEsc = 27;

void RunDemo() {
  korvant::SelectBuild(korvant::Build::Demo);
  DemoDesktop desk;
  desk.Init();
  korvant::settings.paletteScheme = 3;
  desk.ApplyPalette();
  do {
    desk.Pump();
  } while (korvant::dispatch.lastKey != kEsc && !platform::QuitRequested());
  desk.Done();
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, {"demo", "A tour of the Korvant toolkit."}, RunDemo);
}
