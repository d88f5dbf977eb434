// Key codes shared by the whole program: characters 0x01-0xFF, 0x100 plus the
// PC keyboard scan code for extended keys, and three mouse events.
#pragma once

namespace quarx::key {

constexpr int kEnter = 0x0D;
constexpr int kEsc = 0x1B;
constexpr int kTab = 0x09;
constexpr int kBackspace = 0x08;
constexpr int kSpace = 0x20;

constexpr int kShiftTab = 0x10F;
constexpr int kF1 = 0x13B;  // F1..F10 are consecutive: kF1 + n - 1
constexpr int kF10 = 0x144;
constexpr int kShiftF8 = 0x15B;
constexpr int kHome = 0x147;
constexpr int kUp = 0x148;
constexpr int kPgUp = 0x149;
constexpr int kLeft = 0x14B;
constexpr int kRight = 0x14D;
constexpr int kEnd = 0x14F;
constexpr int kDown = 0x150;
constexpr int kPgDn = 0x151;
constexpr int kIns = 0x152;
constexpr int kDel = 0x153;
constexpr int kCtrlLeft = 0x173;
constexpr int kCtrlRight = 0x174;
constexpr int kCtrlEnd = 0x175;
constexpr int kCtrlPgDn = 0x176;
constexpr int kCtrlHome = 0x177;
constexpr int kAlt1 = 0x178;  // Alt-1..Alt-4 are consecutive
constexpr int kAlt4 = 0x17B;
constexpr int kCtrlPgUp = 0x184;
constexpr int kCtrlUp = 0x18D;
constexpr int kCtrlDown = 0x191;
constexpr int kAltUp = 0x198;
constexpr int kAltLeft = 0x19B;
constexpr int kAltRight = 0x19D;
constexpr int kAltDown = 0x1A0;

constexpr int kMouseDown = 0x201;
constexpr int kMouseUp = 0x202;
constexpr int kMouseDrag = 0x203;

constexpr bool IsMouse(int code) { return code >= kMouseDown && code <= kMouseDrag; }

}  // namespace quarx::key

namespace quarx {

// The Alt-letter key code for A-Z and a-z (both cases give the same code);
// other codes come back unchanged.
int AltKeyOf(int code);

}  // namespace quarx
