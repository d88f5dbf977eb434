#include "engine/name_index.h"

#include <bit>
#include <limits>
#include <memory>

#include "base/allocator.h"

namespace quarx {
namespace {

constexpr std::uint32_t kFirstCapacity = 256;

}  // namespace

std::uint32_t NameIndex::Hash(std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a over the upper-case spelling
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(Folded(c))) * 16777619u;
  return hash;
}

// The stored text is NUL-terminated and names hold no NUL, so a shorter
// stored name differs at its terminator.
bool NameIndex::SameFolded(const char* stored, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (Folded(stored[i]) != Folded(name[i])) return false;
  return stored[name.size()] == '\0';
}

// FNV's low bits alone spread names that differ in their last characters
// poorly; the multiply brings every bit into the slot number.
std::uint32_t NameIndex::Home(std::uint32_t hash) const {
  return static_cast<std::uint32_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
}

bool NameIndex::Rebuild(std::uint32_t capacity) {
  std::uint64_t bytes = std::uint64_t{capacity} * sizeof(Entry);
  if (bytes > std::numeric_limits<std::uint32_t>::max()) return false;
  auto* grown = static_cast<Entry*>(alloc_.TrackedAlloc(static_cast<std::uint32_t>(bytes)));
  if (grown == nullptr) return false;
  std::uninitialized_fill_n(grown, capacity, Entry{nullptr, {}, 0});
  Entry* old = entries_;
  std::uint32_t oldCapacity = entries_ != nullptr ? mask_ + 1 : 0;
  entries_ = grown;
  mask_ = capacity - 1;
  shift_ = 64 - std::countr_zero(capacity);
  for (std::uint32_t i = 0; i < oldCapacity; ++i) {
    if (old[i].name == nullptr) continue;
    std::uint32_t slot = Home(old[i].hash);
    while (entries_[slot].name != nullptr) slot = (slot + 1) & mask_;
    entries_[slot] = old[i];
  }
  if (old != nullptr) alloc_.TrackedFree(old);
  return true;
}

bool NameIndex::Reserve(std::uint32_t count) {
  std::uint64_t capacity = entries_ != nullptr ? std::uint64_t{mask_} + 1 : kFirstCapacity;
  while (std::uint64_t{count} * 4 > capacity * 3) capacity *= 2;
  if (entries_ != nullptr && capacity == std::uint64_t{mask_} + 1) return true;
  if (capacity > std::numeric_limits<std::uint32_t>::max()) return false;
  return Rebuild(static_cast<std::uint32_t>(capacity));
}

void NameIndex::Insert(std::string_view stored, TargetAddress address) {
  std::uint32_t hash = Hash(stored);
  std::uint32_t slot = Home(hash);
  while (entries_[slot].name != nullptr) slot = (slot + 1) & mask_;
  entries_[slot] = {stored.data(), address, hash};
  ++count_;
}

void NameIndex::Erase(std::string_view stored) {
  if (count_ == 0) return;
  std::uint32_t hole = Home(Hash(stored));
  while (entries_[hole].name != stored.data()) {
    if (entries_[hole].name == nullptr) return;
    hole = (hole + 1) & mask_;
  }
  // Moves back every later entry of the run that the hole would cut off
  // from its home slot, so lookups can still stop at the first free slot.
  for (std::uint32_t i = (hole + 1) & mask_; entries_[i].name != nullptr; i = (i + 1) & mask_) {
    std::uint32_t home = Home(entries_[i].hash);
    bool reachable = hole < i ? hole < home && home <= i : hole < home || home <= i;
    if (reachable) continue;
    entries_[hole] = entries_[i];
    hole = i;
  }
  entries_[hole].name = nullptr;
  --count_;
}

void NameIndex::Clear() {
  if (entries_ != nullptr) alloc_.TrackedFree(entries_);
  entries_ = nullptr;
  mask_ = 0;
  count_ = 0;
  shift_ = 64;
}

}  // namespace quarx
