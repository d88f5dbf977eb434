// Status values shared by every operation of the debugger.
//
// An operation returns 0 for success or the negated index of its message in
// the one error table (status.cpp).  A failure whose message is composed
// where it happens ("Cannot open X", "Byte write of 76 failed at 00:0038")
// carries its text in the status itself, so the text travels back to
// whoever shows it with the code, and nothing is left in a side channel.
// Handlers never print their own error messages; the front end shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quarx {

class Status {
 public:
  Status(std::int16_t code = 0) : code_(code) {}  // NOLINT: codes convert
  // A failure with its own message; its code is err::kErrorText.
  static Status Text(std::string text);

  operator std::int16_t() const { return code_; }  // NOLINT: compared as codes
  std::int16_t code() const { return code_; }
  // The composed message, or nullptr for a code of the table.
  const std::string* text() const { return text_.get(); }

 private:
  std::int16_t code_;
  std::shared_ptr<const std::string> text_;
};

// The message of a status: its composed text, or its line of the table.
std::string ErrorMessage(const Status& status);
// The message followed by what it concerns, when known: "Can't init comm
// port: /dev/ttyUSB0: Permission denied".
std::string ErrorMessage(const Status& status, const std::string& detail);

namespace err {
constexpr std::int16_t kOk = 0;
constexpr std::int16_t kErrorText = -7;  // a message composed with the status
constexpr std::int16_t kOutOfMemory = -8;
constexpr std::int16_t kFatalError = -9;
constexpr std::int16_t kQuit = -10;
constexpr std::int16_t kCantInitComm = -11;
constexpr std::int16_t kNoResponse = -12;
constexpr std::int16_t kUnknownCommand = -13;
constexpr std::int16_t kCommError = -14;
constexpr std::int16_t kNoSuchFile = -15;
constexpr std::int16_t kFileExists = -16;
constexpr std::int16_t kOperandMissing = -17;
constexpr std::int16_t kUnknownOperator = -18;
constexpr std::int16_t kIllegalSymbol = -19;
constexpr std::int16_t kIllegalDigit = -20;
constexpr std::int16_t kNoSuchRegister = -21;
constexpr std::int16_t kUnexpectedFunctionKey = -22;
constexpr std::int16_t kBadResponse = -23;
constexpr std::int16_t kAborted = -24;
constexpr std::int16_t kTargetWriteFailure = -25;
constexpr std::int16_t kTargetTypeMismatch = -26;
constexpr std::int16_t kNoFileSpecified = -27;
constexpr std::int16_t kUnknownFileFormat = -28;
constexpr std::int16_t kBadDataInFile = -29;
constexpr std::int16_t kNoSymbolSpecified = -30;
constexpr std::int16_t kNoSuchSymbol = -31;
constexpr std::int16_t kIllegalValue = -32;
constexpr std::int16_t kDuplicateBreakpoint = -33;
constexpr std::int16_t kNoSuchBreakpoint = -34;
constexpr std::int16_t kNoBreakpointStorage = -35;
constexpr std::int16_t kBreakpointOverlapsAnother = -36;
constexpr std::int16_t kBreakpointOverlapsInstruction = -37;
constexpr std::int16_t kNoSuchWatch = -38;
constexpr std::int16_t kNoWatchStorage = -39;
constexpr std::int16_t kWatchTooLong = -40;
constexpr std::int16_t kNotFoundForward = -41;
constexpr std::int16_t kNotFoundBackward = -42;
constexpr std::int16_t kDuplicateLineAddress = -43;
constexpr std::int16_t kNoTraceStorage = -44;
}  // namespace err

}  // namespace quarx
