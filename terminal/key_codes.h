// The inkey codes of the keys the system names, as the decoder makes them
// and every key handler tests them.
#pragma once

namespace vk {

// Inkey values of the keys the system names.
namespace key {
inline constexpr int F1 = 28, F2 = -1, F3 = -2, F4 = -3, F5 = -4, F6 = -5, F7 = -6, F8 = -7,
                     F9 = -8, F10 = -9;
inline constexpr int Esc = 27, Enter = 13, Tab = 9, Backspace = 8, Ins = 22, Del = 7;
inline constexpr int Up = 5, Down = 24, Left = 19, Right = 4, Home = 1, End = 6, PgUp = 18,
                     PgDn = 3, CtrlHome = 29, CtrlEnd = 23, CtrlPgUp = 31, CtrlPgDn = 30,
                     CtrlLeft = 26, CtrlRight = 2;
inline constexpr int ShiftF1 = -10, CtrlF1 = -20, AltF1 = -30;  // ... to F10: minus 9
inline constexpr int AltF = 289, AltI = 279, AltL = 294, AltM = 306, AltP = 281, AltS = 287,
                     AltX = 301;
inline constexpr int shift_f(int n) { return -9 - n; }  // Shift-F1 -10 ... Shift-F10 -19
inline constexpr int ctrl_f(int n) { return -19 - n; }  // Ctrl-F1 -20 ... Ctrl-F10 -29
inline constexpr int alt_f(int n) { return -29 - n; }   // Alt-F1 -30 ... Alt-F10 -39
// Alt with a letter: 256 plus the key's PC scan code; 0 for a non-letter.
int alt_letter(char letter);
}  // namespace key

}  // namespace vk
