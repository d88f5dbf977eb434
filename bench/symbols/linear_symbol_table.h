// The symbol table as plain scans of one sorted vector: the baseline the
// benchmark measures the indexed table against, and the reference the
// tests compare it with.  Names are assumed valid and already cased.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/target_address.h"

namespace quarx {

// Keeps symbols in one vector ordered by offset and then page, and scans it from the front for
// names and addresses. Add finds its insertion point with the same address scan that Symbolic uses
// for lookups, so both depend on that order. The vector is public, and code that changes it
// directly must keep it sorted.
class LinearSymbolTable {
 public:
  struct Record {
    std::string name;
    std::uint8_t kind;
    TargetAddress address;
  };

  LinearSymbolTable(std::uint16_t mappedLow, std::uint16_t mappedHigh)
      : low_(mappedLow), high_(mappedHigh) {}

  // Add folds names only while this is false; records already stored keep their spelling when it
  // changes.
  bool caseSensitive = true;
  std::vector<Record> records;

  int FindByName(const std::string& name) const {
    for (std::size_t i = 0; i < records.size(); ++i)
      if (Same(records[i].name, name)) return static_cast<int>(i);
    return -1;
  }

  // found flag and index, as the table's FindSymbolByValue gives them.
  std::pair<bool, int> FindByValue(TargetAddress address, bool covering) const {
    // Outside the mapped range the page means nothing, so it becomes 0 here and in Add, which lets
    // equal offsets match.
    if (!Mapped(address.offset)) address.page = 0;
    int candidate = -1;
    std::size_t i = 0;
    for (; i < records.size(); ++i) {
      const Record& r = records[i];
      if (r.address.offset > address.offset) break;
      if (r.address.offset == address.offset && r.address.page == address.page)
        return {true, static_cast<int>(i)};
      if (r.address.offset == address.offset && r.address.page > address.page) break;
      // Only kind 1 records can cover later addresses, and only on their own page; the last one
      // passed is the nearest below.
      if (r.kind == 1 && r.address.page == address.page) candidate = static_cast<int>(i);
    }
    // Without a match, the index is where a record with this address belongs, possibly the end.
    if (!covering) return {false, static_cast<int>(i)};
    return {candidate >= 0, candidate};
  }

  void Add(std::string name, TargetAddress address, std::uint8_t kind) {
    if (!caseSensitive)
      for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!Mapped(address.offset)) address.page = 0;
    if (int old = FindByName(name); old >= 0) {
      // A redefinition keeps the stored spelling, and the old record goes before the position is
      // computed, since erasing shifts later indexes.
      name = records[old].name;
      records.erase(records.begin() + old);
    }
    int at = FindByValue(address, false).second;
    records.insert(records.begin() + at, Record{name, kind, address});
  }

  bool Remove(const std::string& name) {
    int at = FindByName(name);
    if (at < 0) return false;
    records.erase(records.begin() + at);
    return true;
  }

  // With a kind 1 record MAIN at 0100, address 0112 gives MAIN+0012; uncovered, unmapped A000
  // gives 0A000, with a leading zero.
  std::string Symbolic(TargetAddress address) const {
    char text[100];
    auto [found, index] = FindByValue(address, true);
    if (!found) {
      if (Mapped(address.offset))
        std::snprintf(text, sizeof text, "%02X:%04X", address.page, address.offset);
      else
        std::snprintf(text, sizeof text, address.offset >= 0xA000 ? "%05X" : "%04X",
                      address.offset);
      return text;
    }
    const Record& r = records[index];
    unsigned distance = static_cast<std::uint16_t>(address.offset - r.address.offset);
    if (distance == 0) return r.name;
    std::snprintf(text, sizeof text, "%s+%04X", r.name.c_str(), distance);
    return text;
  }

 private:
  bool Mapped(std::uint16_t offset) const {
    // A high bound of 0 means no range is mapped.
    return high_ != 0 && low_ <= offset && offset <= high_;
  }

  bool Same(const std::string& a, const std::string& b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (!caseSensitive) {
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
      }
      if (x != y) return false;
    }
    return true;
  }

  std::uint16_t low_, high_;
};

}  // namespace quarx
