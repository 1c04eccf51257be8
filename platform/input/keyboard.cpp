/*
 * Keeps waiting keys in a ring: head_ is the oldest and count_ the fill, so all 16 slots can be
 * used.
 */
#include "platform/input/keyboard.h"

namespace platform {

bool KeyboardBuffer::Push(BiosKey key) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

std::optional<BiosKey> KeyboardBuffer::Pop() {
  if (count_ == 0) return std::nullopt;
  const BiosKey key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

}  // namespace platform
