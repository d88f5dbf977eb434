/*
 * Turns the command line into an Options value or a single error text. A table pairs option names
 * with their help and a setter; the parser looks up the entry, fetches the value if one is due,
 * and leaves checking and storing to the setter. Rules that span several options run after the
 * loop, so they do not depend on the order of the words. The CPU check comes first because it may
 * change the name whose length the next check counts; the firmware board's needs follow. The usage
 * text is built from the same table.
 */
#include "options.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "firmware_board.h"

namespace qxemu {
namespace {

// "0x" introduces hex, anything else is decimal.
std::optional<unsigned long> ParseNumber(const std::string& text, unsigned long max) {
  if (text.empty()) return std::nullopt;
  int base = 10;
  std::string digits = text;
  // A bare "0x" is too short to count as hex; it is read as decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits = text.substr(2);
  }
  // strtoul would accept a sign and turn -1 into a huge value, so signs are refused beforehand.
  if (digits.empty() || digits[0] == '-' || digits[0] == '+') return std::nullopt;
  char* end = nullptr;
  unsigned long v = std::strtoul(digits.c_str(), &end, base);
  // Anything left after the digits refuses the whole text, as in 12k. An overflow yields
  // ULONG_MAX, which the range test catches when max is smaller.
  if (*end != '\0' || v > max) return std::nullopt;
  return v;
}

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one, so callers can check
// the number of parts and let ParseNumber refuse the empty ones.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(sep, start);
    // For the last part `at` is npos, and the length is then at least what remains, so substr
    // takes the rest.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

using Setter = std::function<bool(Options&, const std::string&)>;

// The setter returns false for a value it refuses, which ends parsing with an error. For a flag it
// is called with an empty string.
struct OptionEntry {
  const char* name;
  const char* argument;  // nullptr: a flag
  const char* help;
  Setter set;
};

// A setter for an unsigned value in [min, max].
template <typename T>
Setter Number(T Options::*field, unsigned long min, unsigned long max) {
  // The captures must be copies: the setter lives on in the table after this function has
  // returned.
  return [=](Options& o, const std::string& a) {
    auto v = ParseNumber(a, max);
    if (!v || *v < min) return false;
    o.*field = static_cast<T>(*v);
    return true;
  };
}

// A setter for the N of "every Nth". Zero is refused, as there is no every 0th reply.
Setter Period(unsigned FaultPlan::*field) {
  return [=](Options& o, const std::string& a) {
    auto v = ParseNumber(a, 0xFFFFFFFFul);
    if (!v || *v == 0) return false;
    o.faults.*field = static_cast<unsigned>(*v);
    return true;
  };
}

bool SetWindow(Options& o, const std::string& a) {
  auto parts = Split(a, ',');
  if (parts.size() != 3) return false;
  auto low = ParseNumber(parts[0], 0xFFFF), high = ParseNumber(parts[1], 0xFFFF);
  auto pages = ParseNumber(parts[2], 256);
  // LOW may equal HIGH, which makes a window of one byte. 0x8000,0xBFFF,4 gives four pages of 16
  // KB.
  if (!low || !high || !pages || *high == 0 || *low > *high || *pages == 0) return false;
  o.window = {std::uint16_t(*low), std::uint16_t(*high), unsigned(*pages)};
  return true;
}

// Declared ahead of its definition because SetRamImage uses it.
bool AddBinary(Options& o, const std::string& a);

// LOW,HIGH is the built-in monitor's read-only range; anything else names
// the image a firmware board's ROM holds (./1,2 for a file called "1,2").
bool SetRom(Options& o, const std::string& a) {
  auto parts = Split(a, ',');
  if (parts.size() == 2) {
    auto low = ParseNumber(parts[0], 0xFFFF), high = ParseNumber(parts[1], 0xFFFF);
    if (low && high) {
      // Two numbers in the wrong order are an error, not a file name: 5,3 is refused here, while
      // a,3 goes on to be taken as a file.
      if (*low > *high) return false;
      o.rom = {std::uint16_t(*low), std::uint16_t(*high), true};
      return true;
    }
  }
  if (a.empty()) return false;
  o.firmware.rom_image = a;
  return true;
}

// Borrows AddBinary's reading of FILE@ADDR: the entry it appends is copied out and then cut off
// again, so the program list ends as it began. A second --ram replaces the first.
bool SetRamImage(Options& o, const std::string& a) {
  std::size_t programs = o.programs.size();
  if (!AddBinary(o, a)) return false;
  o.firmware.ram_image = o.programs.back();
  o.programs.resize(programs);
  return true;
}

bool SetBoard(Options& o, const std::string& a) {
  // Unknown names stop here, so CheckFirmware and main can use the result of FindBoardMap without
  // testing it for null.
  if (!FindBoardMap(a)) return false;
  o.firmware.board = a;
  return true;
}

bool SetSerial(Options& o, const std::string& a) {
  // The same holds for the chip name: ServeFirmware dereferences the default port without a test.
  if (!DefaultSerialPort(a)) return false;
  o.firmware.serial = a;
  return true;
}

bool SetSerialPort(Options& o, const std::string& a) {
  auto v = ParseNumber(a, 0xFE);
  if (!v) return false;
  o.firmware.serial_port = std::uint8_t(*v);
  return true;
}

// What a firmware board needs, and what only the built-in monitor takes.
std::string CheckFirmware(const Options& o) {
  const FirmwareOptions& f = o.firmware;
  if (f.board.empty()) {
    if (!f.rom_image.empty() || f.ram_image) return "--rom FILE and --ram need --board";
    return "";
  }
  // The monitor in the image answers the line: what qxemu's own monitor
  // would do differently has no meaning there.
  const MonitorConfig monitor;
  // Options holds values, not which options were given, so each is compared with its default. An
  // option that repeats the default, such as --buffer 128, therefore passes together with --board.
  if (o.monitor.buffer_size != monitor.buffer_size || o.monitor.breakpoint != monitor.breakpoint ||
      o.monitor.name != monitor.name || o.window.Present() || o.rom.present ||
      o.console.data_port != ConsoleConfig{}.data_port || o.expect_8n2 || o.expect_baud != 0 || o.sp != 0 ||
      o.trace)
    return "--board runs the monitor of its image: --buffer, --window, --rom LOW,HIGH, --breakpoint, "
           "--name, --console-port, --sp, --trace and --expect-* are for qxemu's own monitor";
  const BoardMap* map = FindBoardMap(f.board);
  if (o.z180 && !map->z180) return "board " + f.board + " has a Z80: --cpu z180 does not apply";
  if (map->z180) {
    if (f.serial_port || f.serial != FirmwareOptions{}.serial)
      return "board " + f.board + " has its serial port in the CPU: --serial and --serial-port do not apply";
    if (!o.programs.empty() || f.ram_image || o.pc)
      return "board " + f.board + " runs its ROM from reset: --hex, --bin, --ram and --pc do not apply";
  }
  // A banked board counts as having a ROM even when its rom_bytes is 0.
  const bool rom = map->rom_bytes != 0 || map->banked;
  if (rom && f.rom_image.empty()) return "board " + f.board + " needs --rom FILE";
  if (!rom && !f.rom_image.empty()) return "board " + f.board + " has no ROM";
  // --ram is required just where there is no ROM. A Z80 board with a ROM may have it as well, and
  // the CPU then starts at the RAM image unless --pc is given.
  if (!rom && !f.ram_image) return "board " + f.board + " needs --ram FILE@ADDR";
  return "";
}

bool SetCpu(Options& o, const std::string& a) {
  if (a != "z80" && a != "z180") return false;
  // Assigned for both names, so the last --cpu wins.
  o.z180 = a == "z180";
  return true;
}

// A Z180 maps memory through its MMU and names itself, unless told otherwise.
std::string CheckCpu(Options& o) {
  // The default name is replaced only without a firmware board. With one, a changed name would
  // look to CheckFirmware as if --name had been given, and the command would be refused.
  if (!o.z180) return "";
  if (o.window.Present()) return "--cpu z180 maps memory through its MMU: --window does not apply";
  if (o.console.data_port != ConsoleConfig{}.data_port)
    return "--cpu z180 has ASCI0 as its console: --console-port does not apply";
  // On a firmware board the monitor in the image gives the name.
  if (o.firmware.board.empty() && o.monitor.name == MonitorConfig{}.name) o.monitor.name = "qxemu Z180 board";
  return "";
}

bool SetBreakpoint(Options& o, const std::string& a) {
  // Two digits a byte, without prefix: CDAB gives the two bytes CDh and ABh, and an odd digit
  // count is refused.
  if (a.empty() || a.size() % 2 != 0 || a.size() > 8) return false;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < a.size(); i += 2) {
    // ParseNumber reads hex only behind a prefix, so each pair is given one.
    auto v = ParseNumber("0x" + a.substr(i, 2), 0xFF);
    if (!v) return false;
    bytes.push_back(std::uint8_t(*v));
  }
  o.monitor.breakpoint = bytes;
  return true;
}

bool AddHex(Options& o, const std::string& a) {
  if (a.empty()) return false;
  o.programs.push_back({a, false, 0});
  return true;
}

bool AddBinary(Options& o, const std::string& a) {
  // The last @ separates the address, so a file name may contain others: a@b@0x100 is file a@b at
  // 100h. An @ in first place would leave the name empty and is refused.
  std::size_t at = a.rfind('@');
  if (at == std::string::npos || at == 0) return false;
  auto address = ParseNumber(a.substr(at + 1), 0xFFFF);
  if (!address) return false;
  o.programs.push_back({a.substr(0, at), true, std::uint16_t(*address)});
  return true;
}

bool SetPc(Options& o, const std::string& a) {
  auto v = ParseNumber(a, 0xFFFF);
  if (!v) return false;
  // pc stays empty without this option, which is how main knows that it may use the start address
  // of a HEX file.
  o.pc = std::uint16_t(*v);
  return true;
}

bool SetConsolePort(Options& o, const std::string& a) {
  // The status port sits one above the data port.
  auto v = ParseNumber(a, 0xFE);
  if (!v) return false;
  o.console.data_port = std::uint8_t(*v);
  return true;
}

// The result is always true, so a setter can end with this call after any check of its own.
bool SetText(std::string& field, const std::string& a) {
  field = a;
  return true;
}

bool SetFaultText(Options& o, const std::string& a) {
  // Bytes from 0xF0 up would be taken for a frame, not console text.
  for (unsigned char c : a)
    if (c >= 0xF0) return false;
  return SetText(o.faults.text, a);
}

// The order here is the order of the usage text. Names must be unique, since the lookup stops at
// the first match. Several flags return their assignment: it yields true, which also reports
// success.
const OptionEntry kOptions[] = {
    {"--buffer", "N", "frame data size the board accepts and reports (28..255, default 128)",
     [](Options& o, const std::string& a) {
       auto v = ParseNumber(a, 255);
       if (!v || *v < 28) return false;
       o.monitor.buffer_size = std::uint8_t(*v);
       return true;
     }},
    {"--window", "LOW,HIGH,PAGES", "banked window at offsets LOW..HIGH with PAGES pages (1..256)", SetWindow},
    {"--rom", "LOW,HIGH|FILE", "offsets LOW..HIGH are read-only; with --board, the ROM's image", SetRom},
    {"--breakpoint", "HEX", "breakpoint instruction, 1 to 4 bytes in hex (default FF)", SetBreakpoint},
    {"--name", "TEXT", "name in the status reply (default \"qxemu Z80 board\")",
     [](Options& o, const std::string& a) { return SetText(o.monitor.name, a); }},
    {"--hex", "FILE", "load an Intel HEX file at start", AddHex},
    {"--bin", "FILE@ADDR", "load a raw binary file at ADDR at start", AddBinary},
    {"--pc", "N", "initial PC (default: start record of a HEX file, else 0)", SetPc},
    {"--sp", "N", "initial SP (default 0)", Number(&Options::sp, 0, 0xFFFF)},
    {"--console-port", "N", "console data port; status port is N+1 (default 0x10)", SetConsolePort},
    {"--expect-8n2", nullptr, "end with exit status 3 when a request arrives on a line not set to 8N2",
     [](Options& o, const std::string&) { return o.expect_8n2 = true; }},
    {"--expect-baud", "N", "end with exit status 3 when a request arrives on a line not set to N baud",
     Number(&Options::expect_baud, 1, 4000000)},
    {"--fault-corrupt", "N", "send every Nth reply with a wrong checksum", Period(&FaultPlan::corrupt)},
    {"--fault-drop", "N", "send no reply to every Nth request (RUN excepted)", Period(&FaultPlan::drop)},
    {"--fault-console", "N", "send console text before every Nth reply", Period(&FaultPlan::console)},
    {"--fault-break", "N", "send a line break before every Nth reply", Period(&FaultPlan::brk)},
    {"--fault-text", "TEXT", "the console text of --fault-console", SetFaultText},
    {"--fault-late", "N", "send every Nth reply late (see --fault-late-ms)", Period(&FaultPlan::late)},
    {"--fault-late-ms", "MS", "how late --fault-late replies are (default 1300)",
     [](Options& o, const std::string& a) {
       auto v = ParseNumber(a, 60000);
       if (!v) return false;
       o.faults.late_ms = unsigned(*v);
       return true;
     }},
    {"--fault-stale", "N", "send a copy of the previous reply just before every Nth reply",
     Period(&FaultPlan::stale)},
    {"--no-host-stop", nullptr, "pass the host's stop request to the program as keys, as a monitor without it would",
     [](Options& o, const std::string&) {
       // Returning this assignment would yield false and be reported as a bad value, so success is
       // returned separately.
       o.host_stop = false;
       return true;
     }},
    {"--summary", "FILE", "write the exchange and fault counts to FILE (default: stderr at exit)",
     [](Options& o, const std::string& a) { return !a.empty() && SetText(o.summary_path, a); }},
    {"--dump", "FILE", "write memory to FILE at exit and on SIGUSR2",
     [](Options& o, const std::string& a) { return !a.empty() && SetText(o.dump_path, a); }},
    {"--trace", nullptr, "log every frame to stderr",
     [](Options& o, const std::string&) { return o.trace = true; }},
    {"--cpu", "NAME", "the built-in monitor's CPU: z80 (default) or z180", SetCpu},
    {"--board", "NAME", "run a monitor image on this board instead of the built-in monitor", SetBoard},
    {"--serial", "CHIP", "the board's serial chip: acia (default), sio or 16550", SetSerial},
    {"--serial-port", "N", "the serial chip's base port (default: the chip's usual one)", SetSerialPort},
    {"--ram", "FILE@ADDR", "with --board: load a monitor image into RAM at ADDR and start there", SetRamImage},
    {"--baud", "N", "the line's rate, 11 bits a byte, both ways (default: the built-in monitor's line "
     "unpaced, a --board's 115200)",
     [](Options& o, const std::string& a) {
       auto v = ParseNumber(a, 4000000);
       // ParseNumber checks just the upper limit, so the lower one is tested here.
       if (!v || *v < 50) return false;
       o.wire.baud = unsigned(*v);
       return true;
     }},
    {"--latency", "MS", "turnaround in ms before each reply reaches the host, as a USB serial adapter "
     "adds (0..1000, default 0)",
     [](Options& o, const std::string& a) {
       auto v = ParseNumber(a, 1000);
       if (!v) return false;
       o.wire.latency_ms = unsigned(*v);
       return true;
     }},
    {"--help", nullptr, "show this text", [](Options& o, const std::string&) { return o.help = true; }},
};

// Names must match in full, dashes included; an abbreviation is unknown. The pointer refers to the
// static table and stays valid.
const OptionEntry* FindOption(const std::string& name) {
  for (const OptionEntry& entry : kOptions)
    if (name == entry.name) return &entry;
  return nullptr;
}

}  // namespace

std::string UsageText() {
  std::string text = "usage: qxemu [options] LINK\n"
                     "Emulated Z80 board on a pseudo-terminal whose slave is linked at LINK.\n";
  for (const OptionEntry& entry : kOptions) {
    std::string left = std::string("  ") + entry.name + (entry.argument ? std::string(" ") + entry.argument : "");
    // Pads the left part to 30 characters so that the help texts line up. A longer one is not cut;
    // its help would start further right.
    if (left.size() < 30) left.resize(30, ' ');
    text += left + " " + entry.help + "\n";
  }
  return text;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    // Whatever does not begin with two dashes is the link path, and that includes a word with a
    // single dash such as -h.
    if (word.rfind("--", 0) != 0) {
      if (!o.link.empty()) {
        error = "more than one link path: " + word;
        return std::nullopt;
      }
      o.link = word;
      continue;
    }
    std::string name = word, argument;
    bool inline_argument = false;
    // The first = splits the word, so the value may hold more of them: --name=a=b sets the name
    // a=b. An empty value after the = still counts as given, and the setter decides about it.
    if (std::size_t eq = word.find('='); eq != std::string::npos) {
      name = word.substr(0, eq);
      argument = word.substr(eq + 1);
      inline_argument = true;
    }
    const OptionEntry* entry = FindOption(name);
    if (!entry) {
      error = "unknown option " + name;
      return std::nullopt;
    }
    if (entry->argument && !inline_argument) {
      // The next word is the value whatever it looks like: --name --trace sets the name to
      // "--trace". Advancing i keeps the loop from reading that word again as an option.
      if (i + 1 >= argc) {
        error = name + " needs " + entry->argument;
        return std::nullopt;
      }
      argument = argv[++i];
    } else if (!entry->argument && inline_argument) {
      error = name + " takes no value";
      return std::nullopt;
    }
    if (!entry->set(o, argument)) {
      error = "bad value for " + name + ": " + argument;
      return std::nullopt;
    }
  }
  // Both checks return an empty text when nothing is wrong. This one must run before the size
  // check, because the Z180 default name is one character longer than the Z80 one.
  if (std::string problem = CheckCpu(o); !problem.empty()) {
    error = problem;
    return std::nullopt;
  }
  // The debugger drops a reply longer than it accepts: 128 bytes until it
  // has read the status, the board's buffer size afterwards.
  std::size_t status_size = 8 + o.monitor.breakpoint.size() + o.monitor.name.size() + 1;
  // With --buffer 28 and a one-byte breakpoint, 8 + 1 + 1 bytes are taken and the name may have 18
  // characters. A buffer above 128 gains nothing here, as the smaller number counts.
  std::size_t accepted = std::min<std::size_t>(o.monitor.buffer_size, 128);
  if (status_size > accepted) {
    error = "the status reply would be " + std::to_string(status_size) + " bytes, more than the " +
            std::to_string(accepted) + " the debugger accepts: shorten --name";
    return std::nullopt;
  }
  if (std::string problem = CheckFirmware(o); !problem.empty()) {
    error = problem;
    return std::nullopt;
  }
  // --help excuses a missing link and nothing else: a bad value or a clash of options is still
  // returned as an error.
  if (o.link.empty() && !o.help) {
    error = "no link path given";
    return std::nullopt;
  }
  return o;
}

}  // namespace qxemu
