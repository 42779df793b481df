/*
 * Makes the screen, keyboard and printer functions callable by name. Each entry unpacks its
 * arguments and hands them to the C++ function of the same name, or gives a screen limit directly.
 * The marks decide what a key expression read from a file may call: entries that report state are
 * safe, those that can change it or wait are not.
 */
#include "runtime/screen_functions.h"

#include "core/runtime.h"
#include "core/xbase.h"

namespace vk {

namespace {

// An argument skipped between commas arrives as undefined and counts as left out, like one past
// the end.
bool given(const Args& a, std::size_t i) { return i < a.size() && !a[i].is_undefined(); }
int int_or(const Args& a, std::size_t i, int fallback) { return given(a, i) ? arg_int(a, i) : fallback; }

// The rectangle of SAVESCREEN and RESTSCREEN: the whole screen by default.
struct Box { int top, left, bottom, right; };
// Each side has its own default: with 5 as the one argument, the box runs from row 5 to the bottom
// at full width.
Box box_args(const Args& a) { return {int_or(a, 0, 0), int_or(a, 1, 0), int_or(a, 2, kRows - 1), int_or(a, 3, kCols - 1)}; }

// The result of the functions that have nothing to report.
const Value kEmpty{std::string()};

}  // namespace

void register_screen_functions(Procedures& p) {
    p.define("ROW", kSafe, [](Args&) { return Value(ROW()); });
    p.define("COL", kSafe, [](Args&) { return Value(COL()); });
    p.define("MAXROW", kSafe, [](Args&) { return Value(kRows - 1); });
    p.define("MAXCOL", kSafe, [](Args&) { return Value(kCols - 1); });
    p.define("SETPOS", kUnsafe, [](Args& a) {
        SETPOS(arg_int(a, 0), arg_int(a, 1));
        return kEmpty;
    });
    p.define("SETCOLOR", kUnsafe, [](Args& a) {
        // An argument that is not text is ignored, and the call just reports the colour.
        if (given(a, 0) && arg(a, 0).is_text()) return Value(SETCOLOR(arg(a, 0).text()));
        return Value(SETCOLOR());
    });
    p.define("ISCOLOR", kSafe, [](Args&) { return Value(ISCOLOR()); });

    p.define("INKEY", kUnsafe, [](Args& a) {
        // Kept apart from INKEY(0), which in xBase waits for a key, while INKEY() does not.
        if (!given(a, 0)) return Value(INKEY());
        return Value(INKEY(arg(a, 0).num()));
    });
    p.define("LASTKEY", kSafe, [](Args&) { return Value(LASTKEY()); });
    p.define("NEXTKEY", kSafe, [](Args&) { return Value(NEXTKEY()); });
    p.define("READINSERT", kUnsafe, [](Args& a) {
        if (given(a, 0) && arg(a, 0).is_logical()) return Value(READINSERT(arg(a, 0).logical()));
        return Value(READINSERT());
    });

    p.define("SAVESCREEN", kSafe, [](Args& a) {
        Box b = box_args(a);
        return Value(SAVESCREEN(b.top, b.left, b.bottom, b.right));
    });
    p.define("RESTSCREEN", kUnsafe, [](Args& a) {
        Box b = box_args(a);
        // The saved text is the fifth argument, so it keeps its place even when the box is left to
        // its defaults.
        RESTSCREEN(b.top, b.left, b.bottom, b.right, arg(a, 4).text());
        return kEmpty;
    });

    p.define("ISPRINTER", kSafe, [](Args&) { return Value(ISPRINTER()); });
    p.define("PROW", kSafe, [](Args&) { return Value(PROW()); });
    p.define("PCOL", kSafe, [](Args&) { return Value(PCOL()); });
    p.define("TONE", kUnsafe, [](Args& a) {
        TONE(arg(a, 0).num(), arg(a, 1).num());
        return kEmpty;
    });
}

}  // namespace vk
