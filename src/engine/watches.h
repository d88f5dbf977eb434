// Watches: small pieces of target memory shown in a chosen format every
// time the target stops, in the data window or beside the registers (the
// front end shows them; the engine reads and formats them).  The
// table of 20 records is also stored at the head of every execution trace
// file, so its 120-byte encoding is a file format.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/status.h"
#include "base/target_address.h"
#include "engine/engine_observer.h"

namespace quarx {

class Engine;

struct WatchRecord {
  TargetAddress address;
  std::uint8_t count = 0;  // elements; 0 = free record
  char format = 0;         // "iuxc" byte elements, "IUX" words
  char window = 0;         // 'd' data window, 'r' register window
};

// Flags of ShowWatches, handled in this order for each watch.
namespace watch {
constexpr int kReadTarget = 0x01;
constexpr int kReadTrace = 0x02;
constexpr int kShow = 0x04;
constexpr int kWriteTrace = 0x08;
constexpr int kWriteTable = 0x10;  // only the table, to the trace file
constexpr int kReadTable = 0x20;   // only the table, from the trace file
}  // namespace watch

class Watches {
 public:
  static constexpr int kMaxWatches = 20;
  static constexpr int kRecordBytes = 6;
  static constexpr int kTableBytes = kMaxWatches * kRecordBytes;  // 120
  static constexpr int kMaxWatchBytes = 128;

  explicit Watches(Engine& d) : d_(d) {}

  // Reads, shows and moves watch data as the flags say; returns the total
  // data size of the used records (kTableBytes for the table transfers).
  // Showing gives the observer the watches' values.  Read and trace-file
  // errors are not reported here.
  int ShowWatches(int mode);

  // The Watch command's operations.
  Status Add(TargetAddress address, unsigned count, char format, char window);
  Status DeleteAll();
  Status DeleteNumber(int number);
  Status DeleteAddress(TargetAddress address);

  // "WATCH address 0count %f w" lines for a recording, in table order.
  void WriteWatchCommands(std::FILE* file) const;

  void EncodeTable(std::uint8_t* out) const;
  void DecodeTable(const std::uint8_t* in);

  // Element size of a format letter: lower case 1, anything else 2.
  static int ElementSize(char format);

  std::array<WatchRecord, kMaxWatches> WatchTable{};

 private:
  // A watch changed: a running trace no longer matches the table it
  // recorded at its start, so it ends; then the watches are shown.
  Status Changed();
  WatchValue Value(int index, const std::uint8_t* data, int size);
  std::string SymbolicName(TargetAddress address);

  Engine& d_;
};

// A format letter of a watch ("iuxcIUX").
bool IsFormatLetter(char c);

// A value as one element of the format letter shows it in a watch, without
// the blank after it; a character element outside printable ASCII is ".".
std::string WatchElementText(char format, std::uint16_t value);

void WriteWatchCommands(Engine& d, std::FILE* file);

}  // namespace quarx
