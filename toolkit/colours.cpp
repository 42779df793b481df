#include "toolkit/colours.h"

#include <array>

#include "core/runtime.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/frames.h"
#include "toolkit/vars.h"

namespace vk {

namespace {

// The colour file lies in the fixed default directory.
constexpr std::string_view kColoursFile = "\\VELKAN\\COLORS.MEM";

struct ColourDefault {
    const char* name;
    Value colour;
    Value mono;
};

const std::array<ColourDefault, 8>& colour_defaults() {
    static const std::array<ColourDefault, 8> d = {{
        {"C_NORMCOL", Value("W/B,GR+/R,,,W/N"), Value("w/n,n/w,,,+w/n")},
        {"C_NORMMENU", Value("W/B,N/R,,,W/N"), Value("w/n,n/w,,,n/w")},
        {"C_POPCOL", Value("N/BG,N/W,,,BG+/N"), Value("n/w,+w/n,,,w/n")},
        {"C_POPMENU", Value("N/BG,W+/N,,,BG+/N"), Value("n/w,w/n")},
        {"C_FRAME", Value(kDefaultBoxFrame), Value(kDefaultBoxFrame)},
        {"C_SHADATT", Value(7), Value(0)},
        {"C_SHADPOS", Value(1), Value(1)},
        {"C_XPLODE", Value(true), Value(true)},
    }};
    return d;
}

}  // namespace

bool INITCOL() {
    // Variables of COLORS.MEM other than the eight become privates of this
    // frame and go when it ends.
    ProcFrame frame(rt(), "INITCOL");
    Memvars& vars = rt().vars();
    for (const ColourDefault& d : colour_defaults()) vars.declare_public(d.name);
    bool colour = ISCOLOR();
    // The file's values over the existing ones; only the frame and the
    // shadow get a default when the file lacks them or has the wrong type.
    // A file that cannot be read counts as none: the defaults, no message.
    if (colour && FILE(kColoursFile) && RESTORE_IF_READABLE(kColoursFile)) {
        if (var_value("C_FRAME").type() != Type::Text) vars.assign("C_FRAME", Value(kDefaultBoxFrame));
        if (!var_value("C_SHADATT").is_number()) vars.assign("C_SHADATT", Value(7));
        if (!var_value("C_SHADPOS").is_number()) vars.assign("C_SHADPOS", Value(1));
    } else {
        for (const ColourDefault& d : colour_defaults()) vars.assign(d.name, colour ? d.colour : d.mono);
    }
    return true;
}

Value INITCOL(const Args&) { return Value(INITCOL()); }

bool INITSUP() {
    if (!rt().vars().exists("C_NORMCOL")) INITCOL();
    SET_TYPEAHEAD(100);
    return true;
}

Value INITSUP(const Args&) { return Value(INITSUP()); }

void COLOR(std::string_view c) {
    // A COLOR_MON that holds something else is made true for good; with no
    // such variable the switch counts as true for this call only.
    bool use_colours = true;
    if (Value* mon = rt().vars().find_var("COLOR_MON")) {
        if (mon->is_logical())
            use_colours = mon->logical();
        else
            rt().vars().assign("COLOR_MON", Value(true));
    }
    SET_COLOR(ISCOLOR() && use_colours ? c : "");
    rt().vars().declare_public("COLOR_SAVE");
    rt().vars().assign("COLOR_SAVE", Value(c));
}

Value COLOR(const Args& a) {
    COLOR(arg(a, 0).text());
    return Value("");
}

bool S_STAT(int n) { return rt().settings().s_stat(n); }

Value S_STAT(const Args& a) { return Value(arg(a, 0).is_number() && S_STAT(arg_int(a, 0))); }

int STANDARD() { return rt().colour().standard(); }
int ENHANCED() { return rt().colour().enhanced(); }
int UNSELECTED() { return rt().colour().unselected(); }
Value STANDARD(const Args&) { return Value(STANDARD()); }
Value ENHANCED(const Args&) { return Value(ENHANCED()); }
Value UNSELECTED(const Args&) { return Value(UNSELECTED()); }

}  // namespace vk
