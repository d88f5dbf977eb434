// The symbol commands: Define/DEF/SET, Defbase/DEFB, Symbol/SYM,
// Value/VAL, ClearSymbols, Case and AutoGen/AutoGenerate.
#include "commands/symbol_commands.h"

#include <cstring>
#include <string_view>

#include "commands/commands.h"
#include "commands/session.h"
#include "engine/nexpr.h"
#include "engine/symbol_table.h"

namespace quarx {
namespace {

// Only blanks, tabs or a line end: the commands then act without argument.
bool NoArgument(const char* args) { return args[std::strspn(args, BlankDelimiters)] == '\0'; }

// The character must not be NUL, since strchr would match the string's own terminator. Names reach
// this from a strcspn scan, which stops before the NUL.
bool NameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || std::strchr("_$?.", c) != nullptr;
}

bool NameCharacter(char c) { return NameStart(c) || (c >= '0' && c <= '9'); }

// Expects at least one character, because front() of an empty view is undefined; DefineSymbol
// turns an empty name away first.
bool LegalName(std::string_view name) {
  if (!NameStart(name.front())) return false;
  for (char c : name)
    if (!NameCharacter(c)) return false;
  return true;
}

// Case and AutoGenerate: no argument toggles, 0 or 1 sets.
Status SetFlag(Session& d, const char* args, std::uint8_t& flag) {
  if (NoArgument(args)) {
    // The toggle maps 0 to 1 and 1 to 0, and so relies on the flag holding nothing else; the check
    // on value below keeps that true.
    flag = static_cast<std::uint8_t>(1 - flag);
    return err::kOk;
  }
  std::uint16_t value;
  if (Status status = EvalNumber(d, args, value); status != err::kOk) return status;
  if (value > 1) return err::kIllegalValue;
  flag = static_cast<std::uint8_t>(value);
  return err::kOk;
}

}  // namespace

// Takes the text apart from left to right: an optional minus, the name, then the value. The name
// is checked in full before the symbol table is touched or the value is evaluated, so a bad name
// is reported ahead of a bad expression.
Status DefineSymbol(Session& d, std::uint8_t kind, const char* text) {
  if (NoArgument(text)) return d.front().OpenDialog(Dialog::kSymbols, "Define");
  const char* cursor = text;
  SkipBlanks(cursor);
  bool removal = *cursor == '-';
  if (removal) ++cursor;

  // Blanks may also stand between the minus and the name, so "- START" works like "-START".
  SkipBlanks(cursor);
  const char* start = cursor;
  std::size_t length = std::strcspn(cursor, BlankDelimiters);
  cursor += length;
  if (length == 0) return err::kNoSymbolSpecified;
  if (length > kMaxSymbolName) {
    // Generated text can be longer than any command line: fail the command
    // rather than the program.
    return Status::Text("Symbol too long for buffer");
  }
  std::string_view name(start, length);
  if (!LegalName(name)) return err::kIllegalSymbol;

  Symbols& symbols = d.symbols();
  // A removal ends here: whatever follows the name is neither evaluated nor refused.
  if (removal) return symbols.RemoveSymbol(name);
  TargetAddress address;
  if (Status status = EvalAddress(d, cursor, address); status != err::kOk) return status;
  return symbols.AddSymbol(name, address, kind);
}

Status CmdDefine(Session& d, const char* args) { return DefineSymbol(d, kOrdinarySymbol, args); }

Status CmdDefbase(Session& d, const char* args) { return DefineSymbol(d, kBaseSymbol, args); }

// Looks up the symbol that covers an address. An ordinary symbol is shown by name alone, a base
// symbol with the distance from its start.
Status CmdSymbol(Session& d, const char* args) {
  if (NoArgument(args)) return d.front().OpenDialog(Dialog::kSymbols, "Symbol");
  TargetAddress address;
  if (Status status = EvalAddress(d, args, address); status != err::kOk) return status;
  Symbols& symbols = d.symbols();
  SymbolLookup found = symbols.FindSymbolByValue(address, LookupCovering);
  if (!found.found) {
    wprintf(d.out(), "\nNo symbol found");
  } else if (const SymbolRecord& record = symbols.Record(found.index);
             record.kind == kBaseSymbol) {
    // The distance is cut to 16 bits: address 8010 under a base at 8000 prints +0010.
    wprintf(d.out(), "\nBase symbol %s+%04X", record.name,
            static_cast<unsigned>(static_cast<std::uint16_t>(address.offset - record.address.offset)));
  } else {
    wprintf(d.out(), "\nSymbol %s", record.name);
  }
  return err::kOk;
}

// Shows the expression's offset in hex and unsigned decimal.
Status CmdValue(Session& d, const char* args) {
  TargetAddress address;
  if (Status status = EvalAddress(d, args, address); status != err::kOk) return status;
  wprintf(d.out(), "\nValue is %s hex, %u decimal", FormatAddress(d, address),
          static_cast<unsigned>(address.offset));
  // From 8000 up the top bit is set, so the signed reading differs and is added: FFFE shows 65534
  // and then -2.
  if (address.offset >= 0x8000)
    wprintf(d.out(), " (%i signed decimal)", static_cast<std::int16_t>(address.offset));
  return err::kOk;
}

Status CmdClearSymbols(Session& d, const char*) {
  d.symbols().ClearSymbols();
  return err::kOk;
}

Status CmdCase(Session& d, const char* args) { return SetFlag(d, args, d.symbols().CaseSensitive); }

Status CmdAutoGenerate(Session& d, const char* args) {
  return SetFlag(d, args, d.symbols().AutoGenerateFlag);
}

}  // namespace quarx
