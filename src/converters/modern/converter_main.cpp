/*
 * Runs a conversion of several inputs from the command line to the exit status. RunConverter opens
 * every input, then the output, and lets the converter read each input into one shared
 * CommandFile, which is written only after the last input. A problem with one input sets the
 * status but does not stop the loop, and that status decides whether a named output is put in
 * place. AddSymbolLines is a reading loop for inputs made of symbol lines.
 */
#include "converter_main.h"

#include <memory>
#include <string_view>
#include <vector>

namespace qxmodern {

namespace {

struct Arguments {
  std::vector<const char*> inputs;
  const char* output = nullptr;
};

// False on a usage error: a switch other than -o, or -o without a name.
bool ParseArguments(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    if (arg == "-o") {
      if (i + 1 == argc) return false;
      // Stepping i past the name keeps it from being read as an input. If -o is repeated, the last
      // name counts.
      args.output = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return false;
    } else {
      args.inputs.push_back(argv[i]);
    }
  }
  return !args.inputs.empty();
}

}  // namespace

long AddSymbolLines(std::string line, WholeLines& lines, CommandFile& out, SymbolParser parse) {
  long found = 0;
  // The caller has already read the first line, so it is parsed before Next() is asked for
  // another. Lines that do not parse are skipped. Symbols that AddSymbol leaves out still count,
  // so a file holding only refused names is not reported as empty.
  do {
    if (auto symbol = parse(line)) {
      out.AddSymbol(symbol->name, symbol->value);
      ++found;
    }
  } while (lines.Next(line));
  return found;
}

int RunConverter(const qxconv::Program& program, int argc, char** argv, Converter& converter) {
  qxconv::WriteBanner(program);
  Arguments args;
  if (!ParseArguments(argc, argv, args)) return qxconv::UsageError(program);

  // InputFile can be neither copied nor moved, so the growing vector holds pointers.
  std::vector<std::unique_ptr<qxconv::InputFile>> inputs;
  for (const char* input : args.inputs) {
    inputs.push_back(std::make_unique<qxconv::InputFile>());
    if (!inputs.back()->Open(input)) {
      return qxconv::FileError(program, "\nCannot open input file %s", input,
                               qxconv::WithUsage::kYes);
    }
  }
  if (args.output != nullptr && qxconv::RefuseOverwrite(program, args.inputs, {args.output})) {
    return qxconv::kExitError;
  }
  qxconv::OutputFile output;
  if (args.output == nullptr) {
    output.UseStdout();
  } else if (!output.Open(args.output)) {
    return qxconv::FileError(program, "\nCannot open output command file %s", args.output,
                             qxconv::WithUsage::kYes);
  }

  Reporter reporter{program.report, program.name};
  CommandFile commands(reporter);
  int status = qxconv::kExitOk;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    WholeLines lines(inputs[i]->get());
    long found = converter.Read(args.inputs[i], lines, commands, reporter);
    // Tested first, because a read error can also leave found at 0 and would then be reported as
    // an empty input.
    if (lines.Pieces().Failed()) {
      reporter.Warn("cannot read input file %s", args.inputs[i]);
      status = qxconv::kExitError;
    } else if (found == Converter::kNotUnderstood) {
      status = qxconv::kExitError;
    } else if (found == 0) {
      reporter.Warn("no symbols or lines found in %s", args.inputs[i]);
      status = qxconv::kExitError;
    }
  }
  // The converter can still add entries here, so this must come before Write.
  converter.Finish(commands, reporter);
  qxconv::CommandWriter writer(output.get(), reporter);
  commands.Write(writer);
  if (!output.Close()) {
    return qxconv::FileError(program, "\nCannot write output file %s\n", output.name().c_str(),
                             qxconv::WithUsage::kNo);
  }
  // A failed run leaves a named command file as it was.
  if (status == qxconv::kExitOk && !output.Commit()) {
    return qxconv::FileError(program, "\nCannot write output file %s\n", output.name().c_str(),
                             qxconv::WithUsage::kNo);
  }
  if (status != qxconv::kExitOk && args.output != nullptr) {
    reporter.Warn("%s left as it was", args.output);
  }
  if (status != qxconv::kExitOk) std::fputc('\n', program.report);
  return status;
}

}  // namespace qxmodern
