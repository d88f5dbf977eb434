/*
 * Renders the counters as text and writes the report files. SummaryText walks tables of member
 * pointers, with the per-request and per-stop maps printed between them. WriteReportFiles passes
 * that text and the memory image to WriteFileAtomically, and a failure of one file does not hold
 * back the other.
 */
#include "summary.h"

#include <cstdio>
#include <fstream>
#include <span>

#include "monitor.h"

namespace qxemu {
namespace {

// Pairs a printed name with the member it reads, so a new plain count needs one table row and no
// new code.
struct Count {
  const char* name;
  std::uint64_t Summary::*field;
};

// The counts in the order they are written, around the per-code tables.
constexpr Count kLineCounts[] = {
    {"exchanges", &Summary::exchanges},   {"unanswered", &Summary::unanswered},
    {"bad_checksum", &Summary::bad_checksum}, {"too_long", &Summary::too_long},
    {"noise_bytes", &Summary::noise_bytes}, {"resyncs", &Summary::resyncs},
    {"host_bytes", &Summary::host_bytes},   {"board_bytes", &Summary::board_bytes},
};
constexpr Count kFaultCounts[] = {
    {"fault.corrupt", &Summary::fault_corrupt}, {"fault.drop", &Summary::fault_drop},
    {"fault.console", &Summary::fault_console}, {"fault.break", &Summary::fault_break},
    {"fault.break_failed", &Summary::break_failed}, {"fault.late", &Summary::fault_late},
    {"fault.stale", &Summary::fault_stale},        {"runs", &Summary::runs},
};
constexpr Count kConsoleCounts[] = {
    {"console_bytes", &Summary::console_bytes}, {"console_dropped", &Summary::console_dropped},
    {"keys", &Summary::keys}, {"keys_dropped", &Summary::keys_dropped},
};

void Line(std::string& out, const std::string& name, std::uint64_t value) {
  out += name + " " + std::to_string(value) + "\n";
}

void Lines(std::string& out, const Summary& s, std::span<const Count> counts) {
  for (const Count& c : counts) Line(out, c.name, s.*c.field);
}

}  // namespace

std::string SummaryText(const Summary& s) {
  std::string out;
  Lines(out, s, kLineCounts);
  // Walks the monitor's codes, not the map, so a code never requested still prints a line with 0.
  for (std::uint8_t code : Monitor::RequestCodes()) {
    auto it = s.requests.find(code);
    Line(out, std::string("request.") + Monitor::RequestName(code), it == s.requests.end() ? 0 : it->second);
  }
  Lines(out, s, kFaultCounts);
  // Only states that occurred get a line, in ascending order as the map sorts them; state 0x0A
  // seen 3 times prints "stop.0A 3".
  for (auto [state, count] : s.stops) {
    char name[16];
    std::snprintf(name, sizeof name, "stop.%02X", state);
    Line(out, name, count);
  }
  Lines(out, s, kConsoleCounts);
  out += "line " + s.line.Text() + "\n";
  return out;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size) {
  // The temporary file sits beside the target, which keeps the rename within one directory. Any
  // early return leaves the old target as it was.
  std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream, flushing its buffer, before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void WriteReportFiles(const std::string& summary_path, const std::string& dump_path, const Summary& summary,
                      const std::vector<std::uint8_t>& image, bool at_exit) {
  if (!dump_path.empty() && !WriteFileAtomically(dump_path, image.data(), image.size()))
    std::fprintf(stderr, "qxemu: cannot write %s\n", dump_path.c_str());
  std::string text = SummaryText(summary);
  if (!summary_path.empty()) {
    if (!WriteFileAtomically(summary_path, text.data(), text.size()))
      std::fprintf(stderr, "qxemu: cannot write %s\n", summary_path.c_str());
  } else if (at_exit) {
    std::fputs(text.c_str(), stderr);
  }
}

}  // namespace qxemu
