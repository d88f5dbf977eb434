// Parses arbitrary text as the options of a breakpoint.  Checked on every
// input: what parses writes back to a text that parses to the same
// options and writes back unchanged; evaluating them over memory that
// holds the input itself ends, whatever the terms.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/breakpoint_options.h"
#include "fuzz_check.h"

namespace {

using namespace quarx;

class InputValues : public ValueServices {
 public:
  explicit InputValues(std::string_view input) {
    for (std::size_t i = 0; i < input.size() && i < memory_.size(); ++i)
      memory_[i] = static_cast<std::uint8_t>(input[i]);
  }
  Outcome<TargetAddress> Term(std::string_view text) override {
    if (text == "A" || text == "HL")
      return TargetAddress{0, static_cast<std::uint16_t>(text.size())};
    return Failure{"No such symbol"};
  }
  Done Read(TargetAddress address, std::uint8_t* out, unsigned count) override {
    for (unsigned i = 0; i < count; ++i)
      out[i] = memory_[static_cast<std::uint16_t>(address.offset + i) % memory_.size()];
    return {};
  }

 private:
  std::array<std::uint8_t, 256> memory_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Outcome<BreakpointOptions> options = ParseBreakpointOptions(text);
  if (!options) {
    FUZZ_CHECK(!options.error().empty(), "a failure without a reason");
    return 0;
  }
  const std::string written = WriteBreakpointOptions(*options);
  Outcome<BreakpointOptions> again = ParseBreakpointOptions(written);
  FUZZ_CHECK(again.ok(), "written form \"%s\" does not parse: %s", written.c_str(),
             again ? "" : again.error().c_str());
  FUZZ_CHECK(WriteBreakpointOptions(*again) == written, "\"%s\" does not write back unchanged",
             written.c_str());
  FUZZ_CHECK(*again == *options, "\"%s\" reads back different options", written.c_str());

  InputValues values(text);
  if (!options->condition.empty()) (void)EvaluateCondition(options->condition.front(), values);
  if (!options->log.empty()) (void)FormatLogLine(options->log.front(), values);
  return 0;
}
