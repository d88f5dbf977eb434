// Each converter run on small fixture inputs: the files it writes, its two
// streams and its exit status, compared exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;
using qxtest::ReadFile;

// Root of the fixture tree. Each converter has a directory of its own below it, with its banner,
// usage text and expected output.
const fs::path kFixtures = QX_FIXTURES;

// Expected text, built from pieces: "@dir/file" is the content of a fixture
// file, anything else is literal.
std::string Expected(const std::vector<std::string>& pieces) {
  // With no pieces the text stays empty, so a case that gives {} for a stream demands that nothing
  // was written to it.
  std::string text;
  for (const std::string& piece : pieces) {
    // rfind with position 0 can match only at the start, so this is a prefix test: an '@' further
    // on is plain text. A literal piece therefore cannot begin with '@'.
    text += piece.rfind('@', 0) == 0 ? ReadFile(kFixtures / piece.substr(1)) : piece;
  }
  return text;
}

// Stands in place of a file's expected content and demands that the file does not exist after the
// run.
constexpr const char* kAbsent = "<absent>";

// One run of a converter. The tables below fill the fields by position, so a field added or moved
// here changes the meaning of every row; a new one belongs at the end, or all rows must follow.
struct Case {
  // Becomes part of the test's name, so it must be unique within its suite and hold only letters,
  // digits and underscores.
  const char* name;
  // Only the pointer is kept, so the string must outlive the registered tests.
  const char* program;
  std::vector<std::pair<std::string, std::string>> inputs;  // fixture or "=text" -> name in work dir
  // Relative names among these are resolved in the work directory, where the inputs are put.
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;  // written file -> expected ("@...", literal, kAbsent)
  std::vector<std::string> out;
  std::vector<std::string> err;
  int status;
};

// Lets GoogleTest show a case by its name in failure messages; without it the parameter would be
// printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Holds no state. Each run makes its own work directory, so cases cannot see one another's files
// and may run in any order.
class ConverterRun : public testing::TestWithParam<Case> {};

// Inputs are written first, then the tool runs once, then its status, both streams and the listed
// files are checked. The checks are EXPECTs, so one mismatch still lets the others report, which
// helps when a wrong status and the message explaining it come together.
TEST_P(ConverterRun, WritesExactlyTheExpected) {
  const Case& c = GetParam();
  qxtest::WorkDir work;
  for (const auto& [fixture, name] : c.inputs) {
    // The name may include a directory, as dir.v2/prog.lst does. Only a leading '=' marks inline
    // text; the rest is written as it stands, control characters included, which lets a case
    // choose its exact line ends.
    qxtest::WriteFile(work.path() / name,
                      fixture.rfind('=', 0) == 0 ? fixture.substr(1) : ReadFile(kFixtures / fixture));
  }
  qxtest::ToolResult result = qxtest::RunTool(c.program, c.args, work.path());
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, Expected(c.out));
  EXPECT_EQ(result.err, Expected(c.err));
  for (const auto& [name, expected] : c.files) {
    fs::path written = work.path() / name;
    // This compares text, since expected is a std::string, and it has to come before the content
    // check, which would otherwise take the marker for a literal.
    if (expected == kAbsent) {
      EXPECT_FALSE(fs::exists(written)) << name;
    } else {
      // The expected content is passed as a single piece, so a file is compared either with one
      // whole fixture or with one literal, not with a mixture.
      EXPECT_EQ(ReadFile(written), Expected({expected})) << name;
    }
  }
}

std::string Name(const testing::TestParamInfo<Case>& info) { return info.param.name; }

const std::pair<std::string, std::string> kAmapInput{"qxamap/prog.map", "prog.map"};
const std::vector<std::string> kAmapBanner{"@qxamap/banner.txt"};
// The message goes between banner and usage text with nothing added. It brings its own leading
// line break, and any break after it has to come from usage.txt. An empty message is for a run
// without arguments, which shows the usage without naming an error.
std::vector<std::string> AmapUsage(const char* message) {
  return {"@qxamap/banner.txt", message, "@qxamap/usage.txt"};
}

// The banner goes to standard error, so standard output holds just the commands when no output
// file is named. Switches are taken in either case and at any place, and of two output names the
// last counts: first.cmd is not even created. Page numbers are hexadecimal, so -p100 means 256 and
// does not fit a byte. Errors in the arguments or the map end with the usage text, output errors
// do not. /dev/full can be opened but refuses every write, which reaches the check made after
// writing.
INSTANTIATE_TEST_SUITE_P(Qxamap, ConverterRun, testing::ValuesIn(std::vector<Case>{
  {"ToFile", QXAMAP_PATH, {kAmapInput}, {"prog.map", "prog.cmd"},
   {{"prog.cmd", "@qxamap/prog.cmd"}}, {}, kAmapBanner, 0},
  {"ToStdout", QXAMAP_PATH, {kAmapInput}, {"prog.map"}, {}, {"@qxamap/prog.cmd"}, kAmapBanner, 0},
  {"SwitchesAnywhereLastFileWins", QXAMAP_PATH, {kAmapInput},
   {"-P5:800:BFF", "prog.map", "first.cmd", "prog.cmd", "-B"},
   {{"prog.cmd", "@qxamap/prog-paged-base.cmd"}, {"first.cmd", kAbsent}}, {}, kAmapBanner, 0},
  {"LowEqualHighIsNoPaging", QXAMAP_PATH, {kAmapInput}, {"prog.map", "-p5:800:800"}, {},
   {"@qxamap/prog.cmd"}, kAmapBanner, 0},
  {"NoArguments", QXAMAP_PATH, {}, {}, {}, {}, AmapUsage(""), 1},
  {"TwoNumberPage", QXAMAP_PATH, {kAmapInput}, {"prog.map", "-p5:800"}, {}, {},
   AmapUsage("\nBad page specification"), 1},
  {"PageAboveOneByte", QXAMAP_PATH, {kAmapInput}, {"prog.map", "-p100:800:BFF"}, {}, {},
   AmapUsage("\nBad page specification"), 1},
  {"UnknownSwitch", QXAMAP_PATH, {kAmapInput}, {"prog.map", "-x"}, {}, {},
   AmapUsage("\nUnknown option"), 1},
  {"BareDash", QXAMAP_PATH, {kAmapInput}, {"-", "prog.map"}, {}, {},
   AmapUsage("\nUnknown option"), 1},
  {"OnlySwitches", QXAMAP_PATH, {}, {"-b"}, {}, {}, AmapUsage("\nNo input map file specified"), 1},
  {"MissingMap", QXAMAP_PATH, {}, {"nosuch.map"}, {}, {},
   AmapUsage("\nCannot open input map file nosuch.map"), 1},
  {"UnopenableOutput", QXAMAP_PATH, {kAmapInput}, {"prog.map", "nodir/x.cmd"}, {}, {},
   {"@qxamap/banner.txt", "\nCannot open output file nodir/x.cmd\n"}, 1},
  {"FullDisk", QXAMAP_PATH, {kAmapInput}, {"prog.map", "/dev/full"}, {}, {},
   {"@qxamap/banner.txt", "\nCannot write output file /dev/full\n"}, 1},
}), Name);

const std::pair<std::string, std::string> kMlstInput{"qxmlst/prog.lst", "prog.lst"};
// The same order as AmapUsage, with this converter's own fixtures.
std::vector<std::string> MlstUsage(const std::string& message) {
  return {"@qxmlst/banner.txt", message, "@qxmlst/usage.txt"};
}

// This converter needs all three names; with two it shows the usage and creates nothing. When the
// debug file cannot be opened, a.cmd must not be left behind either, although its own name was
// good.
INSTANTIATE_TEST_SUITE_P(Qxmlst, ConverterRun, testing::ValuesIn(std::vector<Case>{
  {"DosListing", QXMLST_PATH, {kMlstInput}, {"prog.lst", "prog.cmd", "prog.dbg"},
   {{"prog.cmd", "@qxmlst/prog.cmd"}, {"prog.dbg", "@qxmlst/prog.dbg"}}, {},
   {"@qxmlst/banner.txt"}, 0},
  {"TwoArguments", QXMLST_PATH, {kMlstInput}, {"prog.lst", "prog.cmd"},
   {{"prog.cmd", kAbsent}}, {}, MlstUsage(""), 1},
  {"MissingListing", QXMLST_PATH, {}, {"nosuch.lst", "a.cmd", "a.dbg"}, {{"a.cmd", kAbsent}}, {},
   MlstUsage("\nCannot open input listing file nosuch.lst"), 1},
  {"UnopenableCommandFile", QXMLST_PATH, {kMlstInput}, {"prog.lst", "nodir/a.cmd", "a.dbg"},
   {{"a.dbg", kAbsent}}, {}, MlstUsage("\nCannot open output command file nodir/a.cmd"), 1},
  {"UnopenableDebugFile", QXMLST_PATH, {kMlstInput}, {"prog.lst", "a.cmd", "nodir/a.dbg"},
   {{"a.cmd", kAbsent}}, {}, MlstUsage("\nCannot open output source debug file nodir/a.dbg"), 1},
}), Name);

// The three "listfile {cmdfile}" converters share their argument handling.
std::vector<Case> ListConverterErrors(const char* program, const char* dir) {
  // For "qxdlst" this gives "@qxdlst", so at + "/banner.txt" is a piece that Expected reads from
  // that converter's fixtures.
  std::string at = std::string("@") + dir;
  // Captures at by reference, which is sound because it is called only while the rows below are
  // built; the returned strings are copies.
  auto usage = [&](std::string message) {
    return std::vector<std::string>{at + "/banner.txt", std::move(message), at + "/usage.txt"};
  };
  // Any readable file will do as input here, as these cases are about opening and writing the
  // output. The banner is one that each of the three converters has.
  std::pair<std::string, std::string> input{std::string(dir) + "/" + "banner.txt", "in.lst"};
  // On Linux fopen can open a directory for reading and only the read fails, so "." tests that a
  // directory is turned down like a missing listing.
  return {
    {"NoArguments", program, {}, {}, {}, {}, usage(""), 1},
    {"MissingListing", program, {}, {"nosuch.lst"}, {}, {},
     usage("\nCannot open input listing file nosuch.lst"), 1},
    {"DirectoryAsListing", program, {}, {"."}, {}, {},
     usage("\nCannot open input listing file ."), 1},
    {"UnopenableCommandFile", program, {input}, {"in.lst", "nodir/a.cmd"}, {}, {},
     usage("\nCannot open output command file nodir/a.cmd"), 1},
    // The banner is no listing: the run warns of that first.
    {"FullDisk", program, {input}, {"in.lst", "/dev/full"}, {}, {},
     {at + "/banner.txt", "\n" + std::string(dir) + ": no symbols or lines found in in.lst\n",
      "\nCannot write output file /dev/full\n"}, 1},
  };
}

// The same rows run for three programs. GoogleTest puts the first argument in front of each test
// name, so it must differ between the instantiations of ConverterRun.
INSTANTIATE_TEST_SUITE_P(QxdlstErrors, ConverterRun,
                         testing::ValuesIn(ListConverterErrors(QXDLST_PATH, "qxdlst")), Name);
INSTANTIATE_TEST_SUITE_P(QxplstErrors, ConverterRun,
                         testing::ValuesIn(ListConverterErrors(QXPLST_PATH, "qxplst")), Name);
INSTANTIATE_TEST_SUITE_P(QxalstErrors, ConverterRun,
                         testing::ValuesIn(ListConverterErrors(QXALST_PATH, "qxalst")), Name);

// The successful runs of the same three converters. TEST.LST must give the very output of
// test.lst, so the case of the listing's name leaves no trace in the commands. The last case puts
// a dot in the directory name as well as in the file name, and has an expected file of its own.
INSTANTIATE_TEST_SUITE_P(ListConverters, ConverterRun, testing::ValuesIn(std::vector<Case>{
  {"DunfieldToFile", QXDLST_PATH, {{"qxdlst/test.lst", "test.lst"}}, {"test.lst", "test.cmd"},
   {{"test.cmd", "@qxdlst/test.cmd"}}, {}, {"@qxdlst/banner.txt"}, 0},
  {"DunfieldUpperCaseNameToStdout", QXDLST_PATH, {{"qxdlst/test.lst", "TEST.LST"}}, {"TEST.LST"},
   {}, {"@qxdlst/test.cmd"}, {"@qxdlst/banner.txt"}, 0},
  {"PseudosamToFile", QXPLST_PATH, {{"qxplst/prog.lst", "prog.lst"}}, {"prog.lst", "prog.cmd"},
   {{"prog.cmd", "@qxplst/prog.cmd"}}, {}, {"@qxplst/banner.txt"}, 0},
  {"AvocetToFile", QXALST_PATH, {{"qxalst/prog.lst", "prog.lst"}}, {"prog.lst", "prog.cmd"},
   {{"prog.cmd", "@qxalst/prog.cmd"}}, {}, {"@qxalst/banner.txt"}, 0},
  {"AvocetInDirectoryToStdout", QXALST_PATH, {{"qxalst/prog.lst", "dir.v2/prog.lst"}},
   {"dir.v2/prog.lst"}, {}, {"@qxalst/dir-prog.cmd"}, {"@qxalst/banner.txt"}, 0},
}), Name);

// The two symbol-file converters report on standard output, with no usage
// text after a file error.
std::vector<Case> SymbolConverterCases(const char* program, const char* dir, const char* input) {
  // Banner and errors belong in the out column for these two, and err stays empty throughout. The
  // file errors have neither a leading nor a trailing line break, unlike those of the listing
  // converters.
  std::string at = std::string("@") + dir;
  // The input keeps its fixture name in the work directory, so one string serves as both source
  // and argument.
  std::pair<std::string, std::string> copy{std::string(dir) + "/" + input, input};
  // With a missing input, prog.cmd must not appear, so the output may not be created before the
  // input is known to open.
  return {
    {"ToFile", program, {copy}, {input, "prog.cmd"}, {{"prog.cmd", at + "/prog.cmd"}},
     {at + "/banner.txt"}, {}, 0},
    {"OneArgument", program, {copy}, {input}, {}, {at + "/banner.txt", at + "/usage.txt"}, {}, 1},
    {"MissingInput", program, {}, {"nosuch", "prog.cmd"}, {{"prog.cmd", kAbsent}},
     {at + "/banner.txt", "Cannot open input file nosuch"}, {}, 1},
    {"UnopenableOutput", program, {copy}, {input, "nodir/x.cmd"}, {},
     {at + "/banner.txt", "Cannot open output file nodir/x.cmd"}, {}, 1},
  };
}

INSTANTIATE_TEST_SUITE_P(Qxbmap, ConverterRun,
                         testing::ValuesIn(SymbolConverterCases(QXBMAP_PATH, "qxbmap", "prog.map")),
                         Name);
INSTANTIATE_TEST_SUITE_P(Qxztab, ConverterRun,
                         testing::ValuesIn(SymbolConverterCases(QXZTAB_PATH, "qxztab", "prog.sym")),
                         Name);

// What the debugger could not take is left out with a warning on standard
// error: values above FFFF (which it would read as their low 16 bits), line
// addresses above FFFF; a lone CR ends a line; an input with nothing the
// converter knows still gives a command file, and says so.
INSTANTIATE_TEST_SUITE_P(Soundness, ConverterRun, testing::ValuesIn(std::vector<Case>{
  {"ZtabValuesAboveFFFF", QXZTAB_PATH,
   {{"=   FFFF G TOP\n   10000 G OVER\n   100000000 G WRAP\n   -1 G NEG\n", "s.sym"}},
   {"s.sym", "s.cmd"}, {{"s.cmd", "DEF TOP 0ffff\n"}}, {"@qxztab/banner.txt"},
   {"\nqxztab: symbol OVER left out: value 10000 is not a 16-bit address"
    "\nqxztab: symbol WRAP left out: value 100000000 is not a 16-bit address"
    "\nqxztab: symbol NEG left out: value FFFFFFFFFFFFFFFF is not a 16-bit address\n"}, 0},
  {"ZtabCrOnlyLineEnds", QXZTAB_PATH, {{"=   0100 G ONE\r   0200 G TWO\r", "s.sym"}},
   {"s.sym", "s.cmd"}, {{"s.cmd", "DEF ONE 0100\nDEF TWO 0200\n"}}, {"@qxztab/banner.txt"}, {}, 0},
  {"ZtabNothingKnown", QXZTAB_PATH, {{"=NOTHING HERE\n", "s.sym"}}, {"s.sym", "s.cmd"},
   {{"s.cmd", ""}}, {"@qxztab/banner.txt"}, {"\nqxztab: no symbols or lines found in s.sym\n"}, 0},
  {"BmapValueAboveFFFF", QXBMAP_PATH,
   {{"=Global Symbol Table\nBIG 12345 X SMALL 0100 X\n", "p.map"}}, {"p.map", "p.cmd"},
   {{"p.cmd", "DEF SMALL 0100\n"}}, {"@qxbmap/banner.txt"},
   {"\nqxbmap: symbol BIG left out: value 12345 is not a 16-bit address\n"}, 0},
  {"DlstSymbolAboveFFFF", QXDLST_PATH, {{"=SYMBOL TABLE:\nALPHA-----10000  BETA------0A20\n", "t.lst"}},
   {"t.lst"}, {}, {"FILE T.ASM\nDEF BETA 0a20\n"},
   {"@qxdlst/banner.txt", "\nqxdlst: symbol ALPHA left out: value 10000 is not a 16-bit address\n"}, 0},
  {"PlstLineAddressAboveFFFF", QXPLST_PATH,
   {{"=   12 10000 3E01 LD A,1\n   13 0102 3E01 LD A,1\r", "p.lst"}}, {"p.lst"}, {},
   {"FILE P.ASM\nLINE 13 102\n"},
   {"@qxplst/banner.txt", "\nqxplst: line 12 at 10000 left out: out of the debugger's range\n"}, 0},
  {"AmapValuesAboveFFFF", QXAMAP_PATH,
   {{"=SYMBOLS -- CLASS P\nh\nh\n BIG 10000\n OK 0100\n\nMODULE: m\nh\nh\n"
     " code 10000 0 4\n", "p.map"}}, {"p.map"}, {}, {"DEF OK 0100\n"},
   {"@qxamap/banner.txt", "\nqxamap: symbol BIG left out: value 10000 is not a 16-bit address"
    "\nqxamap: symbol M_CODE left out: value 10000 is not a 16-bit address\n"}, 0},
  {"AlstNothingKnown", QXALST_PATH, {{"=\r\r\r", "p.lst"}}, {"p.lst"}, {}, {"FILE P.ASM\n"},
   {"@qxalst/banner.txt", "\nqxalst: no symbols or lines found in p.lst\n"}, 0},
}), Name);

}  // namespace
