/*
 * Cuts the byte stream into messages: Next reads header lines up to a blank one, then gathers as
 * many body bytes as Content-Length gave. The reading methods all consume one buffer through
 * next_, and Fill adds to it from the source. A bad header is reported only after its block is
 * skipped, so the following call starts past the blank line.
 */
#include "dap/framing.h"

#include <cctype>
#include <charconv>

namespace quarx::dap {

namespace {

constexpr std::string_view kLengthField = "content-length";

// Only the first name is folded, so the second must already be lower case. The cast is needed
// because tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Quotes client input in an error text: at most 40 bytes, with anything but printable ASCII shown
// as '?'.
std::string Shown(std::string_view line) {
  std::string shown;
  for (char c : line.substr(0, 40)) {
    const auto u = static_cast<unsigned char>(c);
    shown += (u >= 0x20 && u < 0x7F) ? c : '?';
  }
  return line.size() > 40 ? shown + "..." : shown;
}

}  // namespace

bool FrameReader::Fill() {
  if (ended_) return false;
  // Dropping the consumed bytes moves the rest to the front, so positions taken before a Fill no
  // longer hold after it.
  if (next_ > 0) {
    buffer_.erase(0, next_);
    next_ = 0;
  }
  char chunk[4096];
  const long n = source_.Read(chunk, sizeof chunk);
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

// One header line without its line end ("\r\n", or a bare "\n" as some
// clients send).  A line over the limit is consumed to its end.
FrameReader::Line FrameReader::ReadLine(std::string& line) {
  line.clear();
  bool tooLong = false;
  for (;;) {
    const std::size_t end = buffer_.find('\n', next_);
    const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
    if (!tooLong) line.append(buffer_, next_, stop - next_);
    // Checked after each piece, so an endless line cannot grow in memory. A "\r" still counts
    // here, as it is removed only after the loop.
    if (line.size() > kHeaderLineLimit) {
      tooLong = true;
      line.clear();
    }
    next_ = end == std::string::npos ? buffer_.size() : end + 1;
    if (end != std::string::npos) break;
    if (!Fill()) return Line::kEnd;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return tooLong ? Line::kTooLong : Line::kText;
}

bool FrameReader::Skip(std::size_t count) {
  while (count > 0) {
    // Goes through the body one buffer at a time, so an oversized message is not gathered in
    // memory.
    if (next_ == buffer_.size() && !Fill()) return false;
    const std::size_t n = std::min(count, buffer_.size() - next_);
    next_ += n;
    count -= n;
  }
  return true;
}

Frame FrameReader::SkipHeaderBlock(Frame::Kind kind, std::string problem) {
  std::string line;
  for (;;) {
    const Line got = ReadLine(line);
    if (got == Line::kEnd) return {Frame::Kind::kTruncated, {}, problem + ", then the input ended"};
    // The kind matters: an overlong line comes back empty too and would otherwise pass for the
    // blank line.
    if (got == Line::kText && line.empty()) return {kind, {}, std::move(problem)};
  }
}

Frame FrameReader::Next() {
  std::string line;
  bool any = false;
  long long length = -1;
  for (;;) {
    const Line got = ReadLine(line);
    if (got == Line::kEnd) {
      // Input that stops after "Content-Le" is truncated; input that stops after nothing but blank
      // lines has simply ended.
      if (!any && line.empty()) return {Frame::Kind::kEndOfInput, {}, {}};
      return {Frame::Kind::kTruncated, {}, "the input ended inside a message header"};
    }
    if (got == Line::kTooLong)
      return SkipHeaderBlock(Frame::Kind::kBadHeader, "a header line is longer than 1024 bytes");
    if (line.empty()) {
      if (!any) continue;  // blank lines between messages
      break;
    }
    any = true;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || Trim(line.substr(0, colon)).empty())
      return SkipHeaderBlock(Frame::Kind::kBadHeader,
                             "bad header line \"" + Shown(line) + "\" (expected \"Name: value\")");
    // Other fields are passed over; if Content-Length is repeated, the last one counts.
    if (!SameName(Trim(std::string_view(line).substr(0, colon)), kLengthField)) continue;
    const std::string_view value = Trim(std::string_view(line).substr(colon + 1));
    unsigned long long n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec == std::errc::result_out_of_range)
      return SkipHeaderBlock(Frame::Kind::kOversized,
                             "Content-Length \"" + Shown(value) + "\" is over the limit of " +
                                 std::to_string(limit_));
    if (value.empty() || ec != std::errc() || end != value.data() + value.size())
      return SkipHeaderBlock(Frame::Kind::kMissingLength,
                             "Content-Length \"" + Shown(value) + "\" is not a number");
    if (n > limit_) {
      // The first call's problem text is empty because only its success is used. Header lines and
      // body must both be consumed, or the next call would read body bytes as headers.
      if (!SkipHeaderBlock(Frame::Kind::kOversized, {}).Recoverable() || !Skip(n))
        return {Frame::Kind::kTruncated, {}, "the input ended inside an oversized message"};
      return {Frame::Kind::kOversized, {},
              "a message of " + std::to_string(n) + " bytes is over the limit of " +
                  std::to_string(limit_)};
    }
    length = static_cast<long long>(n);
  }
  // The initial -1 keeps a missing length apart from a length of 0, which gives a message with an
  // empty body.
  if (length < 0) return {Frame::Kind::kMissingLength, {}, "a message header without Content-Length"};
  Frame frame{Frame::Kind::kMessage, {}, {}};
  const auto want = static_cast<std::size_t>(length);
  // Fill shifts the buffer and next_ together, so the difference stays right. Bytes beyond this
  // message wait in the buffer for the next call.
  while (buffer_.size() - next_ < want)
    if (!Fill())
      return {Frame::Kind::kTruncated, {},
              "the input ended " + std::to_string(buffer_.size() - next_) + " bytes into a message of " +
                  std::to_string(want)};
  frame.body.assign(buffer_, next_, want);
  next_ += want;
  return frame;
}

// A body of "{}" gives "Content-Length: 2", an empty line and the body; the count is in bytes.
std::string FrameMessage(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed += body;
  return framed;
}

}  // namespace quarx::dap
