// Names stored back to back, NUL-terminated, in a chain of blocks of
// kBlockText characters from the tracking allocator.  A stored name stays
// where it is until the whole pool is released, so tables may keep plain
// pointers to it.
#pragma once

#include <string_view>

namespace quarx {

class Allocator;

class NamePool {
 public:
  static constexpr int kBlockText = 1000;

  explicit NamePool(Allocator& alloc) : alloc_(alloc) {}
  ~NamePool() { Clear(); }
  NamePool(const NamePool&) = delete;
  NamePool& operator=(const NamePool&) = delete;

  // The stored copy of name, or nullptr when it (with its terminator) does
  // not fit in a block or no new block could be had.
  const char* Store(std::string_view name);

  // Hands every block back.
  void Clear();

  int Blocks() const;

 private:
  struct Block {
    Block* previous;
    char text[kBlockText];
  };

  Allocator& alloc_;
  Block* last_ = nullptr;
  char* next_ = nullptr;
  int remaining_ = 0;
};

}  // namespace quarx
