/*
 * Keeps the table of watches, reads and formats their memory, and converts the table to and from
 * its trace file form. ShowWatches is the centre: its mode flags choose where the bytes come from
 * and where they go, and the trace calls it for its own records. The operations that alter the
 * table end in Changed, which closes a running trace before showing the new state. A record with
 * count 0 is free, and loops over the table skip it or reuse it.
 */
#include "engine/watches.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "engine/nexpr.h"
#include "engine/symbol_table.h"
#include "engine/trace.h"
#include "target/link.h"

namespace quarx {
namespace {

// How one element of each format is written.  A letter read from a trace
// file that is none of these shows in hex of its element size.
struct WatchFormat {
  char letter;
  const char* text;
  bool isSigned;
};
constexpr WatchFormat kFormats[] = {
    {'i', "%i. ", true},  {'u', "%u. ", false}, {'x', "%02X ", false}, {'c', "%c", false},
    {'I', "%i. ", true},  {'U', "%u. ", false}, {'X', "%04X ", false},
};

const WatchFormat& FormatOf(char letter) {
  for (const WatchFormat& f : kFormats)
    if (f.letter == letter) return f;
  // These indexes pick the two hex entries, so the order of kFormats matters: an unknown 'q' shows
  // as %02X and an unknown 'Q' as %04X.
  return Watches::ElementSize(letter) == 1 ? kFormats[2] : kFormats[6];
}


// The element at data as the format shows it.
int FormatElement(char letter, const std::uint8_t* data, char* text, int size) {
  const WatchFormat& f = FormatOf(letter);
  if (Watches::ElementSize(letter) == 1) {
    int value = f.isSigned ? static_cast<std::int8_t>(data[0]) : data[0];
    return std::snprintf(text, size, f.text, value);
  }
  std::uint16_t word = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  // The cast to int16_t extends the sign: bytes FE FF make the word FFFE, which is -2 for 'I' and
  // 65534 for 'U'.
  int value = f.isSigned ? static_cast<std::int16_t>(word) : word;
  return std::snprintf(text, size, f.text, value);
}

}  // namespace

// strchr also finds the terminating zero of the string, so '\0' needs a test of its own.
bool IsFormatLetter(char c) { return std::strchr("iuxcIUX", c) != nullptr && c != '\0'; }

int Watches::ElementSize(char format) { return format >= 'a' && format <= 'z' ? 1 : 2; }

// A watch's name and the texts of its elements.  A character element is
// the byte itself.
WatchValue Watches::Value(int index, const std::uint8_t* data, int size) {
  const WatchRecord& r = WatchTable[index];
  WatchValue value;
  value.index = index;
  value.window = r.window;
  value.name = SymbolicName(r.address);
  const int element = ElementSize(r.format);
  for (int at = 0; at + element <= size; at += element) {
    // Formatting a zero byte with %c would leave an empty text, so the character is stored
    // directly as a string of length 1.
    if (FormatOf(r.format).letter == 'c') {
      value.elements.emplace_back(1, static_cast<char>(data[at]));
      continue;
    }
    char text[16];
    FormatElement(r.format, data + at, text, sizeof text);
    value.elements.emplace_back(text);
  }
  return value;
}

std::string Watches::SymbolicName(TargetAddress address) {
  char name[kMaxSymbolicText + 1] = {};
  d_.symbols().SymbolOutput = name;
  d_.symbols().AppendSymbolicAddress(false, address);
  return name;
}

int Watches::ShowWatches(int mode) {
  Trace& trace = d_.trace();
  // A table transfer stands alone: the function returns before it looks at the other flags.
  if (mode & (watch::kWriteTable | watch::kReadTable)) {
    std::uint8_t table[kTableBytes];
    if (mode & watch::kWriteTable) {
      EncodeTable(table);
      trace.WriteBytes(table, kTableBytes);
    } else if (trace.ReadBytes(table, kTableBytes) == err::kOk) {
      DecodeTable(table);
    }
    return kTableBytes;
  }
  const bool show = mode & watch::kShow;
  std::vector<WatchValue> shown;
  int total = 0;
  for (int i = 0; i < kMaxWatches; ++i) {
    const WatchRecord& r = WatchTable[i];
    if (r.count == 0) continue;
    const int size = r.count * ElementSize(r.format);
    total += size;
    // Records read back from a trace file may be larger than the Watch
    // command allows: the buffer holds the largest any record can be.
    std::uint8_t data[255 * 2] = {};
    // The sources come before the uses, so one call can read the target, show the values and write
    // the very same bytes to the trace.
    if (mode & watch::kReadTarget) d_.link().ReadTargetMemory(data, size, r.address);
    if (mode & watch::kReadTrace) trace.ReadBytes(data, size);
    if (show) shown.push_back(Value(i, data, size));
    if (mode & watch::kWriteTrace) trace.WriteBytes(data, size);
  }
  if (show) d_.observer().WatchesRead(shown);
  return total;
}

// Free records are written too, which keeps the table at its fixed size and each watch at its
// number. The offset goes low byte first: 1234 hex is stored as 34 12.
void Watches::EncodeTable(std::uint8_t* out) const {
  for (const WatchRecord& r : WatchTable) {
    out[0] = r.address.page;
    out[1] = r.address.offset & 0xFF;
    out[2] = r.address.offset >> 8;
    out[3] = r.count;
    out[4] = static_cast<std::uint8_t>(r.format);
    out[5] = static_cast<std::uint8_t>(r.window);
    out += kRecordBytes;
  }
}

void Watches::DecodeTable(const std::uint8_t* in) {
  for (WatchRecord& r : WatchTable) {
    r.address = {in[0], static_cast<std::uint16_t>(in[1] | in[2] << 8)};
    r.count = in[3];
    r.format = static_cast<char>(in[4]);
    r.window = static_cast<char>(in[5]);
    in += kRecordBytes;
  }
}

Status Watches::Changed() {
  if (d_.trace().TraceActive) d_.trace().CloseTrace();
  ShowWatches(watch::kReadTarget | watch::kShow);
  return err::kOk;
}

Status Watches::Add(TargetAddress address, unsigned count, char format, char window) {
  // The limit counts bytes, not elements: 64 words make 128 and fit, 65 words make 130 and are
  // refused.
  if (count * ElementSize(format) > kMaxWatchBytes) return err::kWatchTooLong;
  WatchRecord* free = nullptr;
  for (WatchRecord& r : WatchTable)
    if (r.count == 0) {
      free = &r;
      break;
    }
  if (free == nullptr) return err::kNoWatchStorage;
  // A count of 0 leaves the record free: the watch does not come to exist.
  *free = {address, static_cast<std::uint8_t>(count), format, window};
  if (count == 0) *free = WatchRecord{};
  return Changed();
}

Status Watches::DeleteAll() {
  WatchTable.fill(WatchRecord{});
  return Changed();
}

Status Watches::DeleteNumber(int number) {
  if (number < 1 || number > kMaxWatches) return err::kNoSuchWatch;
  // Numbers start at 1, so number 1 clears WatchTable[0]. Later records do not move up, and their
  // numbers stay valid.
  WatchTable[number - 1] = WatchRecord{};
  return Changed();
}

// Removes the first record at the address; a second watch on the same address takes another call.
Status Watches::DeleteAddress(TargetAddress address) {
  for (WatchRecord& r : WatchTable)
    if (r.count != 0 && r.address == address) {
      r = WatchRecord{};
      return Changed();
    }
  return err::kNoSuchWatch;
}

void Watches::WriteWatchCommands(std::FILE* file) const {
  if (file == nullptr) return;
  // The 0 before the hex count makes it start with a digit: a count of 10 is written as 0A.
  for (const WatchRecord& r : WatchTable)
    if (r.count != 0)
      std::fprintf(file, "WATCH %s 0%X %%%c %c\n", FormatAddress(d_, r.address), r.count,
                   r.format, r.window);
}

void WriteWatchCommands(Engine& d, std::FILE* file) { d.watches().WriteWatchCommands(file); }

std::string WatchElementText(char format, std::uint16_t value) {
  if (FormatOf(format).letter == 'c') {
    const char c = static_cast<char>(value & 0xFF);
    return std::string(1, c >= 0x20 && c < 0x7F ? c : '.');
  }
  // Split low byte first, the order in which FormatElement joins a word again; byte formats use
  // just the low byte.
  const std::uint8_t data[2] = {static_cast<std::uint8_t>(value & 0xFF),
                                static_cast<std::uint8_t>(value >> 8)};
  char text[16];
  FormatElement(format, data, text, sizeof text);
  std::string shown = text;
  // The numeric formats end in a blank that separates neighbours, which a single element does not
  // need: "-2. " becomes "-2.".
  if (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

}  // namespace quarx
