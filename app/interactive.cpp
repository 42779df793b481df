/*
 * Wraps one call of body in the life of a curses run time: build it, enter its scope, run, restore
 * the terminal, then print. What body throws becomes a status and at most one message, which is
 * held back until the screen is given up.
 */
#include "app/interactive.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "core/errors.h"
#include "core/settings.h"
#include "terminal/terminal_curses.h"
#include "terminal/termination.h"

namespace velkan {

std::unique_ptr<vk::Runtime> make_terminal_runtime() {
    auto rt = std::make_unique<vk::Runtime>(
        std::make_unique<vk::CursesTerminal>(vk::curses_options_from_environment()),
        std::make_unique<vk::SystemClock>());
    rt->settings().animate = vk::animate_from_environment(std::getenv("VELKAN_ANIMATE"));
    return rt;
}

int run_interactive(const std::function<void(vk::Runtime&)>& body) {
    // Declared outside the try and the inner block, so that the terminal can still be restored
    // after the scope has been left.
    std::unique_ptr<vk::Runtime> rt;
    try {
        rt = make_terminal_runtime();
    } catch (const std::exception& e) {
        // There is no screen to restore yet, so the message is printed at once and body is not
        // called.
        std::fprintf(stderr, "velkan: %s\n", e.what());
        return 1;
    }
    int status = 0;
    std::string message;
    {
        vk::RuntimeScope scope(*rt);
        try {
            body(*rt);
            // A signal noted after the last key wait still sets the status.
            vk::throw_if_terminating();
        } catch (const vk::QuitSignal& q) {
            // A QUIT without a message ends silently, with just its status.
            status = q.status;
            message = q.message;
        } catch (const vk::BreakSignal&) {
            // BREAK outside any BEGIN SEQUENCE ends the program, as QUIT does.
        } catch (const std::bad_alloc&) {
            // Caught ahead of std::exception, its base class, which would otherwise take it as an
            // internal error.
            status = 1;
            message = "velkan: out of memory";
        } catch (const std::exception& e) {
            status = 1;
            message = std::string("velkan: internal error: ") + e.what();
        }
    }
    rt->terminal().restore();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

}  // namespace velkan
