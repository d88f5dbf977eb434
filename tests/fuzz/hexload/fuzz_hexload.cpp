// Loads arbitrary files with Load on the simulation target.  The first byte
// picks the load offset (none, plain, paged, near the top of memory); the
// rest is the file.  Checked: Load ends with a status of its own, and every
// line the decoder takes stays within a record's 255 data bytes and below
// the top of memory, and bad data says what is wrong.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/file_lines.h"
#include "fuzz_check.h"
#include "fuzz_debugger.h"
#include "target/link.h"
#include "engine/hex_records.h"

namespace {

using namespace quarx;

// Bad data comes as a composed message naming the line.
bool DesignedStatus(Status s) {
  return s == err::kOk || s == err::kUnknownFileFormat || s == err::kErrorText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const kOffsets[] = {"", " 4000", " 12:8000", " FFF0", " pc+1", " bogus("};
  static fuzz::FuzzDebugger* harness = new fuzz::FuzzDebugger;
  Debugger& d = harness->d();

  const std::string path = fuzz::WriteScratchFile("input.hex", data + 1, size - 1);
  const std::string offset = kOffsets[data[0] % 6];
  const std::string line = "Load " + path + offset;

  // Every line the decoder takes stays within one record.
  {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    FileLines reader(file, kHexLineLength);
    HexDecoder decoder;
    std::string text;
    while (reader.Next(text)) {
      FUZZ_CHECK(text.size() <= static_cast<std::size_t>(kHexLineLength), "line of %zu", text.size());
      HexLine decoded = decoder.Decode(text);
      FUZZ_CHECK(decoded.count >= 0 && decoded.count <= 255, "record of %d bytes", decoded.count);
      if (decoded.kind == HexLine::Kind::kData)
        FUZZ_CHECK(decoded.address + decoded.count <= 0x10000, "record past FFFF at %04X",
                   decoded.address);
      if (decoded.status == err::kBadDataInFile)
        FUZZ_CHECK(!decoded.problem.empty(), "bad data without a reason");
    }
    std::fclose(file);
  }

  const Status status = ExecuteCommand(d, line.c_str());
  if (offset != " bogus(") FUZZ_CHECK(DesignedStatus(status), "Load gave %d", status.code());
  if (status == err::kErrorText && offset != " bogus(")
    FUZZ_CHECK(ErrorMessage(status).starts_with("Bad data in file at line ") ||
                   ErrorMessage(status).starts_with("Cannot read "),
               "Load said \"%s\"", ErrorMessage(status).c_str());
  return 0;
}
