// Save file address length: target memory as Intel HEX data records of up
// to 32 bytes, then the end record.  Only 16-bit offsets go into the file:
// a range that runs past FFFF goes on at 0000 in a record of its own, so
// no record runs past the top.  The file replaces an existing one only
// when every record is written.
#include <algorithm>
#include <cstdio>
#include <string>

#include "commands/commands.h"
#include "commands/session.h"
#include "base/replacing_file.h"

#include "engine/nexpr.h"
#include "base/cancellation.h"
#include "target/frame_reader.h"
#include "target/link.h"
#include "engine/hex_records.h"
#include "commands/memory_commands.h"


namespace quarx {
namespace {

Status WriteRecords(Session& d, std::FILE* file, TargetAddress address, unsigned length) {
  std::uint8_t bytes[kSaveRecordBytes];
  FrameReader reader(d.link(), address, length);
  while (length > 0) {
    if (d.Cancelled()) return err::kAborted;
    const unsigned toTop = 0x10000u - address.offset;
    int n = static_cast<int>(std::min({length, toTop, static_cast<unsigned>(kSaveRecordBytes)}));
    Status status = reader.Read(bytes, static_cast<unsigned>(n));
    if (status != err::kOk) return status;
    std::string record = IntelDataRecord(address.offset, bytes, n);
    std::fwrite(record.data(), 1, record.size(), file);
    wprintf(d.out(), "\rSaving address %04X", address.offset);
    d.out().Progress();
    address.offset = static_cast<std::uint16_t>(address.offset + n);
    length -= n;
  }
  std::fputs(kIntelEndRecord, file);
  return err::kOk;
}

}  // namespace

Status CmdSave(Session& d, const char* args) {
  if (NoFileArgument(args)) return d.front().OpenDialog(Dialog::kSave, "Save");
  // The address and length are evaluated before the file is opened, so a
  // mistyped argument never touches an existing file.
  const char* cursor = args;
  const char* fileArgument = cursor;
  char name[256];
  if (NextToken(cursor, BlankDelimiters, name, sizeof name) == 0) return err::kNoFileSpecified;
  TargetAddress address;
  std::uint16_t length = 0;
  Status status = EvalAddress(d, cursor, address);
  if (status == err::kOk) status = EvalNumber(d, cursor, length);
  if (status != err::kOk) return status;
  // Lengths are 16 bits: 10000 is 0, and a file of no data is no save.
  if (length == 0) {
    return Status::Text("Nothing saved: the length is 0 (a length is at most FFFF)");
  }

  std::string& fileName = d.memory().LoadFileName;
  ReplacingFile file;
  status = OpenReplacingFileArgument(fileName, fileArgument, "w", file);
  if (status != err::kOk) return status;
  wprintf(d.out(), "\n");
  status = WriteRecords(d, file.file(), address, length);
  if (status != err::kOk) return status;  // the old file stays as it was
  // A full disk must not pass for a saved file.
  if (!file.Close()) {
    return Status::Text("Cannot write " + fileName);
  }
  return err::kOk;
}

}  // namespace quarx
