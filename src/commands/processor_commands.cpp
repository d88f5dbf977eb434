// The processor module's own command table, searched before the main one.
#include <cstring>

#include "commands/commands.h"
#include "commands/session.h"
#include "commands/dispatcher.h"
#include "engine/disassembler.h"

namespace quarx {

Status CmdFoo(Session& d, const char*) {
  wprintf(d.out(), "\nFoo on you");
  return err::kOk;
}

// CPU Z80 or CPU Z180 reads every opcode as that processor runs it; CPU
// Auto leaves it to the target's name again.  Without an argument it shows
// which processor the decoder reads for.
Status CmdCpu(Session& d, const char* args) {
  const char* cursor = args;
  char word[8];
  const int length = NextToken(cursor, BlankDelimiters, word, sizeof word);
  char rest[2];
  if (NextToken(cursor, BlankDelimiters, rest, sizeof rest) != 0) return err::kIllegalValue;
  Disassembler& dis = d.dis();
  if (length == 0) {
    if (d.settings.ScreenReady) wprintf(d.out(), "\n%s", dis.ReadsForText().c_str());
    return err::kOk;
  }
  const struct {
    const char* word;
    Cpu cpu;
  } choices[] = {{"Z80", Cpu::kZ80}, {"Z180", Cpu::kZ180}, {"AUTO", Cpu::kEither}};
  for (const auto& choice : choices) {
    if (!SameKeyword(choice.word, word, length)) continue;
    dis.ChooseCpu(choice.cpu);
    if (d.settings.ScreenReady) d.front().CpuChanged();
    return err::kOk;
  }
  return err::kIllegalValue;
}

const CommandEntry ProcessorCommands[] = {
    {"FOO", CmdFoo},
    {"CPU", CmdCpu},
    {"", nullptr},
};

}  // namespace quarx
