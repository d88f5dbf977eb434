// A protocol breakpoint's condition, hit condition and log message from
// arbitrary bytes (the three texts split at the first two NULs).  Checked
// on every input: a refusal says why, and what is taken is what its B
// command text, written and read again, gives, so a recording keeps it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dap/breakpoint_request_options.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarx;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string fields[3];
  std::size_t at = 0;
  for (int i = 0; i < 3 && at <= input.size(); ++i) {
    const std::size_t end = i < 2 ? input.find('\0', at) : std::string::npos;
    fields[i] = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? input.size() + 1 : end + 1;
  }
  dap::Json breakpoint = {{"line", 1}};
  const char* names[3] = {"condition", "hitCondition", "logMessage"};
  for (int i = 0; i < 3; ++i)
    if (!fields[i].empty()) breakpoint[names[i]] = fields[i];
  Outcome<BreakpointOptions> options = [&]() -> Outcome<BreakpointOptions> {
    try {
      return dap::RequestedOptions(breakpoint);
    } catch (const dap::Json::exception&) {
      return Failure{"not UTF-8"};  // the JSON layer refuses such text before it gets here
    }
  }();
  if (!options) {
    FUZZ_CHECK(!options.error().empty(), "a failure without a reason");
    return 0;
  }
  const std::string written = WriteBreakpointOptions(*options);
  Outcome<BreakpointOptions> again = ParseBreakpointOptions(written);
  FUZZ_CHECK(again.ok(), "written form \"%s\" does not parse: %s", written.c_str(),
             again ? "" : again.error().c_str());
  FUZZ_CHECK(*again == *options, "\"%s\" reads back different options", written.c_str());
  return 0;
}
