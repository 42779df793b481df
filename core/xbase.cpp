/*
 * Carries out screen, keyboard, printer and settings commands on the run time that rt() returns,
 * keeping no state here. SAY, QOUT and QQOUT turn their value into text with say_text before
 * handing it to the output routines. Clearing, boxes and scrolling take the standard colour at the
 * moment of the call, so a colour change must come before the drawing it is meant for.
 */
#include "core/xbase.h"

#include "formats/dates.h"
#include "formats/numtext.h"
#include "core/output.h"
#include "formats/textfns.h"
#include "core/tone.h"
#include "formats/dospath.h"

namespace vk {

// Numbers and dates are formatted by the settings in force at the call, so the same value can read
// differently after SET DECIMALS or SET DATE. A type with no case here gives empty text.
std::string say_text(const Value& v) {
    switch (v.type()) {
        case Type::Text:
        case Type::Memo: return v.text();
        case Type::Number:
            // The decimals setting counts only while FIXED is on; otherwise the number is shown
            // without it.
            return rt().settings().on(Setting::Fixed) ? shown_number(v, rt().settings().decimals) : shown_number(v);
        case Type::Date: return dtoc(v.date(), rt().settings().date_form());
        case Type::Logical: return v.logical() ? ".T." : ".F.";
        case Type::Array: return "{...}";
        case Type::Block: return "{||...}";
        default: return "";
    }
}

void SAY(int row, int col, const Value& v) { say_routed(rt(), row, col, say_text(v)); }
void QOUT(const Value& v) { qout(rt(), say_text(v)); }
void QQOUT(const Value& v) { qqout(rt(), say_text(v)); }

std::string SETCOLOR() { return rt().colour().text(); }

std::string SETCOLOR(std::string_view colour) {
    // Taken before the change, so a caller can pass the result back later to restore the colour.
    std::string old = rt().colour().text();
    rt().colour().set(colour);
    return old;
}

void SET_COLOR(std::string_view colour) { rt().colour().set(colour); }
bool ISCOLOR() { return rt().is_color(); }
uint8_t STANDARD_ATTR() { return rt().colour().standard(); }

void CLEAR() {
    rt().screen().clear_rect(0, 0, kRows - 1, kCols - 1, rt().colour().standard());
    rt().screen().set_cursor(0, 0);
}

void CLEAR_TO(int top, int left, int bottom, int right) {
    rt().screen().clear_rect(top, left, bottom, right, rt().colour().standard());
}

void BOX(int top, int left, int bottom, int right, std::string_view frame) {
    rt().screen().box(top, left, bottom, right, frame, rt().colour().standard());
}

void FRAME(int top, int left, int bottom, int right, bool double_line) {
    // CP437: single ┌─┐│┘─└│, double ╔═╗║╝═╚║
    static const char single[] = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
    // Eight bytes, clockwise from the top left corner, with corners and edges alternating.
    static const char dbl[] = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
    rt().screen().box(top, left, bottom, right, double_line ? dbl : single, rt().colour().standard());
}

void SCROLL(int top, int left, int bottom, int right, int n) {
    rt().screen().scroll(top, left, bottom, right, n, rt().colour().standard());
}

std::string SAVESCREEN(int top, int left, int bottom, int right) { return rt().screen().save(top, left, bottom, right); }

void RESTSCREEN(int top, int left, int bottom, int right, std::string_view image) {
    rt().screen().restore(top, left, bottom, right, image);
}

int ROW() { return rt().screen().row(); }
int COL() { return rt().screen().col(); }
void SETPOS(int row, int col) { rt().screen().set_cursor(row, col); }

void SET(Setting s, bool on) { rt().settings().set(s, on); }
bool SET(Setting s) { return rt().settings().on(s); }
void SET_CURSOR(bool on) { rt().settings().set(Setting::Cursor, on); }

int INKEY() { return rt().keyboard().inkey_now(); }
// INKEY(0) or a negative n takes the untimed wait, unlike INKEY() without an argument; INKEY(0.5)
// is timed.
int INKEY(double n) { return n <= 0 ? rt().keyboard().inkey_wait() : rt().keyboard().inkey_timed(n); }
int LASTKEY() { return rt().keyboard().lastkey(); }
int NEXTKEY() { return rt().keyboard().nextkey(); }
void KEYBOARD(std::string_view text) { rt().keyboard().keyboard(text); }
void type_text(std::string_view text) { rt().keyboard().type_text(text); }
void SET_TYPEAHEAD(int n) { rt().keyboard().set_typeahead(n); }
void SET_KEY(int code, std::string_view procedure) { rt().keyboard().set_key(code, procedure); }

bool READINSERT() { return rt().settings().insert_mode; }

bool READINSERT(bool on) {
    bool old = rt().settings().insert_mode;
    rt().settings().insert_mode = on;
    return old;
}

void SET_DEVICE(Device d) { rt().settings().device = d; }

void SET_PRINTER_TO(std::string_view name) {
    std::string n = upper(alltrim(name));
    if (!n.empty() && n.back() == ':') n.pop_back();
    // The upper-case copy without its colon serves this test alone: "lpt1:" becomes LPT1, a
    // device, while LPT10 has five characters and is a file.
    bool device = n.empty() || n == "PRN" || (n.size() == 4 && n.rfind("LPT", 0) == 0);
    std::string dos_name = device ? "" : dos::with_extension(alltrim(name), "PRN");
    std::string host;
    // For a device, host stays empty; a file name without a path is placed in the default
    // directory.
    if (!device)
        host = dos::has_path(dos_name) ? dos::host_path(dos_name)
                                       : dos::host_path(dos_name, dos::default_dir(rt().settings().default_dir));
    // The name is recorded after set_file accepts it; on failure, as for a device, printer_file
    // ends up empty.
    bool ok = rt().printer().set_file(host);
    rt().settings().printer_file = ok && !device ? dos_name : "";
}

bool ISPRINTER() { return rt().printer().ready(); }
void EJECT() { rt().printer().eject(); }
int PROW() { return rt().printer().prow(); }
int PCOL() { return rt().printer().pcol(); }
void SETPRC(int row, int col) { rt().printer().set_head(row, col); }

// Duration is in clock ticks: 9.1 waits half a second, even when the frequency is below 20 and no
// bell sounds.
void TONE(double frequency, double duration) { tone(rt(), frequency, duration); }

}  // namespace vk
