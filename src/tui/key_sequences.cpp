/*
 * Ties terminal keys to the program's key codes in two constant tables, one keyed by the bytes
 * that arrive and one by capability name. KeyDecoder's constructor copies the first into its map
 * through AddSequence, and Next then matches input against that map.
 */
#include "tui/key_sequences.h"

#include "tui/keys.h"

namespace quarx {

namespace {

using namespace key;

// Several rows may share a code, but a byte string repeated with another code would replace the
// earlier one in KeyDecoder's map. AddSequence ignores a row that is shorter than two bytes or
// does not start with ESC. Row order is free, since the decoder takes the longest match. The
// numbers before ~ have gaps: 15 is F5 (kF1 + 4 = 0x13F), but F6 is 17.
constexpr KeySequence kSequences[] = {
    // Cursor keys, plain, Ctrl (5) and Alt (3); rxvt's Ctrl forms; ESC-prefixed Alt forms.
    {"\x1b[A", kUp}, {"\x1b[B", kDown}, {"\x1b[C", kRight}, {"\x1b[D", kLeft},
    {"\x1bOA", kUp}, {"\x1bOB", kDown}, {"\x1bOC", kRight}, {"\x1bOD", kLeft},
    {"\x1b[1;5A", kCtrlUp}, {"\x1b[1;5B", kCtrlDown}, {"\x1b[1;5C", kCtrlRight},
    {"\x1b[1;5D", kCtrlLeft},
    {"\x1bOa", kCtrlUp}, {"\x1bOb", kCtrlDown}, {"\x1bOc", kCtrlRight}, {"\x1bOd", kCtrlLeft},
    {"\x1b[1;3A", kAltUp}, {"\x1b[1;3B", kAltDown}, {"\x1b[1;3C", kAltRight},
    {"\x1b[1;3D", kAltLeft},
    {"\x1b\x1b[A", kAltUp}, {"\x1b\x1b[B", kAltDown}, {"\x1b\x1b[C", kAltRight},
    {"\x1b\x1b[D", kAltLeft},
    // Editing keys.
    {"\x1b[H", kHome}, {"\x1bOH", kHome}, {"\x1b[1~", kHome}, {"\x1b[7~", kHome},
    {"\x1b[F", kEnd}, {"\x1bOF", kEnd}, {"\x1b[4~", kEnd}, {"\x1b[8~", kEnd},
    {"\x1b[5~", kPgUp}, {"\x1b[6~", kPgDn}, {"\x1b[2~", kIns}, {"\x1b[3~", kDel},
    {"\x1b[1;5H", kCtrlHome}, {"\x1b[7^", kCtrlHome}, {"\x1b[1;5F", kCtrlEnd}, {"\x1b[8^", kCtrlEnd},
    {"\x1b[5;5~", kCtrlPgUp}, {"\x1b[5^", kCtrlPgUp}, {"\x1b[6;5~", kCtrlPgDn}, {"\x1b[6^", kCtrlPgDn},
    {"\x1b[Z", kShiftTab},
    // Function keys: xterm, VT220 and the Linux console.
    {"\x1bOP", kF1}, {"\x1bOQ", kF1 + 1}, {"\x1bOR", kF1 + 2}, {"\x1bOS", kF1 + 3},
    {"\x1b[11~", kF1}, {"\x1b[12~", kF1 + 1}, {"\x1b[13~", kF1 + 2}, {"\x1b[14~", kF1 + 3},
    {"\x1b[15~", kF1 + 4}, {"\x1b[17~", kF1 + 5}, {"\x1b[18~", kF1 + 6}, {"\x1b[19~", kF1 + 7},
    {"\x1b[20~", kF1 + 8}, {"\x1b[21~", kF10}, {"\x1b[19;2~", kShiftF8}, {"\x1b[32~", kShiftF8},
    {"\x1b[[A", kF1}, {"\x1b[[B", kF1 + 1}, {"\x1b[[C", kF1 + 2}, {"\x1b[[D", kF1 + 3},
    {"\x1b[[E", kF1 + 4},
};

// Where the shifted function keys count on from kf13, Shift-F8 is 13 + 7, hence kf20. The endings
// 5 and 3 are the Ctrl and Alt numbers of the sequences above.
constexpr KeyCapability kCapabilities[] = {
    {"kf1", kF1}, {"kf2", kF1 + 1}, {"kf3", kF1 + 2}, {"kf4", kF1 + 3}, {"kf5", kF1 + 4},
    {"kf6", kF1 + 5}, {"kf7", kF1 + 6}, {"kf8", kF1 + 7}, {"kf9", kF1 + 8}, {"kf10", kF10},
    {"kf20", kShiftF8},
    {"kcuu1", kUp}, {"kcud1", kDown}, {"kcub1", kLeft}, {"kcuf1", kRight},
    {"khome", kHome}, {"kend", kEnd}, {"kpp", kPgUp}, {"knp", kPgDn},
    {"kich1", kIns}, {"kdch1", kDel}, {"kcbt", kShiftTab},
    {"kUP5", kCtrlUp}, {"kDN5", kCtrlDown}, {"kLFT5", kCtrlLeft}, {"kRIT5", kCtrlRight},
    {"kHOM5", kCtrlHome}, {"kEND5", kCtrlEnd}, {"kPRV5", kCtrlPgUp}, {"kNXT5", kCtrlPgDn},
    {"kUP3", kAltUp}, {"kDN3", kAltDown}, {"kLFT3", kAltLeft}, {"kRIT3", kAltRight},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed.
std::span<const KeySequence> BuiltinKeySequences() { return kSequences; }
// The array has static storage, so the span stays valid after the return.
std::span<const KeyCapability> KeyCapabilities() { return kCapabilities; }

}  // namespace quarx
