/*
 * Writes an execution trace and reads one back. Start puts out the header, the watch table and a
 * first record, and TraceRecord appends the rest; OpenView checks the header, after which
 * ReadRecord seeks by index. Watch bytes travel through Watches::ShowWatches, which calls
 * ReadBytes and WriteBytes here, so both classes work on the file position of TraceFile. As
 * ShowWatches returns a size and no status, write errors are gathered in writeError_.
 */
#include "engine/trace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "base/tokens.h"
#include "engine/engine.h"
#include "engine/registers.h"
#include "engine/watches.h"
#include "target/link.h"
#include "target/register_table.h"

namespace quarx {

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

void Trace::CloseTrace() {
  // While tracing, TraceFile is borrowed from writer_, which has to close it itself; fclose is for
  // a file that Open opened for viewing.
  if (writer_.IsOpen())
    writer_.Close();
  else if (TraceFile != nullptr)
    std::fclose(TraceFile);
  TraceFile = nullptr;
  const bool ended = TraceActive;
  TraceActive = false;
  if (ended) d_.observer().TraceChanged(false, TraceCount);
}

Status Trace::Open(const char*& cursor, const char* mode) {
  CloseTrace();
  return OpenFileArgument(TraceFileName, cursor, mode, &TraceFile);
}

Status Trace::Start(const char*& cursor) {
  CloseTrace();
  Status status = OpenReplacingFileArgument(TraceFileName, cursor, "wb", writer_);
  if (status != err::kOk) return status;
  TraceFile = writer_.file();
  TraceActive = true;
  Watches& watches = d_.watches();
  // Mode 0 moves no data and just adds up the sizes: two watches of 4 words each add 16 bytes to
  // the register block.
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
    // With TraceFile cleared, CloseTrace does not fclose a file that belonged to writer_, yet it
    // still resets TraceActive and tells the observer.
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
  d_.observer().TraceChanged(true, TraceCount);
  return writeError_;
}

Status Trace::OpenView(const char*& cursor, long& last) {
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
  // The table from the file replaces the engine's own, so that ShowWatches reads the watch bytes
  // in the sizes they were written with.
  d_.watches().DecodeTable(table);
  // A record holds at least the register block; a file without one whole
  // record has nothing to show.
  if (TraceRecordSize < RegisterBlockSize) return err::kBadDataInFile;
  // Counts whole records only: 750 bytes with records of 200 give (750 - 123) / 200 = 3, so last
  // is 2 and the partial record is left out.
  last = (size - kHeaderBytes) / TraceRecordSize - 1;
  if (last < 0) return err::kBadDataInFile;
  return err::kOk;
}

Status Trace::ReadRecord(long index) {
  // The block read overwrites the engine's current registers.
  if (std::fseek(TraceFile, kHeaderBytes + index * TraceRecordSize, SEEK_SET) != 0 ||
      ReadBytes(d_.regs().block.data(), RegisterBlockSize) != err::kOk)
    return err::kBadDataInFile;
  return err::kOk;
}

}  // namespace quarx
