// Status codes shared by every operation of the debugger.
//
// An operation returns 0 for success or the negated index of its message in
// the one error table (errors.cpp).  Handlers never print their own error
// messages; the main loop shows them.
#pragma once

#include <cstdint>

namespace quarx {

using Status = std::int16_t;

namespace err {
constexpr Status kOk = 0;
constexpr Status kErrorText = -7;  // message composed into Debugger::ErrorText
constexpr Status kOutOfMemory = -8;
constexpr Status kFatalError = -9;
constexpr Status kQuit = -10;
constexpr Status kCantInitComm = -11;
constexpr Status kNoResponse = -12;
constexpr Status kUnknownCommand = -13;
constexpr Status kCommError = -14;
constexpr Status kNoSuchFile = -15;
constexpr Status kFileExists = -16;
constexpr Status kOperandMissing = -17;
constexpr Status kUnknownOperator = -18;
constexpr Status kIllegalSymbol = -19;
constexpr Status kIllegalDigit = -20;
constexpr Status kNoSuchRegister = -21;
constexpr Status kUnexpectedFunctionKey = -22;
constexpr Status kBadResponse = -23;
constexpr Status kAborted = -24;
constexpr Status kTargetWriteFailure = -25;
constexpr Status kTargetTypeMismatch = -26;
constexpr Status kNoFileSpecified = -27;
constexpr Status kUnknownFileFormat = -28;
constexpr Status kBadDataInFile = -29;
constexpr Status kNoSymbolSpecified = -30;
constexpr Status kNoSuchSymbol = -31;
constexpr Status kIllegalValue = -32;
constexpr Status kDuplicateBreakpoint = -33;
constexpr Status kNoSuchBreakpoint = -34;
constexpr Status kNoBreakpointStorage = -35;
constexpr Status kBreakpointOverlapsAnother = -36;
constexpr Status kBreakpointOverlapsInstruction = -37;
constexpr Status kNoSuchWatch = -38;
constexpr Status kNoWatchStorage = -39;
constexpr Status kWatchTooLong = -40;
constexpr Status kNotFoundForward = -41;
constexpr Status kNotFoundBackward = -42;
constexpr Status kDuplicateLineAddress = -43;
constexpr Status kNoTraceStorage = -44;
}  // namespace err

}  // namespace quarx
