/*
 * Packs names into the newest block of a backward-linked chain, adding a block when a name does
 * not fit; Clear walks the same links to free them.
 */
#include "base/name_pool.h"

#include <cstring>

#include "base/allocator.h"

namespace quarx {

const char* NamePool::Store(std::string_view name) {
  // With its terminator, a name of 999 characters just fills a block; 1000 is refused.
  if (name.size() >= static_cast<std::size_t>(kBlockText)) return nullptr;
  const int needed = static_cast<int>(name.size()) + 1;
  if (needed > remaining_) {
    auto* block = static_cast<Block*>(alloc_.TrackedAlloc(sizeof(Block)));
    if (block == nullptr) return nullptr;
    block->previous = last_;
    last_ = block;
    next_ = block->text;
    remaining_ = kBlockText;
  }
  char* stored = next_;
  std::memcpy(stored, name.data(), name.size());
  stored[name.size()] = '\0';
  next_ += needed;
  remaining_ -= needed;
  return stored;
}

void NamePool::Clear() {
  while (last_ != nullptr) {
    // The link lives inside the block, so read it before the free.
    Block* previous = last_->previous;
    alloc_.TrackedFree(last_);
    last_ = previous;
  }
  next_ = nullptr;
  remaining_ = 0;
}

int NamePool::Blocks() const {
  int blocks = 0;
  for (const Block* block = last_; block != nullptr; block = block->previous) ++blocks;
  return blocks;
}

}  // namespace quarx
