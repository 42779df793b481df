/*
 * Looks the terminal type up in the terminfo database and judges from two capabilities whether the
 * cursor can be addressed; curses' current terminal is put back on success and failure alike.
 */
#include "terminal/terminal_type.h"

#include <stdexcept>
#include <string>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace vk {

void check_terminal_type(const char* term, int fd) {
    if (!term || !*term) throw std::runtime_error("TERM is not set; VELKAN needs a full-screen terminal");
    const std::string named = std::string("TERM=") + term;
    int status = 0;
    TERMINAL* saved = cur_term;
    if (setupterm(term, fd, &status) != OK) {
        set_curterm(saved);
        throw std::runtime_error(named + (status == 0 ? " is a terminal type this system does not know"
                                                      : " cannot be looked up: no terminal database was found"));
    }
    const char* address = tigetstr("cup");
    // tigetstr gives null for an absent capability and -1 for a name that is no string capability.
    bool addressable = address && address != reinterpret_cast<char*>(-1) && tigetflag("hc") <= 0;
    // set_curterm hands back the entry just loaded, which is freed before the throw below can skip
    // it.
    del_curterm(set_curterm(saved));
    if (!addressable) throw std::runtime_error(named + " cannot move the cursor; VELKAN needs a full-screen terminal");
}

}  // namespace vk
