#include "engine/watches.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "commands/debugger.h"
#include "commands/dispatcher.h"
#include "engine/nexpr.h"
#include "engine/symbol_table.h"
#include "target/link.h"
#include "engine/arguments.h"
#include "engine/trace.h"
#include "tui/textwind.h"
#include "tui/window_system.h"
#include "engine/registers.h"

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
  return Watches::ElementSize(letter) == 1 ? kFormats[2] : kFormats[6];
}

bool IsFormatLetter(char c) { return std::strchr("iuxcIUX", c) != nullptr && c != '\0'; }

// The element at data as the format shows it.
int FormatElement(char letter, const std::uint8_t* data, char* text, int size) {
  const WatchFormat& f = FormatOf(letter);
  if (Watches::ElementSize(letter) == 1) {
    int value = f.isSigned ? static_cast<std::int8_t>(data[0]) : data[0];
    return std::snprintf(text, size, f.text, value);
  }
  std::uint16_t word = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  int value = f.isSigned ? static_cast<std::int16_t>(word) : word;
  return std::snprintf(text, size, f.text, value);
}

void BlankRegisterRows(Debugger& d) {
  TextWindow& w = d.RegisterWindow;
  const int from = d.regs().RegisterTextEnd;
  if (from >= w.width) return;
  w.system->ScreenFill(' ', w.normalColour, w.top, w.left + from, w.top + 1, w.left + w.width - 1);
}

}  // namespace

int Watches::ElementSize(char format) { return format >= 'a' && format <= 'z' ? 1 : 2; }

// The label and the element texts of a watch, as the data window shows
// them.  A character element is the byte itself.
WatchPane::Entry Watches::DataEntry(int index, const std::uint8_t* data, int size) {
  const WatchRecord& r = WatchTable[index];
  WatchPane::Entry entry;
  char text[kMaxSymbolicText + 16];
  std::snprintf(text, sizeof text, "%2i) %s = ", index + 1, SymbolicName(r.address).c_str());
  entry.label = text;
  const int element = ElementSize(r.format);
  for (int at = 0; at + element <= size; at += element) {
    if (FormatOf(r.format).letter == 'c') {
      entry.elements.emplace_back(1, static_cast<char>(data[at]));
      continue;
    }
    FormatElement(r.format, data + at, text, sizeof text);
    entry.elements.emplace_back(text);
  }
  return entry;
}

std::string Watches::SymbolicName(TargetAddress address) {
  char name[kMaxSymbolicText + 1] = {};
  d_.symbols().SymbolOutput = name;
  d_.symbols().AppendSymbolicAddress(false, address);
  return name;
}

// Beside the registers: the first watch's label on row 0, every later one
// on row 1; a value that does not fit moves to row 1, one column in.
void Watches::ShowInRegisters(int index, const std::uint8_t* data, int size, bool& first) {
  const WatchRecord& r = WatchTable[index];
  TextWindow& w = d_.RegisterWindow;
  const int textEnd = d_.regs().RegisterTextEnd;
  WindowGoto(w, textEnd, first ? 0 : 1);
  first = false;
  wprintf(w, " %2i) %s = ", index + 1, SymbolicName(r.address).c_str());

  const int element = ElementSize(r.format);
  for (int at = 0; at + element <= size; at += element) {
    char text[16];
    const int length = FormatElement(r.format, data + at, text, sizeof text);
    if (w.width - length < w.cursorColumn) WindowGoto(w, textEnd + 1, 1);
    if (FormatOf(r.format).letter == 'c')
      wprintf(w, "%c", data[at]);
    else
      wprintf(w, "%s", text);
  }
}

int Watches::ShowWatches(int mode) {
  Trace& trace = d_.trace();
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
  if (show) BlankRegisterRows(d_);
  bool firstRegister = true;
  std::vector<WatchPane::Entry> inData;
  int total = 0;
  for (int i = 0; i < kMaxWatches; ++i) {
    const WatchRecord& r = WatchTable[i];
    if (r.count == 0) continue;
    const int size = r.count * ElementSize(r.format);
    total += size;
    // Records read back from a trace file may be larger than the Watch
    // command allows: the buffer holds the largest any record can be.
    std::uint8_t data[255 * 2] = {};
    if (mode & watch::kReadTarget) d_.link().ReadTargetMemory(data, size, r.address);
    if (mode & watch::kReadTrace) trace.ReadBytes(data, size);
    if (show && r.window == 'r') ShowInRegisters(i, data, size, firstRegister);
    if (show && r.window != 'r') inData.push_back(DataEntry(i, data, size));
    if (mode & watch::kWriteTrace) trace.WriteBytes(data, size);
  }
  if (show) pane_.Show(std::move(inData));
  return total;
}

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
  WatchTable[number - 1] = WatchRecord{};
  return Changed();
}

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
  for (const WatchRecord& r : WatchTable)
    if (r.count != 0)
      std::fprintf(file, "WATCH %s 0%X %%%c %c\n", FormatAddress(d_, r.address), r.count,
                   r.format, r.window);
}

void WriteWatchCommands(Debugger& d, std::FILE* file) { d.watches().WriteWatchCommands(file); }

namespace {

Status DeleteWatch(Debugger& d, const char* cursor) {
  Watches& w = d.watches();
  Removal removal;
  if (Status status = ParseRemoval(d, cursor, removal); status != err::kOk) return status;
  switch (removal.kind) {
    case Removal::kAll: return w.DeleteAll();
    case Removal::kNumber: return w.DeleteNumber(removal.number);
    case Removal::kAddress: break;
  }
  return w.DeleteAddress(removal.address);
}

Status AddWatch(Debugger& d, const char* cursor) {
  TargetAddress address;
  if (Status status = EvalAddress(d, cursor, address); status != err::kOk) return status;
  // The count is optional: options may follow the address directly.
  std::uint16_t count = 1;
  const char* options = cursor;
  if (EvalNumber(d, options, count) != err::kOk) {
    options = cursor;
    count = 1;
  }
  char format = 'x', window = 'd';
  for (; !AtLineEnd(options); ++options) {
    const char c = *options;
    if (IsFormatLetter(c))
      format = c;
    else if (c == 'd' || c == 'D' || c == 'r' || c == 'R')
      window = static_cast<char>(c | 0x20);
    else if (c != '%' && c != ' ' && c != '\t')
      return err::kUnknownOperator;
  }
  return d.watches().Add(address, count, format, window);
}

}  // namespace

Status CmdWatch(Debugger& d, const char* args) {
  const char* cursor = args;
  SkipBlanks(cursor);
  if (AtLineEnd(cursor)) {
    d.watches().ShowWatches(watch::kReadTarget | watch::kShow);
    return err::kOk;
  }
  if (*cursor == '-') return DeleteWatch(d, cursor + 1);
  return AddWatch(d, cursor);
}

}  // namespace quarx
