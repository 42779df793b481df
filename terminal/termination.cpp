/*
 * Carries a signal number from the handler to ordinary code.
 */
#include "terminal/termination.h"

#include <signal.h>

#include <string>

#include "terminal/quit.h"

namespace vk {

namespace {
volatile sig_atomic_t noted = 0;
}

void note_termination(int signal_number) { noted = signal_number; }
int termination_signal() { return noted; }
void clear_termination() { noted = 0; }

void throw_if_terminating() {
    // Read once, so status and message agree if another signal lands.
    int sig = noted;
    if (sig == 0) return;
    // SIGTERM, 15, gives status 143.
    throw QuitSignal{128 + sig, sig == SIGHUP ? "" : "velkan: ended by signal " + std::to_string(sig)};
}

}  // namespace vk
