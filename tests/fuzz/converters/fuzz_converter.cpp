// Runs one converter program on arbitrary input files, as its command line
// would: the converter's own source is compiled in with its entry renamed
// to ConverterMain.  Byte 0 picks one of the converter's command-line
// shapes; a shape with two input files cuts the rest after as many bytes as
// bytes 1 and 2 say (little-endian), the first file taking all when that
// is more than there is.  Checked: the run ends with status 0 or 1, and a run that
// ended with 0 wrote a command file made only of the lines the debugger
// reads (DEF, DEFBASE, FILE, LINE), none longer than it reads whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_scratch.h"

int ConverterMain(int argc, char** argv);

namespace {

struct Shape {
  const char* files[2];    // written from the input; the second may be absent
  const char* args[6];     // the command line after the program name
};

// "@" in an argument stands for the scratch directory.
constexpr Shape kClassic[] = {
    {{"prog.lst", nullptr}, {"@prog.lst", "@out.cmd"}},
};

struct Program {
  const char* name;
  std::vector<Shape> shapes;
};

const Program kPrograms[] = {
    {"qxamap",
     {{{"prog.map", nullptr}, {"@prog.map", "@out.cmd"}},
      {{"prog.map", nullptr}, {"@prog.map", "@out.cmd", "-b"}},
      {{"prog.map", nullptr}, {"@prog.map", "@out.cmd", "-p5:800:BFF"}},
      {{"prog.map", nullptr}, {"-B", "@prog.map", "@out.cmd", "-P12:0:FFFF"}}}},
    {"qxmlst", {{{"prog.lst", nullptr}, {"@prog.lst", "@out.cmd", "@prog.dbg"}}}},
    {"qxdlst", {kClassic[0]}},
    {"qxplst", {kClassic[0]}},
    {"qxalst", {kClassic[0]}},
    {"qxbmap", {{{"prog.map", nullptr}, {"@prog.map", "@out.cmd"}}}},
    {"qxztab", {{{"prog.sym", nullptr}, {"@prog.sym", "@out.cmd"}}}},
    {"qxsdcc",
     {{{"prog.noi", nullptr}, {"@prog.noi", "-o", "@out.cmd"}},
      {{"prog.map", nullptr}, {"@prog.map", "-o", "@out.cmd"}},
      {{"main.rst", "main.rel"}, {"@main.rst", "-o", "@out.cmd"}},
      {{"main.rst", "main.cdb"}, {"@main.rst", "@main.cdb", "-o", "@out.cmd"}},
      {{"prog.noi", "main.rst"}, {"@prog.noi", "@main.rst", "-o", "@out.cmd"}},
      {{"prog.cdb", nullptr}, {"@prog.cdb", "-o", "@out.cmd"}}}},
    {"qxgnu",
     {{{"prog.nm", nullptr}, {"@prog.nm", "-o", "@out.cmd"}},
      {{"prog.dis", nullptr}, {"@prog.dis", "-o", "@out.cmd"}},
      {{"prog.nm", "prog.dis"}, {"@prog.nm", "@prog.dis", "-o", "@out.cmd"}}}},
    {"qxz80asm",
     {{{"prog.lbl", nullptr}, {"@prog.lbl", "-o", "@out.cmd"}},
      {{"prog.lst", nullptr}, {"@prog.lst", "-o", "@out.cmd"}},
      {{"prog.lbl", "prog.lst"}, {"@prog.lbl", "@prog.lst", "-o", "@out.cmd"}}}},
    {"qxpasmo", {{{"prog.sym", nullptr}, {"@prog.sym", "-o", "@out.cmd"}}}},
};

const Program& ThisProgram() {
  for (const Program& p : kPrograms)
    if (std::string_view(p.name) == QX_CONVERTER) return p;
  std::abort();
}

bool CommandLine(std::string_view line) {
  for (std::string_view word : {"DEF ", "DEFBASE ", "FILE ", "LINE "})
    if (line.substr(0, word.size()) == word) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const Program& program = ThisProgram();
  const Shape& shape = program.shapes[data[0] % program.shapes.size()];
  const std::string dir = quarx::fuzz::ScratchDirectory().string() + "/";
  quarx::fuzz::ClearScratch();

  const std::uint8_t* body = data + 3;
  const std::size_t length = size - 3;
  const std::size_t cut =
      shape.files[1] == nullptr ? length : std::min<std::size_t>(length, data[1] | data[2] << 8);
  quarx::fuzz::WriteScratchFile(shape.files[0], body, cut);
  if (shape.files[1] != nullptr) quarx::fuzz::WriteScratchFile(shape.files[1], body + cut, length - cut);

  std::vector<std::string> args{program.name};
  for (const char* a : shape.args)
    if (a != nullptr) args.push_back(a[0] == '@' ? dir + (a + 1) : a);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const int status = ConverterMain(static_cast<int>(args.size()), argv.data());
  FUZZ_CHECK(status == 0 || status == 1, "exit status %d", status);
  if (status == 0) {
    std::ifstream out(dir + "out.cmd");
    for (std::string line; std::getline(out, line);) {
      FUZZ_CHECK(CommandLine(line), "wrote \"%s\"", line.c_str());
      FUZZ_CHECK(line.size() <= 255, "wrote a line of %zu characters", line.size());
    }
  }
  return 0;
}
