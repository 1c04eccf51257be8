// A pool of equal cells for the drawing model's nodes.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace animator {

// Points and frames come from pools of equal cells, so that a drawing of millions of
// points is built and freed without a call to the general allocator for each. A free
// cell holds the link to the next free one. Like the heap of the machine the editor
// was made for, a pool keeps what it has grown to for the next drawing.
template <typename Node>
class NodePool {
 public:
  template <typename... Fields>
  Node* Make(Fields... fields) {
    if (!free_) Grow();
    void* const cell = free_;
    free_ = *std::launder(static_cast<void**>(cell));
    return new (cell) Node{fields...};
  }

  void Free(Node* node) {
    node->~Node();
    free_ = new (node) void*(free_);
  }

 private:
  static_assert(sizeof(Node) >= sizeof(void*) && alignof(Node) >= alignof(void*));
  static constexpr std::size_t kCellsPerChunk = 4096;

  void Grow() {
    // Not value-initialised: every cell is constructed before use.
    chunks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[kCellsPerChunk * sizeof(Node)]));
    std::byte* const chunk = chunks_.back().get();
    for (std::size_t i = kCellsPerChunk; i-- > 0;) {
      free_ = new (chunk + i * sizeof(Node)) void*(free_);
    }
  }

  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  void* free_ = nullptr;
};

}  // namespace animator
