/*
 * Plays a queue of scripted keys, pauses and callbacks in place of a keyboard, moving the caller's
 * clock instead of really waiting. The script calls append to script_ and return the terminal, so
 * they chain. read_key takes items off the front in that order until a key, the timeout or a
 * termination signal ends the wait.
 */
#include "terminal/terminal_headless.h"

#include "terminal/termination.h"

namespace vk {

HeadlessTerminal& HeadlessTerminal::key(int code, bool cursor_key) {
    script_.emplace_back(KeyEvent{code, cursor_key});
    return *this;
}

HeadlessTerminal& HeadlessTerminal::event(const KeyEvent& k) {
    script_.emplace_back(k);
    return *this;
}

HeadlessTerminal& HeadlessTerminal::keys(std::string_view text) {
    // Going through unsigned char keeps bytes from 0x80 up as codes 128 to 255 instead of negative
    // ones.
    for (unsigned char c : text) key(c);
    return *this;
}

HeadlessTerminal& HeadlessTerminal::pause(double seconds) {
    script_.emplace_back(Pause{seconds});
    return *this;
}

HeadlessTerminal& HeadlessTerminal::then(Step step) {
    script_.emplace_back(std::move(step));
    return *this;
}

void HeadlessTerminal::present(const Screen&, bool cursor_visible) {
    ++presents_;
    cursor_visible_ = cursor_visible;
}

std::optional<KeyEvent> HeadlessTerminal::read_key(double timeout) {
    double waited = 0;
    while (!script_.empty()) {
        // The item leaves the queue before it is acted on, so a step may add to the script or find
        // it done.
        auto item = std::move(script_.front());
        script_.pop_front();
        if (auto* k = std::get_if<KeyEvent>(&item)) return *k;
        if (auto* s = std::get_if<Step>(&item)) {
            (*s)();
            // A step standing for a hang-up ends the wait, as the signal does.
            if (termination_signal()) return std::nullopt;
            continue;
        }
        double p = std::get<Pause>(item).seconds;
        // With a timeout of 1 and pauses of 0.5 and 2, the first is slept whole, then 0.5 of the
        // second, and 1.5 goes back for the next call. A pause ending exactly at the timeout lets
        // a key behind it through.
        if (timeout >= 0 && waited + p > timeout) {
            // The wait ends before the pause does: keep the rest of it.
            double left = timeout - waited;
            clock_.sleep(left);
            script_.emplace_front(Pause{p - left});
            return std::nullopt;
        }
        clock_.sleep(p);
        waited += p;
    }
    if (timeout < 0) throw ScriptExhausted();
    clock_.sleep(timeout - waited);
    return std::nullopt;
}

}  // namespace vk
