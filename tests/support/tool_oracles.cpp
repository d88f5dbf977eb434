#include "tool_oracles.h"

#include <algorithm>
#include <regex>

namespace qxtest {

const std::string kMade = QX_MADE;
const std::string kSdcc = kMade + "/sdcc/";
const std::string kGnu = kMade + "/gnu/";
const std::string kZ80 = kMade + "/z80/";
const std::string kSources = QX_SOURCES;

std::uint32_t Hex(const std::string& text) { return std::stoul(text, nullptr, 16); }

namespace {

// Name and hexadecimal value of every line of a map that matches `line`,
// whose first group is the value and second the name.
std::map<std::string, unsigned> MapValues(const std::string& path, const std::regex& line) {
  std::map<std::string, unsigned> values;
  std::smatch match;
  for (const auto& text : ReadLines(path)) {
    if (std::regex_match(text, match, line)) values[match[2]] = Hex(match[1]);
  }
  return values;
}

}  // namespace

// --- SDCC -------------------------------------------------------------------

std::map<std::string, unsigned> SdccMapSymbols() {
  return MapValues(kSdcc + "prog.map", std::regex(R"(\s+([0-9A-F]{8})\s+(\S+).*)"));
}

std::map<unsigned, unsigned> CdbAssemblerLines(const std::string& module) {
  std::map<unsigned, unsigned> lines;
  std::regex record("L:A\\$" + module + "\\$([0-9]+):([0-9A-F]+)");
  std::smatch match;
  for (const auto& line : ReadLines(kSdcc + "prog.cdb")) {
    if (std::regex_match(line, match, record)) lines[std::stoul(match[1])] = Hex(match[2]);
  }
  return lines;
}

// The compiler marks each C line in its assembler output with a
// ";main.c:12:" comment; the first assembler line with code after it starts
// that piece of the C line.
LineStarts CLineStarts(const std::string& module) {
  std::map<unsigned, unsigned> code = CdbAssemblerLines(module);
  std::vector<std::string> assembly = ReadLines(kSdcc + module + ".asm");
  std::regex comment(";" + module + "\\.c:([0-9]+):.*");
  LineStarts starts;
  std::smatch match;
  for (unsigned i = 0; i < assembly.size(); ++i) {
    if (!std::regex_match(assembly[i], match, comment)) continue;
    unsigned c_line = std::stoul(match[1]);
    for (unsigned j = i + 1; j < assembly.size(); ++j) {
      if (std::regex_match(assembly[j], comment)) break;  // a line without code
      if (auto at = code.find(j + 1); at != code.end()) {
        starts.emplace(c_line, at->second);
        break;
      }
    }
  }
  return starts;
}

// --- GNU binutils -----------------------------------------------------------

std::map<std::pair<std::string, std::string>, unsigned> MapParts() {
  std::map<std::pair<std::string, std::string>, unsigned> parts;
  std::regex part(R"( (\.\w+)\s+0x([0-9a-f]+)\s+0x[0-9a-f]+ .*?(\w+)\.o)");
  std::smatch match;
  for (const auto& line : ReadLines(kGnu + "prog.map")) {
    if (std::regex_match(line, match, part)) parts[{match[3], match[1]}] = Hex(match[2]);
  }
  return parts;
}

std::map<std::string, unsigned> GnuMapSymbols() {
  return MapValues(kGnu + "prog.map", std::regex(R"(\s+0x([0-9a-f]+)\s+(\w+)( = \.)?)"));
}

namespace {

// One line of an `as -al` listing: its source line number, the section
// offset of its first byte (when it has bytes) and the source text.
struct ListingLine {
  unsigned number;
  bool has_code;
  unsigned offset;
  std::string text;
};

// Calls `visit` for each source line of the listing with the section it
// lies in (a line naming .text or .data switches the section).
template <typename Visit>
void WalkListing(const std::string& module, Visit visit) {
  std::regex code(R"(\s*([0-9]+) ([0-9a-f]{4}) [0-9A-F]{2}[^\t]*\t(.*))");
  std::regex plain(R"(\s*([0-9]+)\s+\t(.*))");
  std::string section = ".text";
  std::smatch match;
  for (const auto& line : ReadLines(kGnu + module + ".lst")) {
    if (std::regex_match(line, match, code)) {
      visit(section, ListingLine{static_cast<unsigned>(std::stoul(match[1])), true,
                                 Hex(match[2]), match[3]});
    } else if (std::regex_match(line, match, plain)) {
      std::string text = match[2];
      for (const char* name : {".text", ".data"}) {
        if (text.find(name) != std::string::npos) section = name;
      }
      visit(section, ListingLine{static_cast<unsigned>(std::stoul(match[1])), false, 0, text});
    }
  }
}

}  // namespace

std::map<std::string, unsigned> GnuListingLabels(const std::string& module) {
  auto parts = MapParts();
  std::regex label(R"(([A-Za-z_.][A-Za-z0-9_.$]*):.*)");
  std::map<std::string, unsigned> labels;
  std::vector<std::string> waiting;  // labels on lines without bytes
  std::smatch match;
  WalkListing(module, [&](const std::string& section, const ListingLine& line) {
    if (std::regex_match(line.text, match, label)) waiting.push_back(match[1]);
    if (!line.has_code) return;
    for (const auto& name : waiting) labels[name] = parts.at({module, section}) + line.offset;
    waiting.clear();
  });
  return labels;
}

LineStarts RelocatedListing(const std::string& module) {
  auto parts = MapParts();
  LineStarts lines;
  WalkListing(module, [&](const std::string& section, const ListingLine& line) {
    if (line.has_code && section == ".text") {
      lines.emplace(line.number, parts.at({module, section}) + line.offset);
    }
  });
  return lines;
}

// --- z80asm and pasmo -------------------------------------------------------

PasmoTrace ReadTrace() {
  PasmoTrace trace;
  std::regex label(R"(([0-9A-F]{4}):\t\tlabel (\w+))");
  std::regex code(R"(([0-9A-F]{4}):[0-9A-F]+\t.*)");
  std::smatch match;
  for (const auto& line : ReadLines(kZ80 + "prog.trace")) {
    if (std::regex_match(line, match, label)) trace.labels[match[2]] = Hex(match[1]);
    if (std::regex_match(line, match, code)) trace.code.push_back(Hex(match[1]));
  }
  return trace;
}

void CodeLines(const std::string& file, std::vector<std::pair<std::string, unsigned>>& lines) {
  std::regex include(R"re(\s*include\s+"([^"]+)".*)re");
  std::regex no_code(R"((\w+:)?\s*((org|equ)\b.*)?(;.*)?)", std::regex::icase);
  std::vector<std::string> source = ReadLines(kSources + "/z80/" + file);
  std::smatch match;
  for (unsigned i = 0; i < source.size(); ++i) {
    if (std::regex_match(source[i], match, include)) {
      CodeLines(match[1], lines);
    } else if (!std::regex_match(source[i], no_code)) {
      lines.emplace_back(file, i + 1);
    }
  }
}

std::vector<LineAt> Z80CodeLines() {
  std::vector<std::pair<std::string, unsigned>> code;
  CodeLines("main.asm", code);
  PasmoTrace trace = ReadTrace();
  std::vector<LineAt> lines;
  if (code.size() != trace.code.size()) return lines;  // the two do not describe one program
  for (std::size_t i = 0; i < code.size(); ++i) {
    lines.push_back({code[i].first, code[i].second, trace.code[i]});
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace qxtest
