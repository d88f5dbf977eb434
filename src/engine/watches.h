// Watches: small pieces of target memory shown in a chosen format every
// time the target stops, in the data window or beside the registers.  The
// table of 20 records is also stored at the head of every execution trace
// file, so its 120-byte encoding is a file format.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/status.h"
#include "base/target_address.h"
#include "tui/watch_pane.h"

namespace quarx {

class Debugger;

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

  explicit Watches(Debugger& d) : d_(d), pane_(d) {}

  // Reads, shows and moves watch data as the flags say; returns the total
  // data size of the used records (kTableBytes for the table transfers).
  // Read and trace-file errors are not reported here.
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

  // The rows the data-window watches take above the data window.
  const WatchPane& pane() const { return pane_; }
  // The screen was laid out again: the watches take their rows again.
  void ScreenLaidOut() { pane_.LaidOut(); }

  std::array<WatchRecord, kMaxWatches> WatchTable{};

 private:
  // A watch changed: a running trace no longer matches the table it
  // recorded at its start, so it ends; then the watches are shown.
  Status Changed();
  WatchPane::Entry DataEntry(int index, const std::uint8_t* data, int size);
  void ShowInRegisters(int index, const std::uint8_t* data, int size, bool& first);
  std::string SymbolicName(TargetAddress address);

  Debugger& d_;
  WatchPane pane_;
};

Status CmdWatch(Debugger& d, const char* args);
void WriteWatchCommands(Debugger& d, std::FILE* file);

}  // namespace quarx
