/*
 * Turns keys, typed text and pointer actions into ScriptEvents and queues them on the Pc. Each
 * carries the time last set by At(), so At() has to come before the event it dates. Text and
 * Letter look up a scan code by key name and go through Key.
 */
#include "platform/host/host_events.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/machine/cp437.h"
#include "platform/pc.h"
#include "platform/scripting/script.h"

namespace platform {
namespace {

constexpr int kTextModeMouseWidth = 640, kTextModeMouseHeight = 480;

}  // namespace

void HostEvents::Key(std::uint8_t ascii, std::uint8_t scan) {
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::Key;
  event.ascii = ascii;
  event.scan = scan;
  event.time = time_;
  ThePc().Queue(event);
}

void HostEvents::Text(const char* utf8) {
  for (const char c : Utf8ToCp437(utf8)) {
    const auto ascii = static_cast<std::uint8_t>(c);
    const std::optional<KeyCode> named =
        ascii < 0x80 ? KeyByName(ascii == ' ' ? std::string("space") : std::string(1, c))
                     : std::nullopt;
    // A character above 0x7F or without a named key is still queued, with scan code 0.
    Key(ascii, named ? named->scan : 0);
  }
}

void HostEvents::Letter(char letter, bool alt) {
  const std::optional<KeyCode> code = KeyByName(std::string(1, letter));
  const std::uint8_t scan = code ? code->scan : 0;
  // Ctrl+a gives 1 and Ctrl+z 26; with Alt the character is 0 and the scan code alone tells the
  // key.
  Key(alt ? 0 : static_cast<std::uint8_t>(letter - 'a' + 1), scan);
}

void HostEvents::Move(double x, double y, double across, double down) {
  const Pc& pc = ThePc();
  const bool text = pc.vga.Mode() == VideoMode::Text;
  const int width = text ? kTextModeMouseWidth : pc.vga.Width();
  const int height = text ? kTextModeMouseHeight : pc.vga.Height();
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::Move;
  // The right edge scales to `width` itself: x = across = 1280 with width 640 gives 640, clamped
  // to 639.
  event.x = std::clamp(static_cast<int>(std::floor(x * width / across)), 0, width - 1);
  event.y = std::clamp(static_cast<int>(std::floor(y * height / down)), 0, height - 1);
  event.time = time_;
  ThePc().Queue(event);
}

void HostEvents::Button(bool press, int button) {
  ScriptEvent event;
  event.kind = press ? ScriptEvent::Kind::Press : ScriptEvent::Kind::Release;
  event.button = button;
  event.time = time_;
  ThePc().Queue(event);
}

}  // namespace platform
