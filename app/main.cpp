// velkan: the command line, the choice of terminal and the one run time.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "terminal/termination.h"

namespace {
// Ctrl-C or Ctrl-\ while the program starts, before the terminal is taken,
// ends it at its first key wait, in order and with Ctrl-C's status: never
// with a core dump or a terminal half set up.
void on_interrupt_at_start(int) { vk::note_termination(SIGINT); }
}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, on_interrupt_at_start);
    std::signal(SIGQUIT, on_interrupt_at_start);
    // Over a file-size limit a write fails (and is reported) rather than
    // killing the program with the text unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    return velkan::run_command_line(args);
}
