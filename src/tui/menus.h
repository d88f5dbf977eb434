// The menu bar, the function-key bar and the state every dialog shares:
// the field buffers that keep their text between dialogs, the file list and
// the choices that persist between openings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tui/textmenu.h"

namespace quarx {

class Debugger;
struct SymbolRecord;

constexpr int kFieldSize = 81;  // a command line and its NUL

class Menus {
 public:
  explicit Menus(Debugger& d);
  Menus(const Menus&) = delete;
  Menus& operator=(const Menus&) = delete;

  // Both bars with their marks brought up to date.
  MenuItem* Bar();
  MenuItem* FunctionKeys() { return keys_.data(); }

  const char* Label(const char* text, int hotLetter);

  FileList files;

  // Field buffers shared by the prompts and the command dialogs.
  char AddressText[kFieldSize] = {};
  char SizeText[kFieldSize] = {};
  char ValueText[kFieldSize] = {};
  char DestinationText[kFieldSize] = {};
  char ExpressionText[kFieldSize] = {};
  char StringText[kFieldSize] = {};
  char OffsetText[kFieldSize] = {};
  char RegisterText[kFieldSize] = {};
  char SymbolNameText[kFieldSize] = {};
  char SymbolValueText[kFieldSize] = {};
  char PlayFileName[kFieldSize] = {};
  char ViewFileName[kFieldSize] = {};
  char TraceFileName[kFieldSize] = {};
  char CaptureFileName[kFieldSize] = {};
  char LoadFileName[kFieldSize] = {};
  char Mask[kFieldSize] = {};  // working copy of the mask a file dialog shows
  char MessageText[kFieldSize] = {};
  char LabelText[kFieldSize] = {};
  char LineText[kFieldSize] = {};
  // The breakpoint dialog's options: condition, count, log text.
  char ConditionText[kFieldSize] = {};
  char CountText[kFieldSize] = {};
  char LogText[kFieldSize] = {};

  // Choices that persist between openings.
  std::uint8_t RecordBreakpoints = 0, RecordWatches = 0, RecordSymbols = 0;
  std::uint8_t BaseSymbolFlag = 0;
  std::uint8_t SymbolSortOrder = 0;
  std::uint8_t WatchFormat = 0, WatchPosition = 0;
  std::uint8_t CountEvery = 0;  // the breakpoint dialog's "Every nth hit"
  std::uint8_t PortChoice = 0;

  // The rows of the Symbols dialog while it is open.
  std::vector<const SymbolRecord*> SymbolList;

 private:
  void BuildBar();
  void BuildKeys();
  void RefreshMarks();

  Debugger& d_;
  std::map<std::pair<std::string, int>, std::string> labels_;
  std::vector<MenuItem> bar_;
  std::vector<std::vector<MenuItem>> dropDowns_;
  std::vector<MenuItem> keys_;
  std::vector<std::uint8_t> marks_;
};

}  // namespace quarx
