// Counts of one qxemu run: what arrived, what was answered, what was injected.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pty.h"

namespace qxemu {

struct Summary {
  std::uint64_t exchanges = 0;     // requests answered (faults are numbered by these)
  std::uint64_t unanswered = 0;    // good frames with an unknown code or unfitting data
  std::uint64_t bad_checksum = 0;  // frames dropped for their checksum
  std::uint64_t too_long = 0;      // frames abandoned for a length above the buffer size
  std::uint64_t noise_bytes = 0;   // bytes below 0xF0 outside frames while stopped
  std::uint64_t resyncs = 0;       // partial frames dropped after the line went quiet
  std::uint64_t host_bytes = 0, board_bytes = 0;  // read from the line, and written to it
  std::map<std::uint8_t, std::uint64_t> requests;  // good frames by code
  std::uint64_t fault_corrupt = 0, fault_drop = 0, fault_console = 0, fault_break = 0;
  std::uint64_t fault_late = 0, fault_stale = 0;
  std::uint64_t break_failed = 0;  // tcsendbreak refused
  std::uint64_t runs = 0;
  std::map<std::uint8_t, std::uint64_t> stops;  // by stop state
  std::uint64_t console_bytes = 0, console_dropped = 0, keys = 0, keys_dropped = 0;
  LineSettings line;  // as seen at the last request
};

// One "name value" line per count, in a fixed order.
std::string SummaryText(const Summary& s);

// Writes the whole file under another name and renames it into place, so a
// reader woken by SIGUSR2 never sees half of it.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);

// The memory dump and the summary where the options name them (the summary
// on stderr at exit when no file is named); a file that cannot be written
// is reported on stderr.
void WriteReportFiles(const std::string& summary_path, const std::string& dump_path, const Summary& summary,
                      const std::vector<std::uint8_t>& image, bool at_exit);

}  // namespace qxemu
