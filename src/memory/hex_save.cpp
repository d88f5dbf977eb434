// Save file address length: target memory as Intel HEX data records of up
// to 32 bytes.  Only 16-bit offsets go into the file and no end record is
// written: the file ends after the last data record.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/commands.h"
#include "core/debugger.h"
#include "core/dialogs.h"
#include "core/termination.h"
#include "expr/nexpr.h"
#include "link/break_flag.h"
#include "link/link.h"
#include "memory/hex_records.h"
#include "memory/memory_commands.h"
#include "ui/window_system.h"

namespace quarx {
namespace {

Status WriteRecords(Debugger& d, std::FILE* file, TargetAddress address, unsigned length) {
  std::uint8_t bytes[kSaveRecordBytes];
  while (length > 0) {
    if (StopRequested(d)) return err::kAborted;
    int n = static_cast<int>(std::min<unsigned>(length, kSaveRecordBytes));
    Status status = d.link().ReadTargetMemory(bytes, n, address);
    if (status != err::kOk) return status;
    std::string record = IntelDataRecord(address.offset, bytes, n);
    std::fwrite(record.data(), 1, record.size(), file);
    wprintf(d.DataWindow, "\rSaving address %04X", address.offset);
    d.ui().FlushSometimes();
    address.offset = static_cast<std::uint16_t>(address.offset + n);
    length -= n;
  }
  return err::kOk;
}

}  // namespace

Status CmdSave(Debugger& d, const char* args) {
  if (NoFileArgument(args)) return RunBuiltCommand(d, SaveDialog(d));
  // The address and length are evaluated before the file is opened, so a
  // mistyped argument never truncates an existing file.
  const char* cursor = args;
  const char* fileArgument = cursor;
  char name[256];
  if (NextToken(cursor, BlankDelimiters, name, sizeof name) == 0) return err::kNoFileSpecified;
  TargetAddress address;
  std::uint16_t length = 0;
  Status status = EvalAddress(d, cursor, address);
  if (status == err::kOk) status = EvalNumber(d, cursor, length);
  if (status != err::kOk) return status;

  std::string& fileName = d.memory().LoadFileName;
  std::FILE* file = nullptr;
  status = OpenFileArgument(d, fileName, fileArgument, "w", &file);
  if (status != err::kOk) return status;
  wprintf(d.DataWindow, "\n");
  status = WriteRecords(d, file, address, length);
  // A full disk must not pass for a saved file.
  bool writeFailed = std::ferror(file) != 0;
  if (std::fclose(file) != 0) writeFailed = true;
  if (status == err::kOk && writeFailed) {
    d.ErrorText = "Cannot write " + fileName;
    return err::kErrorText;
  }
  return status;
}

}  // namespace quarx
