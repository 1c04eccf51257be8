#pragma once
// The input queue's events built from what a window or a page saw, stamped with the
// time it saw them, so that they reach the program at the pace they came (see
// InputQueue). One piece for both, so that a key or a click means the same in each.
#include <cstdint>

namespace platform {

class HostEvents {
 public:
  // When the event being handled happened, in ms of the PC's clock.
  void At(std::uint64_t time) { time_ = time; }
  void Key(std::uint8_t ascii, std::uint8_t scan);
  // Typed text (UTF-8): each character in code page 437 with its key's scan code.
  void Text(const char* utf8);
  // Ctrl or, with `alt`, Alt held with the letter `letter` (a to z), which types no
  // text of its own.
  void Letter(char letter, bool alt);
  // The pointer at (x, y) of a shown screen `across` wide and `down` high; in text
  // mode the driver keeps its own 640 x 480.
  void Move(double x, double y, double across, double down);
  // Button 0 (left) or 1 (right) pressed or released where the pointer last moved.
  void Button(bool press, int button);

 private:
  std::uint64_t time_ = 0;
};

}  // namespace platform
