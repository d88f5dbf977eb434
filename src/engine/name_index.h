// The symbol table's index by name: for each record, its name in the pool
// and its address, found by the name ignoring letter case, so one lookup
// meets every spelling the case rule may have to choose among.
//
// One flat array with linear probing, from the tracking allocator: 16 bytes
// an entry and no allocation per name, growing by doubling while at most
// three quarters full.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/target_address.h"

namespace quarx {

class Allocator;

class NameIndex {
 public:
  // The letter case rule of names: a..z match A..Z, nothing else folds.
  static char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

  explicit NameIndex(Allocator& alloc) : alloc_(alloc) {}
  ~NameIndex() { Clear(); }
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;

  // Makes room for `count` entries; false (the index as it was) when the
  // array could not grow.
  bool Reserve(std::uint32_t count);

  // Adds the pool text `stored` (NUL-terminated) of a record at `address`;
  // Reserve has made room for it.
  void Insert(std::string_view stored, TargetAddress address);

  // Removes the entry of exactly this pool text, if it is there.
  void Erase(std::string_view stored);

  // Calls visit(const char* stored, TargetAddress address) for every entry
  // whose name matches `name` ignoring letter case.
  template <class Visit>
  void ForEach(std::string_view name, Visit visit) const {
    if (count_ == 0) return;
    std::uint32_t hash = Hash(name);
    for (std::uint32_t i = Home(hash); entries_[i].name != nullptr; i = (i + 1) & mask_)
      if (entries_[i].hash == hash && SameFolded(entries_[i].name, name))
        visit(entries_[i].name, entries_[i].address);
  }

  void Clear();

 private:
  struct Entry {
    const char* name;  // nullptr: a free slot
    TargetAddress address;
    std::uint32_t hash;
  };

  static std::uint32_t Hash(std::string_view name);
  static bool SameFolded(const char* stored, std::string_view name);
  std::uint32_t Home(std::uint32_t hash) const;
  bool Rebuild(std::uint32_t capacity);

  Allocator& alloc_;
  Entry* entries_ = nullptr;
  std::uint32_t mask_ = 0;  // capacity - 1, the capacity a power of two
  std::uint32_t count_ = 0;
  int shift_ = 64;  // 64 - log2(capacity)
};

}  // namespace quarx
