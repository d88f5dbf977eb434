// z80asm's label file and listing, as far as the converter reads them:
//
//   prog.lbl   "again:\tequ $0103", one line per label;
//   prog.lst   one line per source line: the address, the object bytes, a
//              TAB and the source text.  "# File main.asm" starts each file
//              named on the command line and "# End of file fill.asm" ends
//              every file, included ones too; an included file starts,
//              unmarked, on the line after its include.  A macro's
//              expansion follows the line that uses the macro and ends with
//              "# End of macro name"; its lines are not lines of any file.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "command_file.h"
#include "tool_records.h"

namespace qxmodern {

std::optional<NamedValue> ParseZ80asmLabel(std::string_view line);

// True for the first line of a listing.
bool IsZ80asmListingStart(std::string_view line);

class Z80asmListing {
 public:
  explicit Z80asmListing(const Reporter& reporter) : reporter_(reporter) {}

  // Reads one listing line; a source line that starts code is added to `out`.
  void Line(std::string_view line, std::vector<SourceLine>& out);

 private:
  struct OpenFile {
    std::string name;
    std::uint32_t lines = 0;
  };
  void SourceLine(std::string_view text, std::optional<std::uint32_t> code,
                  std::vector<qxmodern::SourceLine>& out);

  Reporter reporter_;
  std::vector<OpenFile> files_;         // the file being listed is the last
  std::optional<std::string> include_;  // starts with the next line
  std::set<std::string> macros_;        // names defined so far (upper case)
  unsigned expansions_ = 0;             // depth of macro expansions being listed
  std::optional<std::pair<std::string, std::uint32_t>> invocation_;  // awaits its first byte
  bool in_definition_ = false;
  bool warned_ = false;
};

}  // namespace qxmodern
