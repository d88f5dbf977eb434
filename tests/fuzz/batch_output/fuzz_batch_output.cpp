// Arbitrary text as a window's writes reach a batch run: each input is a
// row of pieces, a first byte choosing a column to move to before the
// piece, whether it holds colour marks, and where a command ends.
// Checked: what reaches standard output is lines of UTF-8 with no control
// characters, whatever bytes the target sent.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "batch/batch_output.h"
#include "fuzz_check.h"

namespace {

// The length of the UTF-8 sequence at text, or 0 when it is not one.
std::size_t Utf8Length(std::string_view text) {
  const unsigned char c = static_cast<unsigned char>(text[0]);
  const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 0;
  if (n == 0 || n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  std::FILE* errors = std::fopen("/dev/null", "w");
  {
    quarx::BatchOutput output(out, errors);
    std::size_t at = 0;
    while (at < size) {
      const std::uint8_t control = data[at++];
      const std::size_t piece = std::min<std::size_t>(control >> 3, size - at);
      const std::string_view text(reinterpret_cast<const char*>(data + at), piece);
      if ((control & 2) != 0) output.GotoColumn(control >> 6);
      if ((control & 1) != 0)
        output.Write(text);
      else
        output.WritePlain(text);
      if ((control & 4) != 0) output.EndOfCommand();
      at += piece;
    }
    output.EndOfCommand();
  }
  std::fclose(errors);
  std::fclose(out);
  const std::string_view written(text, length);
  FUZZ_CHECK(written.empty() || written.back() == '\n', "the output ends inside a line");
  for (std::size_t i = 0; i < written.size();) {
    const unsigned char c = static_cast<unsigned char>(written[i]);
    FUZZ_CHECK(c >= 0x20 || c == '\n', "control character %02X at %zu", c, i);
    const std::size_t n = Utf8Length(written.substr(i));
    FUZZ_CHECK(n > 0, "not UTF-8 at %zu", i);
    i += n;
  }
  std::free(text);
  return 0;
}
