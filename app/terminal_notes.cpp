/*
 * Holds a fixed table of terminals and picks the row that fits the environment. The lookup
 * function is passed in, so the choice can be tried with made-up variables. The tests run from the
 * most telling variable to the least.
 */
#include "app/terminal_notes.h"

#include <string_view>

namespace velkan {

namespace {

constexpr TerminalNote kNotes[] = {
    {"xterm", "all keys arrive; Alt-letters: XTerm*metaSendsEscape: true"},
    {"tmux", "keeps Ctrl-B: press it twice; Esc: set -sg escape-time 10"},
    {"screen", "keeps Ctrl-A (Home): type Ctrl-A a, or escape ^Tt"},
    {"Linux console", "Alt-F1..F10 switch consoles; Ctrl-F keys: loadkeys"},
    {"GNOME Terminal", "F1, F10: Preferences; Alt-F2, Alt-F8: Settings > Keyboard"},
    {"Konsole", "all arrive; KDE keeps Alt-F2, Alt-F3: Settings > Shortcuts"},
};

// The names asked for in this_terminal must match the table's spelling; a row renamed only there
// yields nullptr, as if the terminal were unknown.
const TerminalNote* named(std::string_view name) {
    for (const TerminalNote& n : kNotes)
        if (name == n.name) return &n;
    return nullptr;
}

// A variable that is set but empty counts as unset.
bool set(const char* value) { return value && *value; }

}  // namespace

std::span<const TerminalNote> terminal_notes() { return kNotes; }

const TerminalNote* this_terminal(const std::function<const char*(const char*)>& getenv) {
    // A multiplexer stands between the user and the outer terminal, and is
    // what keeps its keys; it is named first.
    if (set(getenv("TMUX"))) return named("tmux");
    if (set(getenv("STY"))) return named("screen");
    std::string_view term = getenv("TERM") ? getenv("TERM") : "";
    if (term.starts_with("linux")) return named("Linux console");
    // Konsole and GNOME Terminal commonly set TERM to an xterm name too, so their own variables
    // are looked at before it.
    if (set(getenv("KONSOLE_VERSION"))) return named("Konsole");
    if (set(getenv("VTE_VERSION"))) return named("GNOME Terminal");
    if (term.starts_with("xterm")) return named("xterm");
    return nullptr;
}

}  // namespace velkan
