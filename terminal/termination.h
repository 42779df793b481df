// A hang-up (SIGHUP) or a request to end (SIGTERM) is noted by the signal
// handler and acted on at the next key wait, where unwinding is safe: the
// wait throws QuitSignal with status 128 + the signal, and the program
// keeps what it was editing on the way out.
#pragma once

namespace vk {

// Async-signal-safe: only notes the signal.
void note_termination(int signal_number);
// The signal noted, 0 when none.
int termination_signal();
// Throws QuitSignal{128 + signal} when a signal was noted; it stays noted,
// so every later wait ends the program too.
void throw_if_terminating();
// Forgets a noted signal (a new run in the same process).
void clear_termination();

}  // namespace vk
