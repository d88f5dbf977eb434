#include "engine/trace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "commands/debugger.h"
#include "tui/dialogs.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "target/link.h"
#include "engine/watches.h"
#include "engine/arguments.h"
#include "tui/viewer_hooks.h"
#include "tui/keys.h"
#include "tui/textwind.h"
#include "tui/window_system.h"
#include "target/register_table.h"
#include "engine/registers.h"

namespace quarx {
namespace {

// The status line's text ends here; the stop reason starts at column 20.
constexpr int kTraceTextEnd = 19;

}  // namespace

Trace::~Trace() { CloseTrace(); }

Status Trace::ReadBytes(void* data, std::size_t n) {
  if (TraceFile == nullptr) return err::kOk;
  return std::fread(data, 1, n, TraceFile) == n ? err::kOk : err::kBadDataInFile;
}

Status Trace::WriteBytes(const void* data, std::size_t n) {
  if (TraceFile == nullptr) return err::kOk;
  if (std::fwrite(data, 1, n, TraceFile) == n) return err::kOk;
  if (writeError_ == err::kOk) writeError_ = err::kBadDataInFile;
  return err::kBadDataInFile;
}

void Trace::DrawRule(int fromColumn) {
  TextWindow& w = d_.StatusWindow;
  char rule[kTraceTextEnd + 1];
  const int n = kTraceTextEnd + 1 - fromColumn;
  if (n <= 0) return;
  std::memset(rule, 0xC4, n);
  WindowGoto(w, fromColumn, 0);
  PutPlainText(w, rule, n);
}

void Trace::ShowCount() {
  TextWindow& w = d_.StatusWindow;
  WindowGoto(w, 1, 0);
  wprintf(w, "Tracing %li", static_cast<long>(TraceCount));
  DrawRule(w.cursorColumn);
}

void Trace::CloseTrace() {
  if (writer_.IsOpen())
    writer_.Close();
  else if (TraceFile != nullptr)
    std::fclose(TraceFile);
  TraceFile = nullptr;
  if (TraceActive) DrawRule(1);
  TraceActive = false;
}

Status Trace::Open(const char*& cursor, const char* mode) {
  CloseTrace();
  return OpenFileArgument(d_, TraceFileName, cursor, mode, &TraceFile);
}

Status Trace::Start(const char*& cursor) {
  CloseTrace();
  Status status = OpenReplacingFileArgument(d_, TraceFileName, cursor, "wb", writer_);
  if (status != err::kOk) return status;
  TraceFile = writer_.file();
  TraceActive = true;
  Watches& watches = d_.watches();
  TraceRecordSize = static_cast<std::uint16_t>(watches.ShowWatches(0) + RegisterBlockSize);
  writeError_ = err::kOk;
  const std::uint8_t head[3] = {static_cast<std::uint8_t>(ModuleProcessorType),
                                static_cast<std::uint8_t>(TraceRecordSize & 0xFF),
                                static_cast<std::uint8_t>(TraceRecordSize >> 8)};
  WriteBytes(head, sizeof head);
  watches.ShowWatches(watch::kWriteTable);
  TraceCount = 0;
  if (writeError_ == err::kOk) status = TraceRecord(watch::kReadTarget | watch::kShow);
  else status = writeError_;
  // A trace whose first record did not reach the file leaves the old file.
  if (status == err::kOk && !writer_.Settle()) status = err::kBadDataInFile;
  if (status != err::kOk) {
    writer_.Discard();
    TraceFile = nullptr;
    CloseTrace();
  }
  return status;
}

Status Trace::TraceRecord(int watchFlags) {
  if (!TraceActive) return err::kOk;
  writeError_ = err::kOk;
  WriteBytes(d_.regs().block.data(), RegisterBlockSize);
  d_.watches().ShowWatches(watchFlags | watch::kWriteTrace);
  // Each record reaches the file at once, so a trace is complete up to the
  // last instruction however the program ends.
  if (std::fflush(TraceFile) != 0 && writeError_ == err::kOk) writeError_ = err::kBadDataInFile;
  ++TraceCount;
  ShowCount();
  return writeError_;
}

Status Trace::View(const char*& cursor) {
  if (Status status = Open(cursor, "rb"); status != err::kOk) return status;
  struct stat info {};
  const long size = ::fstat(::fileno(TraceFile), &info) == 0 ? static_cast<long>(info.st_size) : 0;

  std::uint8_t head[3];
  if (ReadBytes(head, 1) != err::kOk) return err::kBadDataInFile;
  if (head[0] != ModuleProcessorType) return err::kTargetTypeMismatch;
  if (ReadBytes(head + 1, 2) != err::kOk || size < kHeaderBytes) return err::kBadDataInFile;
  TraceRecordSize = static_cast<std::uint16_t>(head[1] | head[2] << 8);
  std::uint8_t table[Watches::kTableBytes];
  if (ReadBytes(table, sizeof table) != err::kOk) return err::kBadDataInFile;
  d_.watches().DecodeTable(table);
  // A record holds at least the register block; a file without one whole
  // record has nothing to show.
  if (TraceRecordSize < RegisterBlockSize) return err::kBadDataInFile;
  const long last = (size - kHeaderBytes) / TraceRecordSize - 1;
  if (last < 0) return err::kBadDataInFile;

  // The register image is the simulation target's processor state, so it
  // is put back before the target's registers are read again.
  const RegisterBlock saved = d_.regs().block;
  TextWindow& w = d_.CommandWindow;
  WindowGoto(w, 0, 1);
  wprintf(w, "\rUse cursor keys to scroll through buffer, %cESC%c to quit ", kHighlightMark,
          kNormalMark);
  const Status status = ViewLoop(last);

  d_.regs().block = saved;
  if (d_.link().ReadRegisters(d_.regs().block) == err::kOk)
    d_.regs().ShowRegisters(&d_.RegisterWindow);
  else
    d_.regs().ShowRegisters(nullptr);
  RefreshForPC(d_);
  d_.watches().ShowWatches(watch::kReadTarget | watch::kShow);
  DrawBars(d_);
  return status;
}

Status Trace::ViewLoop(long last) {
  TextWindow& w = d_.CommandWindow;
  long current = last;
  for (;;) {
    WindowGoto(w, 0, 0);
    wprintf(w, "\rViewing trace file %.200s for instruction %li (of %li)", TraceFileName.c_str(),
            current, last);
    if (std::fseek(TraceFile, kHeaderBytes + current * TraceRecordSize, SEEK_SET) != 0 ||
        ReadBytes(d_.regs().block.data(), RegisterBlockSize) != err::kOk)
      return err::kBadDataInFile;
    d_.regs().ShowRegisters(&d_.RegisterWindow);
    RefreshForPC(d_);
    d_.watches().ShowWatches(watch::kReadTrace | watch::kShow);

    switch (d_.ui().GetKey()) {
      case key::kEsc: return err::kOk;
      case key::kRight:
      case key::kDown: if (current < last) ++current; break;
      case key::kLeft:
      case key::kUp: if (current > 0) --current; break;
      case key::kPgDn: current = std::min(last, current + last / 10); break;
      case key::kPgUp: current = std::max(0L, current - last / 10); break;
      case key::kHome: current = 0; break;
      case key::kEnd: current = last; break;
      default: break;
    }
  }
}

Status CmdTrace(Debugger& d, const char* args) {
  Trace& trace = d.trace();
  const char* cursor = args;
  SkipBlanks(cursor);
  if (!AtLineEnd(cursor)) return trace.Start(cursor);
  if (trace.TraceActive) {
    trace.CloseTrace();
    return err::kOk;
  }
  return RunBuiltCommand(d, TraceMenu(d));
}

Status CmdViewTrace(Debugger& d, const char* args) {
  if (NoFileArgument(args)) return RunBuiltCommand(d, ViewTraceMenu(d));
  const char* cursor = args;
  return d.trace().View(cursor);
}

}  // namespace quarx
