// xBase-named commands and functions over the run time, for application
// code that reads like the xBase program it is: SAY(8, 30, "text"),
// SETCOLOR("W+/RB"), INKEY(0), KEYBOARD(text).
#pragma once

#include <string>
#include <string_view>

#include "core/runtime.h"

namespace vk {

// Text form of a value as @ SAY shows it.
std::string say_text(const Value& v);

// @ row, col SAY value, in the standard colour, cut at the screen's edge;
// on the printer instead while the device is PRINT.
void SAY(int row, int col, const Value& v);
void QOUT(const Value& v);   // ?  : to the screen while CONSOLE is on, the printer while PRINT is
void QQOUT(const Value& v);  // ??
// SETCOLOR(): the current colour string; SETCOLOR(c) sets it, gives the old.
std::string SETCOLOR();
std::string SETCOLOR(std::string_view colour);
void SET_COLOR(std::string_view colour);  // SET COLOR TO
bool ISCOLOR();
uint8_t STANDARD_ATTR();  // attribute byte of the current standard pair

void CLEAR();                                            // CLEAR: whole screen, cursor home
void CLEAR_TO(int top, int left, int bottom, int right); // @ t, l CLEAR TO b, r
void BOX(int top, int left, int bottom, int right, std::string_view frame);  // @ ... BOX
void FRAME(int top, int left, int bottom, int right, bool double_line);       // @ ... TO [DOUBLE]
void SCROLL(int top, int left, int bottom, int right, int n);
std::string SAVESCREEN(int top, int left, int bottom, int right);
void RESTSCREEN(int top, int left, int bottom, int right, std::string_view image);
int ROW();
int COL();
void SETPOS(int row, int col);

void SET(Setting s, bool on);  // SET BELL OFF is SET(Setting::Bell, false)
bool SET(Setting s);
void SET_CURSOR(bool on);      // SET CURSOR ON/OFF

int INKEY();          // no wait
int INKEY(double n);  // 0 waits for ever, n up to n seconds
int LASTKEY();
int NEXTKEY();
void KEYBOARD(std::string_view text);
// Like KEYBOARD, but the text is typed as it stands (see Keyboard::type_text).
void type_text(std::string_view text);
void SET_TYPEAHEAD(int n);
void SET_KEY(int code, std::string_view procedure);  // "" removes the binding
bool READINSERT();
bool READINSERT(bool on);  // sets it, gives the old state

// The printer.
void SET_DEVICE(Device d);                  // SET DEVICE TO SCREEN / PRINT
// SET PRINTER TO name: output to that file (".PRN" when it has no
// extension; a plain name lies in the SET DEFAULT directory); "", "PRN"
// and "LPTn" send it to the printer device again.
void SET_PRINTER_TO(std::string_view name);
bool ISPRINTER();
void EJECT();
int PROW();
int PCOL();
void SETPRC(int row, int col);

// TONE(frequency, duration in 1/18.2 s): the terminal's bell and a wait.
void TONE(double frequency, double duration);

}  // namespace vk
