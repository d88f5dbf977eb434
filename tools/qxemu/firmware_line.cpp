/*
 * Watches both directions of the line between host and board. Host bytes are only counted here,
 * while board bytes are split into console text and reply frames and passed on through send_. A
 * completed reply goes through Reply, which numbers it and applies faults before sending.
 */
#include "firmware_line.h"

#include "registers.h"
#include "summary.h"

namespace qxemu {
namespace {

constexpr std::uint8_t kRunCode = 0xFA;

}  // namespace

void FirmwareLine::FromHost(std::uint8_t byte) {
  switch (requests_.Feed(byte)) {
    case FrameReader::Event::kFrame:
      ++summary_.requests[requests_.frame().code];
      if (requests_.frame().code == kRunCode) ++summary_.runs;
      break;
    case FrameReader::Event::kBadChecksum:
      ++summary_.bad_checksum;
      break;
    case FrameReader::Event::kTooLong:
      ++summary_.too_long;
      break;
    case FrameReader::Event::kNoise:
      ++summary_.keys;
      break;
    case FrameReader::Event::kNone:
      break;
  }
}

void FirmwareLine::FromBoard(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> console;
  for (std::uint8_t byte : bytes) {
    if (reply_.empty() && byte < kFrameStart) {
      console.push_back(byte);
      ++summary_.console_bytes;
      continue;
    }
    // Text that came before the frame goes out first, which keeps the board's order.
    if (!console.empty()) {
      send_(console);
      console.clear();
    }
    reply_.push_back(byte);
    // Code, length byte and checksum add three: a length of 5 makes a frame of 8 bytes. An
    // unfinished frame stays in reply_ for the next call.
    if (reply_.size() == 2) reply_length_ = std::size_t{byte} + 3;
    if (reply_.size() >= 2 && reply_.size() == reply_length_) {
      Reply(reply_);
      reply_.clear();
    }
  }
  if (!console.empty()) send_(console);
}

// A whole reply: it is numbered as an exchange and may meet its faults on
// the way, as the built-in monitor's replies do.
void FirmwareLine::Reply(const std::vector<std::uint8_t>& frame) {
  const std::uint64_t exchange = ++summary_.exchanges;
  const bool run = frame[0] == kRunCode;
  // A frame of three bytes has no data, and index 2 would then be its checksum.
  if (run && frame.size() > 3) ++summary_.stops[frame[2 + reg::kStopState]];
  FaultChoice fault = ChooseFaults(faults_, exchange, run);
  if (fault.console) {
    ++summary_.fault_console;
    send_(std::vector<std::uint8_t>(faults_.text.begin(), faults_.text.end()));
  }
  if (fault.brk) {
    ++summary_.fault_break;
    if (!line_break_()) ++summary_.break_failed;
  }
  if (fault.drop) {
    ++summary_.fault_drop;
    return;
  }
  std::vector<std::uint8_t> out = frame;
  if (fault.corrupt) {
    ++summary_.fault_corrupt;
    // Adding one, even with wrap from FFh to 0, always changes the checksum.
    ++out.back();
  }
  send_(out);
}

}  // namespace qxemu
