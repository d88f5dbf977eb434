// The contents of the menu bar, its drop-downs and the function-key bar.
// Every entry ends as a command line in CommandBuffer: a keyword, a prompt
// that adds the typed value, or a command's own dialog.
#include <cstring>

#include "commands/command_files.h"
#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "tui/menus.h"
#include "tui/prompts.h"
#include "engine/symbol_table.h"
#include "engine/capture.h"
#include "engine/trace.h"
#include "tui/viewer.h"
#include "tui/keys.h"
#include "engine/disassembler.h"

namespace quarx {
namespace {

// Menu actions get their owner as an untyped pointer. The cast holds only if that pointer is a
// Debugger, as it is in RunDialog, which passes &d.
Debugger& D(void* owner) { return *static_cast<Debugger*>(owner); }

// Has the shape of a menu action, so a table can name it directly with the command text as its
// argument. It only fills CommandBuffer, and the command itself is not run here.
int Keyword(void* o, const char* keyword) { return RunKeyword(D(o), keyword); }

// What a marked entry shows.
enum class Mark {
  // Entries with this value are skipped by both BuildBar and RefreshMarks and take no slot in
  // marks_.
  kNone,
  kCapturing,
  kRecording,
  kAutoGenerate,
  kIgnoreCase,
  kHiResolution,
  kShowComm,
  kTracing,
  // Bullets: which of a group of choices is the current one.
  kAscii,
  kHex,
  kViewSource,
  kViewMixed,
  kViewInstructions,
  kCpuZ80,
  kCpuZ180,
  kCpuAuto,
};

// Depends on the order of the enum: everything from kAscii on is a bullet. A new check mark has to
// go before kAscii, a new bullet after it.
bool IsBullet(Mark m) { return m >= Mark::kAscii; }

// Reads the state from the debugger at each call, so a setting changed by a typed command shows in
// the menu as well.
bool MarkOn(Debugger& d, Mark m) {
  switch (m) {
    case Mark::kNone: return false;
    case Mark::kCapturing: return d.capture().CaptureActive();
    case Mark::kRecording: return d.files().Recording();
    case Mark::kAutoGenerate: return d.symbols().AutoGenerateFlag == 1;
    // The sense is turned round: the entry says Ignore Case, so its mark is on when CaseSensitive
    // is 0.
    case Mark::kIgnoreCase: return d.symbols().CaseSensitive == 0;
    // Only 50 lines count as high resolution; a 43-line screen shows no mark.
    case Mark::kHiResolution: return d.settings.ScreenLines == 50;
    case Mark::kShowComm: return d.settings.ShowComm == 1;
    case Mark::kTracing: return d.trace().TraceActive;
    case Mark::kAscii: return !d.viewer().ViewHex;
    case Mark::kHex: return d.viewer().ViewHex;
    case Mark::kViewSource: return d.viewer().ViewMode == kViewSource;
    case Mark::kViewMixed: return d.viewer().ViewMode == kViewMixed;
    case Mark::kViewInstructions: return d.viewer().ViewMode == kViewInstructions;
    case Mark::kCpuZ80: return d.dis().ChosenCpu() == Cpu::kZ80;
    case Mark::kCpuZ180: return d.dis().ChosenCpu() == Cpu::kZ180;
    case Mark::kCpuAuto: return d.dis().ChosenCpu() == Cpu::kEither;
  }
  return false;
}

// One line of a drop-down. The hot letter must occur in the text in the same case, because Label
// searches for it exactly. Within one table no two entries share a letter, even when case is
// ignored.
struct Entry {
  const char* text;  // null: a separator
  char hotLetter;
  MenuAction action;
  // Handed to the action. Keyword needs it as the command text; the lambdas in the tables ignore
  // it and have null here.
  const char* argument;
  Mark mark = Mark::kNone;
};

// The macro pastes fn, keyword and title into the body, so the lambda needs no captures and leaves
// its second parameter unused.
#define PROMPT(fn, keyword, title) \
  [](void* o, const char*) -> int { return fn(D(o), keyword, title); }
#define DIALOG(fn) [](void* o, const char*) -> int { return fn(D(o)); }
#define COLOUR(keyword) [](void* o, const char*) -> int { return ColourDialog(D(o), keyword); }

const Entry kFileMenu[] = {
    {" Load...", 'L', DIALOG(LoadDialog), nullptr},
    {" Save...", 'S', DIALOG(SaveDialog), nullptr},
    {" View...", 'V', DIALOG(ViewFileDialog), nullptr},
    {" Capture...", 'C', DIALOG(CaptureDialog), nullptr, Mark::kCapturing},
    {nullptr, 0, nullptr, nullptr},
    {" Play...", 'P', DIALOG(PlayDialog), nullptr},
    {" Record...", 'R',
     [](void* o, const char*) -> int {
       // One entry does two jobs. While a recording runs it sends a bare Record command; otherwise
       // it opens the dialog that asks for the details.
       Debugger& d = D(o);
       return d.files().Recording() ? RunKeyword(d, "Record") : RecordDialog(d);
     },
     nullptr, Mark::kRecording},
    {" Delay...", 'D', PROMPT(ExpressionPrompt, "Delay", "Set Command Playback Delay"), nullptr},
    {" Echo...", 'E', [](void* o, const char*) -> int { return StringPrompt(D(o), "Echo"); },
     nullptr},
    {" Stop", 't', Keyword, "Stop"},
    {nullptr, 0, nullptr, nullptr},
    {" DOS", 'O', Keyword, "DOS"},
    {" Version", 'n', Keyword, "Version"},
    {" Quit", 'Q', Keyword, "Quit"},
};

// The three mode commands count down from 2 to 0, and the bullet beside each is found from
// ViewMode by MarkOn, not from the command text.
const Entry kViewMenu[] = {
    {" Refresh", 'R', Keyword, "Refresh"},
    {" Find...", 'F', [](void* o, const char*) -> int { return StringPrompt(D(o), "Find"); },
     nullptr},
    {" Find Next", 'N', Keyword, "F +"},
    {" Find Previous", 'P', Keyword, "F -"},
    {" Goto Line", 'G', PROMPT(ExpressionPrompt, "Line", "View At Line"), nullptr},
    {" Viewer Off", 'O', Keyword, "NoView"},
    {nullptr, 0, nullptr, nullptr},
    {" ASCII", 'A', Keyword, "ASCII", Mark::kAscii},
    {" Hex", 'H', Keyword, "Hex", Mark::kHex},
    {nullptr, 0, nullptr, nullptr},
    {" View Source", 'S', Keyword, "mode 2", Mark::kViewSource},
    {" View Mixed", 'M', Keyword, "mode 1", Mark::kViewMixed},
    {" View Instructions", 'I', Keyword, "mode 0", Mark::kViewInstructions},
    {nullptr, 0, nullptr, nullptr},
    {" Source At...", 'e', PROMPT(AddressPrompt, "Source", "View Source At"), nullptr},
    {" Disassemble At...", 'D', PROMPT(AddressPrompt, "Disassemble", "Disassemble At"), nullptr},
    {" Disasm Next      F3", 'x', Keyword, "Disassemble"},
    {" Call Stack...", 'k', DIALOG(StackDialog), nullptr},
    {nullptr, 0, nullptr, nullptr},
    {" Clear Line info", 'C', Keyword, "NoFiles"},
};

// Dump and Checksum share MemoryDialog and differ only in the keyword passed to it. Dump Next
// sends the keyword with no operands.
const Entry kMemoryMenu[] = {
    {" Dump...", 'D', [](void* o, const char*) -> int { return MemoryDialog(D(o), "Dump"); },
     nullptr},
    {" Dump Next         F2", 'x', Keyword, "Dump"},
    {" Edit...", 'E', PROMPT(AddressPrompt, "Edit", "Edit Memory At"), nullptr},
    {" Copy...", 'C', DIALOG(CopyDialog), nullptr},
    {" Checksum...", 'h',
     [](void* o, const char*) -> int { return MemoryDialog(D(o), "Checksum"); }, nullptr},
    {" Fill...", 'F', DIALOG(FillDialog), nullptr},
    {nullptr, 0, nullptr, nullptr},
    {" Add Watch...", 'A', DIALOG(AddWatchDialog), nullptr},
    {" List/Delete Watch...", 'L', DIALOG(WatchesDialog), nullptr},
    {" Refresh Watch", 'R', Keyword, "Watch"},
};

// AutoGenerate and Case are sent without a value. Their marks follow the flags in the symbol table
// the next time Bar is called.
const Entry kSymbolsMenu[] = {
    {" Define...", 'D', DIALOG(DefineSymbolDialog), nullptr},
    {" List/Delete...", 'L', DIALOG(SymbolsDialog), nullptr},
    {" Symbol for...", 'S', PROMPT(ExpressionPrompt, "Symbol", "Symbol For"), nullptr},
    {" Value of...", 'V', PROMPT(ExpressionPrompt, "Value", "Value Of"), nullptr},
    {" Auto Generate", 'A', Keyword, "AutoGenerate", Mark::kAutoGenerate},
    {nullptr, 0, nullptr, nullptr},
    {" Ignore Case", 'I', Keyword, "Case", Mark::kIgnoreCase},
};

const Entry kBreakMenu[] = {
    {" Insert...", 'I', PROMPT(AddressPrompt, "Break", "Insert Breakpoint"), nullptr},
    {" List/Delete... F6", 'L', DIALOG(BreakpointsDialog), nullptr},
    {" With Options...", 'W', DIALOG(BreakpointDialog), nullptr},
};

const Entry kRunMenu[] = {
    {" Go From...", 'F', PROMPT(AddressPrompt, "Go", "Go From"), nullptr},
    {" Go         F5", 'G', Keyword, "Go"},
    {" Step Into  F7", 'S', Keyword, "Step"},
    {" Step Over  F8", 'O', Keyword, "Next"},
    {nullptr, 0, nullptr, nullptr},
    {" Trace...", 'T', DIALOG(TraceMenu), nullptr, Mark::kTracing},
    {" View Trace...", 'V', DIALOG(ViewTraceMenu), nullptr},
    {nullptr, 0, nullptr, nullptr},
    {" Step Out   F9", 'u', Keyword, "Return"},
};

const Entry kProcessorMenu[] = {
    {" Register...", 'R', DIALOG(ChangeRegisterDialog), nullptr},
    {" In...", 'I', PROMPT(AddressPrompt, "In", "Input From"), nullptr},
    {" Out...", 'O', DIALOG(OutputToDialog), nullptr},
};

// The colour entries share one dialog, and the keyword tells it which colour is meant.
const Entry kOptionsMenu[] = {
    {" Main Color...", 'M', COLOUR("MainColor"), nullptr},
    {" Main Highlight Color...", 'H', COLOUR("MainHighlight"), nullptr},
    {" Main Select Color...", 'S', COLOUR("MainSelect"), nullptr},
    {" Menu Color...", 'C', COLOUR("MenuColor"), nullptr},
    {" Menu Highlight Color...", 'i', COLOUR("MenuHighlight"), nullptr},
    {" Menu Select Color...", 'l', COLOUR("MenuSelect"), nullptr},
    {" Hi Resolution", 'R', Keyword, "Lines", Mark::kHiResolution},
    {nullptr, 0, nullptr, nullptr},
    {" Comm Port...", 'P', DIALOG(CommPortDialog), nullptr},
    {" Show Comm", 'w', Keyword, "Show", Mark::kShowComm},
    {nullptr, 0, nullptr, nullptr},
    {" CPU Z80", '8', Keyword, "CPU Z80", Mark::kCpuZ80},
    {" CPU Z180", '1', Keyword, "CPU Z180", Mark::kCpuZ180},
    {" CPU From Target", 'T', Keyword, "CPU Auto", Mark::kCpuAuto},
};

#undef PROMPT
#undef DIALOG
#undef COLOUR

// One title on the bar with its drop-down. The column and width place the title, while dropWidth
// is the width of every item below it.
struct Title {
  const char* text;
  char hotLetter;
  int column, width, dropWidth;
  const Entry* entries;
  int count;
};

// Taking the table by reference lets the compiler deduce N, so the count follows when entries are
// added or removed.
template <int N>
constexpr Title MakeTitle(const char* text, char hot, int column, int width, int dropWidth,
                          const Entry (&entries)[N]) {
  return {text, hot, column, width, dropWidth, entries, N};
}

// Each column is the sum of the widths before it: 0, then 0 + 6 = 6, 6 + 6 = 12, 12 + 8 = 20. A
// changed width moves all later columns. Each drop width is one more than the longest entry in its
// table, as with " Capture..." at 11 characters and a width of 12, so a longer entry needs a new
// width here.
const Title kTitles[] = {
    MakeTitle(" File", 'F', 0, 6, 12, kFileMenu),
    MakeTitle(" View", 'V', 6, 6, 21, kViewMenu),
    MakeTitle(" Memory", 'M', 12, 8, 22, kMemoryMenu),
    MakeTitle(" Symbols", 'S', 20, 9, 16, kSymbolsMenu),
    MakeTitle(" Break", 'B', 29, 7, 19, kBreakMenu),
    MakeTitle(" Run", 'R', 36, 5, 15, kRunMenu),
    MakeTitle(" Processor", 'P', 41, 11, 13, kProcessorMenu),
    MakeTitle(" Options", 'O', 52, 9, 25, kOptionsMenu),
};

// A function key on the bottom bar. The name and the rest are kept apart because BuildKeys puts a
// marker byte before each of them.
struct FunctionKey {
  const char* name;
  const char* rest;
  int column, width, key;
  const char* command;
};

// Codes are reckoned from kF1, so F2 is kF1 + 1 and F9 is kF1 + 8. The columns are running sums of
// the widths, as on the menu bar.
const FunctionKey kFunctionKeys[] = {
    {"F1", "=help", 0, 8, key::kF1, "Help"},
    {"F2", "=dump", 8, 8, key::kF1 + 1, "Dump"},
    {"F3", "=disasm", 16, 10, key::kF1 + 2, "Disassemble"},
    {"F4", "=view", 26, 8, key::kF1 + 3, "View"},
    {"F5", "=go", 34, 6, key::kF1 + 4, "Go"},
    {"F6", "=break", 40, 9, key::kF1 + 5, "Break"},
    {"F7", "=step", 49, 8, key::kF1 + 6, "Step"},
    {"F8", "=next", 57, 8, key::kF1 + 7, "Next"},
    {"F10", "=menu", 65, 9, key::kF10, "Menu"},
    // Keys without a place on the bar: step out, on F9 and on Shift-F8
    // where the terminal sends it.
    {"", "", 0, 0, key::kF1 + 8, "Return"},
    {"", "", 0, 0, key::kShiftF8, "Return"},
};

// A separator is a line across the whole drop-down.
const char kRule[] =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

}  // namespace

// The items built here hold pointers into marks_, dropDowns_ and labels_ of this same object, so a
// copied Menus would point into the first one.
Menus::Menus(Debugger& d) : files(&d.alloc()), d_(d) {
  BuildBar();
  BuildKeys();
}

// Returns the text with marks around the first occurrence of the hot letter: " Stop" with 't'
// becomes " S", highlight mark, "t", normal mark, "op". A letter of 0, or one not in the text,
// leaves it plain. Results stay in labels_, whose entries do not move when others are added, so
// the pointer is good for the life of the Menus.
const char* Menus::Label(const char* text, int hotLetter) {
  auto [it, added] = labels_.try_emplace({text, hotLetter});
  if (added) {
    std::string s(text);
    const std::size_t at = hotLetter != 0 ? s.find(static_cast<char>(hotLetter)) : std::string::npos;
    if (at != std::string::npos) {
      // The later position goes first; inserting at the letter itself would shift it and make at +
      // 1 wrong.
      s.insert(at + 1, 1, kNormalMark);
      s.insert(at, 1, kHighlightMark);
    }
    it->second = s;
  }
  return it->second.c_str();
}

void Menus::BuildBar() {
  int markCount = 0;
  for (const Title& t : kTitles)
    for (int i = 0; i < t.count; ++i)
      if (t.entries[i].mark != Mark::kNone) ++markCount;
  // Sized once, before any item takes an address in it. Growing it later could move the bytes and
  // leave the watched pointers dangling.
  marks_.assign(markCount, 0);
  dropDowns_.resize(std::size(kTitles));
  int mark = 0;
  for (std::size_t n = 0; n < std::size(kTitles); ++n) {
    const Title& t = kTitles[n];
    std::vector<MenuItem>& items = dropDowns_[n];
    for (int i = 0; i < t.count; ++i) {
      const Entry& e = t.entries[i];
      MenuItem it;
      it.row = static_cast<std::uint8_t>(i);
      it.height = 1;
      it.width = static_cast<std::uint8_t>(t.dropWidth);
      it.kind = DrawText;
      if (e.text == nullptr) {
        // A separator gets a label but no hot key and no action.
        it.label = kRule;
      } else {
        it.label = Label(e.text, e.hotLetter);
        it.hotKey = AltKeyOf(static_cast<unsigned char>(e.hotLetter));
        it.action = e.action;
        it.argument = e.argument;
        if (e.mark != Mark::kNone) {
          it.kind = DrawMark;
          // Slots are given out in table order. RefreshMarks walks the tables in the same order,
          // and that alone ties a slot to its entry.
          it.watched = &marks_[mark++];
          // Matches the 1 that RefreshMarks stores for a mark that is on.
          it.value = 1;
          it.extra = IsBullet(e.mark) ? kBullet : kCheckMark;
        }
      }
      items.push_back(it);
    }
    // An empty item ends the list.
    items.push_back(MenuItem{});
  }
  for (std::size_t n = 0; n < std::size(kTitles); ++n) {
    const Title& t = kTitles[n];
    MenuItem it;
    it.height = 1;
    it.column = static_cast<std::uint8_t>(t.column);
    it.width = static_cast<std::uint8_t>(t.width);
    it.kind = DrawMenuTitle;
    it.label = Label(t.text, t.hotLetter);
    it.hotKey = AltKeyOf(static_cast<unsigned char>(t.hotLetter));
    // Taken only after the drop-down is complete, since adding an item could move its storage.
    it.dropDown = dropDowns_[n].data();
    // Counts the entries and separators but not the empty item at the end.
    it.value = t.count;
    it.extra = t.dropWidth;
    bar_.push_back(it);
  }
  bar_.push_back(MenuItem{});
}

void Menus::BuildKeys() {
  for (const FunctionKey& f : kFunctionKeys) {
    MenuItem it;
    it.row = 1;
    it.height = 1;
    it.column = static_cast<std::uint8_t>(f.column);
    it.width = static_cast<std::uint8_t>(f.width);
    it.kind = DrawText;
    // A key with no place on the bar gets no label but keeps its hot key and action. The temporary
    // string may go after the call, because Label copies the text into its map key.
    it.label = f.width == 0 ? nullptr
                            : Label((std::string("\xFE") + f.name + "\xFF" + f.rest).c_str(), 0);
    it.hotKey = f.key;
    it.action = Keyword;
    it.argument = f.command;
    keys_.push_back(it);
  }
  keys_.push_back(MenuItem{});
}

// Has to skip and count exactly as BuildBar does, or every later mark would show the state of
// another entry.
void Menus::RefreshMarks() {
  int mark = 0;
  for (const Title& t : kTitles)
    for (int i = 0; i < t.count; ++i)
      if (t.entries[i].mark != Mark::kNone) marks_[mark++] = MarkOn(d_, t.entries[i].mark) ? 1 : 0;
}

// The marks are brought up to date only here, so call this each time the bar is needed instead of
// keeping the pointer.
MenuItem* Menus::Bar() {
  RefreshMarks();
  return bar_.data();
}

}  // namespace quarx
