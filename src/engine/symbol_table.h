// The symbol table: names to target addresses and back.
//
// Records are kept in one array sorted by offset, then page; among records
// of one address the most recently added comes first.  Names live back to
// back in a chain of 1000-character pool blocks and are released only all
// together.  The array and the blocks come from the tracking allocator.
//
// Every lookup gives the result a scan of the array in table order would
// give (the first match by name, the insertion point among equal addresses,
// the nearest base symbol below on the same page); a hash index by name and
// an ordered index of the base symbols make that fast for large tables.
// Names that arrive in address order, as converters write them, are
// appended without moving the records already there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>

#include "base/name_pool.h"
#include "base/status.h"
#include "engine/name_index.h"
#include "base/target_address.h"

namespace quarx {

class Engine;

constexpr std::uint8_t kOrdinarySymbol = 0;
constexpr std::uint8_t kBaseSymbol = 1;  // also covers higher addresses of its page

// Longest name a symbol may have.
constexpr int kMaxSymbolName = 80;
// Longest text AppendSymbolicAddress writes: a name, "+" and four digits,
// and the terminator.
constexpr int kMaxSymbolicText = kMaxSymbolName + 6;

struct SymbolRecord {
  std::uint8_t nameLength;
  std::uint8_t kind;
  TargetAddress address;
  const char* name;  // in the name pool, NUL-terminated
};

enum LookupMode { LookupExact = 0, LookupCovering = 1 };

struct SymbolLookup {
  bool found;
  int index;  // the record, or (LookupExact, not found) the insertion point
};

class Symbols {
 public:
  static constexpr int kGrowthStep = 256;

  explicit Symbols(Engine& d);
  ~Symbols() { ClearSymbols(); }
  Symbols(const Symbols&) = delete;
  Symbols& operator=(const Symbols&) = delete;

  // Defines the symbol or replaces the one of the same name (which keeps
  // its stored text).  0, "Out of memory", or "Illegal symbol" for an empty
  // name or one longer than kMaxSymbolName.
  Status AddSymbol(std::string_view name, TargetAddress address, std::uint8_t kind);
  Status RemoveSymbol(std::string_view name);

  SymbolLookup FindSymbolByName(std::string_view name) const;
  SymbolLookup FindSymbolByValue(TargetAddress address, LookupMode mode) const;

  // Writes the symbolic text of an address at SymbolOutput (which needs
  // room for kMaxSymbolicText characters) and advances SymbolOutput past
  // it: the covering symbol's name, with "+%04X" when the address lies
  // above it, or else the address text (after two blanks when padded).
  void AppendSymbolicAddress(bool pad, TargetAddress address);
  char* SymbolOutput = nullptr;

  // Gives a jump or call target without a symbol an automatic label, when
  // AutoGenerateFlag is on.
  void AutoSymbol(TargetAddress address);

  // One DEF or DEFB line per symbol, in table order; nothing when the file
  // is none (not recording).
  void WriteSymbolDefs(std::FILE* recordFile);

  void ClearSymbols();

  int Count() const { return static_cast<int>(count_); }
  // Grows with every change of the table, so a display can tell that the
  // names it shows may be stale.
  std::uint32_t Changes() const { return changes_; }
  int Capacity() const { return static_cast<int>(capacity_); }
  const SymbolRecord& Record(int index) const { return records_[index]; }
  int PoolBlocks() const { return names_.Blocks(); }

  std::uint8_t CaseSensitive = 1;     // 0: names stored in upper case, matched in any case
  std::uint8_t AutoGenerateFlag = 0;  // 1: AutoSymbol labels branch targets

  // FormatAddress keeps its text here until the next call.
  char AddressText[12] = {};

 private:
  // Base symbols by (page, offset), with how many share that address.
  using BaseIndex = std::map<std::pair<std::uint8_t, std::uint16_t>, int>;

  Status Grow();
  int IndexOf(const char* name, TargetAddress address) const;
  int LowerBound(TargetAddress address) const;
  int InsertionPoint(TargetAddress address) const;
  int LowerBoundIn(TargetAddress address, int low, int high) const;
  int CoveringCandidate(TargetAddress address, int stop) const;
  void RemoveAt(int index);
  void Unindex(const SymbolRecord& record);

  Engine& d_;
  SymbolRecord* records_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t changes_ = 0;
  NamePool names_;
  NameIndex byName_;
  BaseIndex bases_;
};

}  // namespace quarx
