// The viewer's line reader and file view on arbitrary files.  Input layout:
//
//   byte 0     number k of lines to read (0-31)
//   2k bytes   the line numbers, 16-bit little-endian, read in this order
//              (forwards and backwards jumps)
//   8 bytes    viewer keys and commands, one each
//   rest       the file
//
// Every line the reader gives, in text and in hex form, is compared with
// the file cut at its line ends; the line count likewise.  Then the file
// is shown with View and scrolled, searched and switched between the two
// forms, which must not crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_debugger.h"
#include "engine/line_reader.h"
#include "tui/viewer.h"
#include "tui/keys.h"

namespace {

using namespace quarx;

// The text of line n (from 1) as the file holds it: CR dropped, TAB to
// the next multiple of 8, at most 299 characters; false beyond the end
// (a final LF starts no line).
bool ExpectedText(const std::string& file, std::uint32_t n, std::string& text) {
  std::size_t start = 0;
  for (std::uint32_t line = 1; line < n; ++line) {
    const std::size_t lf = file.find('\n', start);
    if (lf == std::string::npos) return false;
    start = lf + 1;
  }
  if (n > 1 && start == file.size()) return false;
  text.clear();
  for (std::size_t i = start; i < file.size() && file[i] != '\n'; ++i) {
    const char c = file[i];
    if (c == '\r') continue;
    if (c == '\t') {
      do text += ' ';
      while (text.size() % 8 != 0);
    } else {
      text += c;
    }
  }
  if (text.size() > static_cast<std::size_t>(LineReader::kMaxLine))
    text.resize(LineReader::kMaxLine);
  return true;
}

std::string ExpectedHex(const std::string& file, std::uint32_t n, bool& exists) {
  const std::size_t offset = static_cast<std::size_t>(n - 1) * 16;
  exists = n > 0 && offset < file.size();
  if (!exists) return "";
  const std::size_t got = std::min<std::size_t>(16, file.size() - offset);
  char head[16];
  std::snprintf(head, sizeof head, "%08zX  ", offset);
  std::string text = head;
  for (std::size_t i = 0; i < 16; ++i) {
    char cell[4] = "   ";
    if (i < got) std::snprintf(cell, sizeof cell, "%02X ", static_cast<unsigned char>(file[offset + i]));
    text += cell;
  }
  text += " \xB3";
  for (std::size_t i = 0; i < got; ++i) {
    const unsigned char c = static_cast<unsigned char>(file[offset + i]);
    text += c < 0x20 || c > 0x7F ? ' ' : static_cast<char>(c);
  }
  text += '\xB3';
  return text;
}

std::uint32_t ExpectedLines(const std::string& file) {
  std::uint32_t lines = 0;
  for (char c : file)
    if (c == '\n') ++lines;
  if (!file.empty() && file.back() != '\n') ++lines;
  return lines == 0 ? 1 : lines;
}

constexpr int kViewerKeys[] = {
    0x147, 0x14F, 0x14B, 0x10F, 0x173, 0x14D, key::kTab, 0x174,
    0x150, 0x148, 0x151, 0x149, 0x177, 0x184, 0x175, 0x176,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t k = data[0] % 32;
  const std::size_t header = 1 + 2 * k + 8;
  if (size < header) return 0;
  const std::string file(reinterpret_cast<const char*>(data + header), size - header);
  const std::string path = fuzz::WriteScratchFile("view.txt", data + header, size - header);

  std::FILE* f = std::fopen(path.c_str(), "rb");
  LineReader reader;
  reader.Reset(f);
  FUZZ_CHECK(reader.CountLines() == ExpectedLines(file), "line count");
  for (std::size_t i = 0; i < k; ++i) {
    const std::uint32_t n = data[1 + 2 * i] | data[2 + 2 * i] << 8;
    std::string expected;
    const bool exists = ExpectedText(file, n, expected);
    const int length = reader.ReadTextLine(n);
    FUZZ_CHECK((length >= 0) == (exists && n > 0), "line %u exists: %d", n, length);
    if (length >= 0)
      FUZZ_CHECK(std::string(reader.Text(), static_cast<std::size_t>(length)) == expected,
                 "text of line %u", n);
    bool hexExists = false;
    const std::string hex = ExpectedHex(file, n, hexExists);
    const int hexLength = reader.ReadHexLine(n);
    FUZZ_CHECK((hexLength >= 0) == hexExists, "hex line %u exists: %d", n, hexLength);
    if (hexLength >= 0)
      FUZZ_CHECK(std::string(reader.Text(), static_cast<std::size_t>(hexLength)) == hex,
                 "hex of line %u", n);
  }
  std::fclose(f);

  // The file view, driven as a user would.
  static fuzz::FuzzDebugger* harness = new fuzz::FuzzDebugger;
  Debugger& d = harness->d();
  Viewer& viewer = d.viewer();
  ExecuteCommand(d, ("View " + path).c_str());
  const std::uint8_t* actions = data + 1 + 2 * k;
  for (int i = 0; i < 8; ++i) {
    const int a = actions[i];
    switch (a >> 5) {
      case 0:
      case 1:
      case 2:
        viewer.ViewerKey(kViewerKeys[a % 16]);
        break;
      case 3:
        ExecuteCommand(d, (a & 1) ? "Hex" : "ASCII");
        break;
      case 4: {
        // A search for a piece of the file itself, or the next hit.
        std::string find = "Find ";
        if (a & 1) find += (a & 2) ? "-" : "+";
        const std::size_t from = file.empty() ? 0 : (a * 7u) % file.size();
        for (std::size_t j = from; j < file.size() && j < from + 3; ++j)
          if (file[j] != '\n' && file[j] != '\r' && file[j] != '\0') find += file[j];
        ExecuteCommand(d, find.c_str());
        break;
      }
      case 5:
        viewer.ShowFileFrom(static_cast<std::uint32_t>(a * 131));
        break;
      case 6:
        ExecuteCommand(d, "Mode 1");
        break;
      default:
        viewer.ViewerMouse(key::kMouseDown);
        break;
    }
    if (viewer.FileOpen()) FUZZ_CHECK(viewer.ViewTop >= 1, "top line %u", viewer.ViewTop);
  }
  ExecuteCommand(d, "NoView");
  return 0;
}
