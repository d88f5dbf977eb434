// Words of qxemu's command line, one a line: each either makes a board to
// serve or is refused with a message saying why, never a crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"qxemu"};
  std::string word;
  for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
    if (data[i] == '\n' || data[i] == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::string error;
  std::optional<qxemu::Options> options = qxemu::ParseOptions(static_cast<int>(words.size()), argv.data(), error);
  FUZZ_CHECK(options || !error.empty(), "a command line refused without a reason");
  FUZZ_CHECK(!options || options->help || !options->link.empty(), "a board without a link path");
  return 0;
}
