#include "summary.h"

#include <cstdio>

#include "monitor.h"

namespace qxemu {
namespace {

void Line(std::string& out, const std::string& name, std::uint64_t value) {
  out += name + " " + std::to_string(value) + "\n";
}

}  // namespace

std::string SummaryText(const Summary& s) {
  std::string out;
  Line(out, "exchanges", s.exchanges);
  Line(out, "unanswered", s.unanswered);
  Line(out, "bad_checksum", s.bad_checksum);
  Line(out, "too_long", s.too_long);
  Line(out, "noise_bytes", s.noise_bytes);
  Line(out, "resyncs", s.resyncs);
  for (std::uint8_t code : Monitor::RequestCodes()) {
    auto it = s.requests.find(code);
    Line(out, std::string("request.") + Monitor::RequestName(code), it == s.requests.end() ? 0 : it->second);
  }
  Line(out, "fault.corrupt", s.fault_corrupt);
  Line(out, "fault.drop", s.fault_drop);
  Line(out, "fault.console", s.fault_console);
  Line(out, "fault.break", s.fault_break);
  Line(out, "fault.break_failed", s.break_failed);
  Line(out, "runs", s.runs);
  for (auto [state, count] : s.stops) {
    char name[16];
    std::snprintf(name, sizeof name, "stop.%02X", state);
    Line(out, name, count);
  }
  Line(out, "console_bytes", s.console_bytes);
  Line(out, "console_dropped", s.console_dropped);
  Line(out, "keys", s.keys);
  Line(out, "keys_dropped", s.keys_dropped);
  out += "line " + s.line.Text() + "\n";
  return out;
}

}  // namespace qxemu
