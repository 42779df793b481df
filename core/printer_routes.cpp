/*
 * Chooses the printer port from the environment and runs a printer command as a child process fed
 * through a pipe. The first write of a job starts the command, later writes use the same pipe, and
 * end_job closes it and waits for the command to exit. input_ and child_ are both set while a job
 * is open and both -1 between jobs.
 */
#include "core/printer_routes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "formats/binio.h"

extern char** environ;

namespace vk {

namespace {

constexpr const char* kDefaultDevice = "/dev/lp0";
constexpr const char* kDefaultCommand = "lp -o raw";

bool runnable(const std::string& path) {
    struct stat st;
    // Directories can pass the X_OK test too, so the file type is checked.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Writes with SIGPIPE held back, so that a command that has gone away
// makes the write fail instead of ending the program.
bool write_to_pipe(int fd, std::string_view bytes) {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    bool ok = bin::write_all(fd, bytes);
    if (!ok && errno == EPIPE) {
        const timespec now{0, 0};
        // The failed write left a SIGPIPE pending. It is taken here, without waiting, because
        // restoring the mask could deliver it and end the program.
        while (sigtimedwait(&pipe_signal, nullptr, &now) == SIGPIPE) {}
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ok;
}

}  // namespace

bool command_found(std::string_view command) {
    std::size_t start = command.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    std::size_t end = command.find_first_of(" \t", start);
    std::string program(command.substr(start, end == std::string_view::npos ? end : end - start));
    if (program.find('/') != std::string::npos) return runnable(program);
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/bin:/bin";
    while (true) {
        std::size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        // An empty entry in PATH, as in "/bin::/usr/bin", means the current directory.
        if (runnable((dir.empty() ? "." : dir) + "/" + program)) return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

// May block until the command has finished the job.
CommandPrinter::~CommandPrinter() { end_job(); }

bool CommandPrinter::ready() { return command_found(command_); }

bool CommandPrinter::start() {
    int ends[2];
    // Without O_CLOEXEC the command would inherit the writing end and never see its input end. The
    // dup2 copy on descriptor 0 stays open in the child.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
    pid_t pid = -1;
    int failed = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this side held the reading end, writes to a command that has gone would not fail with
    // EPIPE.
    close(ends[0]);
    if (failed != 0) {
        close(ends[1]);
        return false;
    }
    child_ = pid;
    input_ = ends[1];
    return true;
}

bool CommandPrinter::write(std::string_view bytes) {
    if (input_ < 0 && !start()) return false;
    if (write_to_pipe(input_, bytes)) return true;
    end_job();  // the command has gone: the next write starts it again
    return false;
}

bool CommandPrinter::end_job() {
    if (child_ < 0) return true;
    // The input closes before the wait: a command that reads to the end of its input would
    // otherwise never exit.
    close(input_);
    input_ = -1;
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {}
    child_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<PrinterPort> printer_from_environment() {
    const char* env = std::getenv("VELKAN_PRINTER");
    std::string setting = env ? env : "";
    if (!setting.empty() && setting[0] == '|') return std::make_unique<CommandPrinter>(setting.substr(1));
    if (!setting.empty()) return std::make_unique<DevicePrinter>(setting);
    if (access(kDefaultDevice, W_OK) == 0 || !command_found(kDefaultCommand))
        return std::make_unique<DevicePrinter>(kDefaultDevice);
    return std::make_unique<CommandPrinter>(kDefaultCommand);
}

}  // namespace vk
