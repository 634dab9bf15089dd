#pragma once
// The game's key numbers come from a table of Windows-style virtual keys, so
// the window layer reports keys in that numbering. Only the keys the game's
// table knows are named here; anything else arrives as 0.
#include <cstdint>

namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D;
constexpr int Shift = 0x10, Control = 0x11, Menu = 0x12, Capital = 0x14, Escape = 0x1B;
constexpr int Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24;
constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr int Insert = 0x2D, Delete = 0x2E, Help = 0x2F;
constexpr int Digit0 = 0x30;   // '0'..'9' are 0x30..0x39
constexpr int LetterA = 0x41;  // 'A'..'Z' are 0x41..0x5A
constexpr int Numpad0 = 0x60;  // numpad 0..9 are 0x60..0x69
constexpr int Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F;
constexpr int F1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr int F4 = 0x73, F10 = 0x79;
constexpr int Oem1 = 0xBA, OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE;
constexpr int Oem2 = 0xBF, Oem3 = 0xC0, Oem4 = 0xDB, Oem5 = 0xDC, Oem6 = 0xDD, Oem7 = 0xDE;
constexpr int Count = 256;
}  // namespace vk
