// The terminals users run VELKAN in, and the workbench keys each of them
// (or the desktop around it) keeps for itself, with the usual remedy. The
// key test lists them; docs/terminal.md says more.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace velkan {

struct TerminalNote {
    const char* name;  // as a user knows it
    const char* note;  // which keys do not arrive, and what helps
};

std::span<const TerminalNote> terminal_notes();

// The note that fits the terminal this process runs in, judged from the
// environment (TMUX, STY, VTE_VERSION, KONSOLE_VERSION, TERM); none
// (nullptr) when it is none of them.
const TerminalNote* this_terminal(const std::function<const char*(const char*)>& getenv);

}  // namespace velkan
