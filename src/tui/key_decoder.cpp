#include "tui/key_decoder.h"

#include <cctype>

#include "base/cp437.h"
#include "tui/key_sequences.h"
#include "tui/keys.h"

namespace quarx {

namespace {

constexpr char kEscChar = '\x1b';
constexpr std::size_t kLongestReport = 32;  // longer unfinished sequences are noise

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Left and right buttons count; the middle button and the wheel do not.
bool ButtonCounts(int button) { return button == 0 || button == 2; }

}  // namespace

KeyDecoder::KeyDecoder() {
  for (const KeySequence& s : BuiltinKeySequences()) AddSequence(s.bytes, s.code);
}

void KeyDecoder::AddSequence(std::string_view sequence, int code) {
  if (sequence.size() < 2 || sequence[0] != kEscChar) return;
  sequences_[std::string(sequence)] = code;
}

void KeyDecoder::Feed(std::string_view bytes) { buffer_.append(bytes); }

bool KeyDecoder::Next(InputEvent& event) {
  while (!buffer_.empty()) {
    event = InputEvent{};
    used_ = 1;
    const Match m = Decode(event);
    if (m == Match::kIncomplete) {
      if (!timedOut_) return false;
      // Nothing more came: take the first byte as typed and go on.
      const auto first = static_cast<unsigned char>(buffer_[0]);
      buffer_.erase(0, 1);
      if (first == kEscChar || first < 0x80) {
        event = InputEvent{};
        event.key = first;
        return true;
      }
      continue;  // a broken UTF-8 character
    }
    buffer_.erase(0, used_);
    if (m == Match::kEvent) return true;
  }
  timedOut_ = false;
  return false;
}

KeyDecoder::Match KeyDecoder::Decode(InputEvent& event) {
  const auto first = static_cast<unsigned char>(buffer_[0]);
  if (first == kEscChar) return DecodeEscape(event);
  if (first >= 0x80) return DecodeUtf8(event);
  if (first == 0) return Match::kSkip;  // Ctrl-Space: no key of ours
  event.key = first == 0x7F ? key::kBackspace : first;
  return Match::kEvent;
}

KeyDecoder::Match KeyDecoder::DecodeEscape(InputEvent& event) {
  const std::string_view text = buffer_;
  if (StartsWith(text, "\x1b[M")) return DecodeX10Mouse(event);
  if (StartsWith(text, "\x1b[<")) return DecodeSgrMouse(event);

  // The longest known sequence the input begins with, unless the input so
  // far could still grow into a longer one.
  std::size_t best = 0;
  int code = 0;
  bool longer = false;
  for (auto it = sequences_.lower_bound(std::string(text.substr(0, 1))); it != sequences_.end();
       ++it) {
    const std::string& s = it->first;
    if (s[0] != kEscChar) break;
    if (StartsWith(text, s) && s.size() > best) {
      best = s.size();
      code = it->second;
    } else if (s.size() > text.size() && StartsWith(s, text)) {
      longer = true;
    }
  }
  if (longer && !timedOut_) return Match::kIncomplete;
  if (best != 0) {
    used_ = best;
    event.key = code;
    return Match::kEvent;
  }
  if (text.size() < 2) return Match::kIncomplete;

  const auto second = static_cast<unsigned char>(text[1]);
  if (std::isalpha(second)) {
    used_ = 2;
    event.key = AltKeyOf(second);
    return Match::kEvent;
  }
  if (second >= '1' && second <= '4') {
    used_ = 2;
    event.key = key::kAlt1 + (second - '1');
    return Match::kEvent;
  }
  if (second == '[') {
    // Some other control sequence: parameters, intermediates, one final
    // byte.  Unknown keys are dropped whole rather than typed as text.
    for (std::size_t i = 2; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c >= 0x40 && c <= 0x7E) {
        used_ = i + 1;
        return Match::kSkip;
      }
      if (c < 0x20 || c > 0x3F) break;
    }
    if (text.size() < kLongestReport && !timedOut_) return Match::kIncomplete;
  }
  event.key = key::kEsc;  // Esc followed by an ordinary key
  return Match::kEvent;
}

// ESC [ M, then button, column and row, each offset by 32.
KeyDecoder::Match KeyDecoder::DecodeX10Mouse(InputEvent& event) {
  if (buffer_.size() < 6) {
    used_ = buffer_.size();
    return timedOut_ ? Match::kSkip : Match::kIncomplete;
  }
  const int b = static_cast<unsigned char>(buffer_[3]) - 32;
  used_ = 6;
  if (b & 64) return Match::kSkip;  // wheel
  event.isMouse = true;
  event.mouse.column = static_cast<unsigned char>(buffer_[4]) - 33;
  event.mouse.row = static_cast<unsigned char>(buffer_[5]) - 33;
  event.mouse.buttonDown = (b & 3) != 3 && ButtonCounts(b & 3);
  return Match::kEvent;
}

// ESC [ < button ; column ; row, then M (press, motion) or m (release).
KeyDecoder::Match KeyDecoder::DecodeSgrMouse(InputEvent& event) {
  int fields[3] = {0, 0, 0};
  int field = 0;
  for (std::size_t i = 3; i < buffer_.size() && i < kLongestReport; ++i) {
    const char c = buffer_[i];
    if (c >= '0' && c <= '9' && fields[field] < 100000) {
      fields[field] = fields[field] * 10 + (c - '0');
    } else if (c == ';' && field < 2) {
      ++field;
    } else if ((c == 'M' || c == 'm') && field == 2) {
      used_ = i + 1;
      const int b = fields[0];
      if (b & 64) return Match::kSkip;
      event.isMouse = true;
      event.mouse.column = fields[1] - 1;
      event.mouse.row = fields[2] - 1;
      event.mouse.buttonDown = c == 'M' && ButtonCounts(b & 3);
      return Match::kEvent;
    } else {
      used_ = i;  // malformed: drop what came so far
      return Match::kSkip;
    }
  }
  if (buffer_.size() >= kLongestReport || timedOut_) {
    used_ = buffer_.size();
    return Match::kSkip;
  }
  return Match::kIncomplete;
}

KeyDecoder::Match KeyDecoder::DecodeUtf8(InputEvent& event) {
  const auto lead = static_cast<unsigned char>(buffer_[0]);
  std::size_t length;
  char32_t ch;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return Match::kSkip;  // not a lead byte
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= buffer_.size()) return Match::kIncomplete;
    const auto c = static_cast<unsigned char>(buffer_[i]);
    if ((c & 0xC0) != 0x80) {
      used_ = i;
      return Match::kSkip;
    }
    ch = (ch << 6) | (c & 0x3F);
  }
  used_ = length;
  const int code = UnicodeToCp437(ch);
  if (code < 0x20) return Match::kSkip;  // not in the code page
  event.key = code;
  return Match::kEvent;
}

}  // namespace quarx
