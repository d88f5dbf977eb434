// The execution trace: while tracing is on, every instruction that Step,
// Next or Go executes is appended to a binary file as the register block
// after it followed by the bytes of every watch.  A trace file can be read
// back record by record, for a front end to show the state at the chosen
// instruction.
//
// File layout (little-endian): processor type (1 byte), record size (2),
// the 120-byte watch table, then the records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/replacing_file.h"
#include "base/status.h"

namespace quarx {

class Engine;

class Trace {
 public:
  static constexpr int kHeaderBytes = 3 + 120;

  explicit Trace(Engine& d) : d_(d) {}
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Starts tracing into the file named at the cursor (a running trace is
  // stopped first) and records the state at the start.
  Status Start(const char*& cursor);

  // Appends one record when tracing is on; watchFlags are those of
  // ShowWatches (the trace-file write is added here).  Returns the first
  // write error.
  Status TraceRecord(int watchFlags);

  // Closes the file (written or viewed) and ends tracing; the observer
  // hears of the end.
  void CloseTrace();

  // Opens the trace file named at the cursor for reading, takes over its
  // watch table and gives the index of its last record.
  Status OpenView(const char*& cursor, long& last);
  // Reads the register block of a record of the file opened for viewing;
  // its watch bytes follow (ShowWatches with watch::kReadTrace).
  Status ReadRecord(long index);

  // Transfers of exactly n bytes; a short one is "Bad data in file".  With
  // no file open they do nothing and return 0.
  Status ReadBytes(void* data, std::size_t n);
  Status WriteBytes(const void* data, std::size_t n);

  bool TraceActive = false;
  // The file written or viewed; while tracing it is writer_'s.
  std::FILE* TraceFile = nullptr;
  std::string TraceFileName;
  std::int32_t TraceCount = 0;
  std::uint16_t TraceRecordSize = 0;

 private:
  // Ends any trace or view, then opens the file named at the cursor.
  Status Open(const char*& cursor, const char* mode);

  Engine& d_;
  // The trace being written replaces a file of that name once its first
  // record is written.
  ReplacingFile writer_;
  Status writeError_ = err::kOk;
};

}  // namespace quarx
