// The BIOS keyboard buffer: 16 keys, each a character and a scan code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

struct BiosKey {
  std::uint8_t ascii;  // 0 for an extended key
  std::uint8_t scan;
};

class KeyboardBuffer {
 public:
  static constexpr int kCapacity = 16;

  // A key that does not fit is dropped, as on the real machine. False when dropped.
  bool Push(BiosKey key);
  bool Empty() const { return count_ == 0; }
  bool Full() const { return count_ == kCapacity; }
  std::optional<BiosKey> Pop();
  void Clear() { head_ = count_ = 0; }

 private:
  std::array<BiosKey, kCapacity> keys_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace platform
