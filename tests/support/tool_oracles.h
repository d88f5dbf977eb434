// What the real tools themselves say about the test programs they built:
// the value of every symbol and the address of the first byte of every
// source line, worked out from their maps, listings, debug records and
// traces without the converters' code.  Both the converter tests and the
// tests that play converter output into the debugger compare with these.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command_text.h"

namespace qxtest {

// Where the tools wrote their files and where the test programs' sources are.
extern const std::string kMade;
extern const std::string kSdcc;   // kMade + "/sdcc/"
extern const std::string kGnu;    // kMade + "/gnu/"
extern const std::string kZ80;    // kMade + "/z80/"
extern const std::string kSources;

std::uint32_t Hex(const std::string& text);

// (line, address) pairs of one source file.
using LineStarts = std::set<std::pair<unsigned, unsigned>>;

// --- SDCC -------------------------------------------------------------------

// Every symbol of the link map with its value.
std::map<std::string, unsigned> SdccMapSymbols();

// Address of every assembler line with code, from the debug file's
// "L:A$module$line:address" records.
std::map<unsigned, unsigned> CdbAssemblerLines(const std::string& module);

// Where each C line's code starts (one pair for each piece of a line whose
// code comes in several), from the compiler's assembler output and the
// addresses the debug file gives its lines.
LineStarts CLineStarts(const std::string& module);

// --- GNU binutils -----------------------------------------------------------

// Start of each object's part of a section, from the link map:
// {object, section} -> address.
std::map<std::pair<std::string, std::string>, unsigned> MapParts();

// Globals and the linker's own symbols, as the link map places them.
std::map<std::string, unsigned> GnuMapSymbols();

// Labels of the assembler listing (numeric local labels aside), moved to
// where the link put their section part.
std::map<std::string, unsigned> GnuListingLabels(const std::string& module);

// The assembler listing's lines with code, moved to where the link put them.
LineStarts RelocatedListing(const std::string& module);

// --- z80asm and pasmo -------------------------------------------------------

// pasmo's trace of the z80 test program: each label's address, and the
// address of each statement that produced bytes, in order.
struct PasmoTrace {
  std::map<std::string, unsigned> labels;
  std::vector<unsigned> code;
};
PasmoTrace ReadTrace();

// The source lines that produce bytes, in assembly order, following includes.
void CodeLines(const std::string& file, std::vector<std::pair<std::string, unsigned>>& lines);

// Each line with bytes at the address another assembler (pasmo) gave its
// statement.
std::vector<LineAt> Z80CodeLines();

}  // namespace qxtest
