#include "toolkit/core/dispatch.h"

#include <cctype>

#include "platform/services.h"
#include "toolkit/core/desktop.h"

namespace korvant {

DispatchState dispatch;

void PumpOnce(Desktop& desk) {
  desk.unclaimed = false;
  dispatch = DispatchState{};
  while (!platform::KeyPressed()) {
    if (platform::QuitRequested()) return;
  }
  std::uint8_t key = static_cast<std::uint8_t>(std::toupper(platform::ReadKey()));
  if (key == 0 && platform::KeyPressed()) key = platform::ReadKey();
  dispatch.lastKey = key;
  desk.unclaimed = true;
}

}  // namespace korvant
