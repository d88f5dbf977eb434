// qxsdcc: turns the files of an SDCC build (C compiler, sdasz80 assembler,
// sdldz80 linker) into a command file of DEF, FILE and LINE lines.
//
// Symbols come from the linker's .noi or .map: the user's globals by their
// assembler names (_main), static functions and variables by their C names,
// qualified by the module where another module or a global has the same
// name (main.count), and none of the linker's area symbols.  Lines come from the
// relocated listings (.rst): in a module the compiler wrote, each C line's
// comment is followed by its code, so a C line gets the address of the first
// byte after its comment (a line whose code comes in several pieces, such as
// a for loop's start and step, gets a record for each piece); in an
// assembler module every listed line with object bytes is a line of the
// module's source, which the module's object file names.  The .cdb debug
// file supplies C lines for modules whose listing is not given.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "converter_main.h"
#include "sdcc_files.h"
#include "text_fields.h"

namespace {

using qxmodern::CommandFile;
using qxmodern::Reporter;
using qxmodern::WholeLines;

const qxconv::Program kProgram = {
    "\nQXSDCC: SDCC symbol, listing and debug file processor version 1.0\n",
    "\n\nQXSDCC processes the files of an SDCC build to extract symbol and line\n"
    "number information for source-level debugging under Quarx:\n"
    "   QXSDCC file... {-o cmdfile}\n\n"
    "Each file is taken by its extension:\n"
    "   .noi or .map   symbols of the link (sdcc -Wl-j or the default map)\n"
    "   .rst           relocated listing of one module (sdcc -Wl-u)\n"
    "   .cdb           C lines of modules without a listing (sdcc --debug)\n\n"
    "If cmdfile is omitted, output is to stdout",
    stderr,
    "qxsdcc",
};

// Extensions an assembler module's source may have, tried in this order when
// the module's object file does not name its source.
const char* const kAssemblerExtensions[] = {".s", ".asm", ".z80", ".a80"};

// The source of an assembler module: the object file the linker read beside
// the listing names it in a ";!FILE name" line, as the assembler was given it.
std::string SourceOfListing(const std::string& listing) {
  std::filesystem::path path(listing);
  path.replace_extension(".rel");
  if (qxconv::InputFile object; object.Open(path.string().c_str())) {
    constexpr std::string_view kFileLine = ";!FILE ";
    WholeLines lines(object.get());
    for (std::string line; lines.Next(line);) {
      if (line.starts_with(kFileLine)) {
        return std::string(qxmodern::Trim(std::string_view(line).substr(kFileLine.size())));
      }
    }
  }
  for (const char* extension : kAssemblerExtensions) {
    path.replace_extension(extension);
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path.string();
  }
  return {};
}

std::string FileStem(const std::string& file) {
  return std::filesystem::path(file).filename().string();
}

class SdccConverter : public qxmodern::Converter {
 public:
  long Read(const std::string& name, WholeLines& lines, CommandFile& out,
            const Reporter& reporter) override {
    if (qxmodern::EndsWithNoCase(name, ".noi")) return ReadNoi(lines, out);
    if (qxmodern::EndsWithNoCase(name, ".map")) return ReadMap(lines, out);
    if (qxmodern::EndsWithNoCase(name, ".cdb")) return ReadCdb(lines);
    if (qxmodern::EndsWithNoCase(name, ".rst")) return ReadListing(name, lines, out, reporter);
    reporter.Warn("%s: not a .noi, .map, .rst or .cdb file", name.c_str());
    return kNotUnderstood;
  }

  void Finish(CommandFile& out, const Reporter&) override {
    AddStatics(out);
    AddCdbLines(out);
  }

 private:
  struct Static {
    qxmodern::StaticName name;
    std::uint32_t value;
  };

  // Adds a symbol of the link; returns 1 when it was the user's.
  long AddSymbol(CommandFile& out, const qxmodern::NamedValue& symbol) {
    if (auto name = qxmodern::ParseStaticName(symbol.name)) {
      statics_.push_back({std::move(*name), symbol.value});
      return 1;
    }
    if (qxmodern::IsToolSymbol(symbol.name)) return 0;
    out.AddSymbol(symbol.name, symbol.value);
    globals_.insert(symbol.name);
    return 1;
  }

  // A static keeps its C name unless another module has a static of that
  // name or a global has it; then it is MODULE.NAME.
  void AddStatics(CommandFile& out) const {
    std::map<std::string, std::set<std::string>> modules_of;
    for (const auto& s : statics_) modules_of[s.name.name].insert(s.name.module);
    for (const auto& s : statics_) {
      bool shared = modules_of[s.name.name].size() > 1 || globals_.count(s.name.name) != 0;
      out.AddSymbol(shared ? s.name.module + "." + s.name.name : s.name.name, s.value);
    }
  }

  // C lines of the debug file, for the C files no listing covered.  Where
  // several lines of a file share an address, only the last one of them
  // emitted code: the earlier ones (a function's head, a loop's keyword) end
  // where the next begins.
  void AddCdbLines(CommandFile& out) const {
    std::map<std::pair<std::string, std::uint32_t>, std::uint32_t> last_line;
    for (const auto& record : cdb_lines_) {
      if (listed_c_files_.count(record.file) != 0) continue;
      auto [it, added] = last_line.try_emplace({record.file, record.address}, record.line);
      if (!added && record.line > it->second) it->second = record.line;
    }
    for (const auto& [key, line] : last_line) out.AddLine(key.first, line, key.second);
  }

  long ReadNoi(WholeLines& lines, CommandFile& out) {
    long found = 0;
    for (std::string line; lines.Next(line);) {
      if (auto symbol = qxmodern::ParseNoiLine(line)) found += AddSymbol(out, *symbol);
    }
    return found;
  }

  long ReadMap(WholeLines& lines, CommandFile& out) {
    qxmodern::SdccMapReader map;
    long found = 0;
    for (std::string line; lines.Next(line);) {
      if (auto symbol = map.Line(line)) found += AddSymbol(out, *symbol);
    }
    return found;
  }

  // The records are used at the end, when it is known which C files the
  // listings covered.
  long ReadCdb(WholeLines& lines) {
    std::size_t before = cdb_lines_.size();
    for (std::string line; lines.Next(line);) {
      if (auto record = qxmodern::ParseCdbLine(line)) cdb_lines_.push_back(*record);
    }
    return static_cast<long>(cdb_lines_.size() - before);
  }

  long ReadListing(const std::string& name, WholeLines& lines, CommandFile& out,
                   const Reporter& reporter) {
    std::vector<qxmodern::RstLine> listing;
    bool compiled = false;
    for (std::string line; lines.Next(line);) {
      auto parsed = qxmodern::ParseRstLine(line);
      if (!parsed) continue;
      if (parsed->text.find("File Created by SDCC") != std::string::npos) compiled = true;
      listing.push_back(std::move(*parsed));
    }
    if (compiled) return ReadCompiledListing(listing, out);
    return ReadAssemblerListing(name, listing, out, reporter);
  }

  long ReadCompiledListing(const std::vector<qxmodern::RstLine>& listing, CommandFile& out) {
    long found = 0;
    std::optional<std::pair<std::string, std::uint32_t>> pending;
    for (const auto& line : listing) {
      if (auto comment = qxmodern::ParseCLineComment(line.text)) {
        listed_c_files_.insert(FileStem(comment->first));
        pending = comment;
      } else if (pending && line.has_address && line.bytes > 0) {
        out.AddLine(pending->first, pending->second, line.address);
        pending.reset();
        ++found;
      }
    }
    return found;
  }

  static long ReadAssemblerListing(const std::string& name,
                                   const std::vector<qxmodern::RstLine>& listing,
                                   CommandFile& out, const Reporter& reporter) {
    std::string source = SourceOfListing(name);
    if (source.empty()) {
      reporter.Warn("%s: no .rel beside it names its source, and no .s, .asm, .z80 or .a80 is there",
                    name.c_str());
      return kNotUnderstood;
    }
    long found = 0;
    for (const auto& line : listing) {
      if (auto included = qxmodern::ParseInclude(line.text)) {
        // The listing numbers the included lines from 1 again and does not
        // mark where they end, so later lines cannot be told apart.
        reporter.Warn("%s: lines after the include of %s left out", name.c_str(),
                      included->c_str());
        break;
      }
      if (line.has_address && line.bytes > 0 && line.number > 0) {
        out.AddLine(source, line.number, line.address);
        ++found;
      }
    }
    return found;
  }

  std::vector<Static> statics_;    // in the order the link lists them
  std::set<std::string> globals_;  // every other symbol kept
  std::vector<qxmodern::SourceLine> cdb_lines_;
  std::set<std::string> listed_c_files_;  // file names without directory, as the .cdb has them
};

}  // namespace

int main(int argc, char** argv) {
  SdccConverter converter;
  return qxmodern::RunConverter(kProgram, argc, argv, converter);
}
