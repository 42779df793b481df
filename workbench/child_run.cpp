#include "workbench/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "formats/binio.h"
#include "core/runtime.h"

namespace velkan {

namespace {

const char* kind_name(RunEnd::Kind k) {
    switch (k) {
        case RunEnd::Kind::Normal: return "normal";
        case RunEnd::Kind::Error: return "error";
        case RunEnd::Kind::Cancelled: return "cancelled";
        case RunEnd::Kind::Signal: return "signal";
        case RunEnd::Kind::NotStarted: break;
    }
    return "not-started";
}

RunEnd::Kind kind_named(const std::string& name) {
    // Searching through kind_name keeps each spelling in one place. An unknown word counts as
    // NotStarted.
    for (RunEnd::Kind k : {RunEnd::Kind::Normal, RunEnd::Kind::Error, RunEnd::Kind::Cancelled,
                           RunEnd::Kind::Signal, RunEnd::Kind::NotStarted})
        if (name == kind_name(k)) return k;
    return RunEnd::Kind::NotStarted;
}

// A descriptor at 10 or above, so that moving it to 3 or 4 in the child
// cannot overwrite the other one.
int high_fd(int fd) {
    // The original is closed whether or not the copy succeeds, so the caller has just the returned
    // descriptor to look after; -1 means failure.
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return moved;
}

// The program's text in an anonymous file the child reads from the start.
int source_fd(const std::string& source) {
    int fd = memfd_create("velkan-source", MFD_CLOEXEC);
    if (fd < 0) return -1;
    // Writing leaves the offset at the end, and the child's duplicate shares that offset, so
    // without the rewind it would read nothing.
    if (!vk::bin::write_all(fd, source) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return high_fd(fd);
}

RunEnd not_started(const std::string& why) {
    RunEnd end;
    end.message = why;
    return end;
}

// While the child runs it owns the terminal; the keyboard's signals are
// its own, as with system().
class ChildWait {
public:
    ChildWait() {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &old_int_);
        sigaction(SIGQUIT, &ignore, &old_quit_);
        vk::rt().terminal().suspend();
    }
    ~ChildWait() {
        // The terminal is taken back before the old signal handlers return, so an interrupt during
        // the switch is still ignored.
        vk::rt().terminal().resume();
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGQUIT, &old_quit_, nullptr);
    }
    // A copy would resume the terminal and restore the handlers a second time.
    ChildWait(const ChildWait&) = delete;
    ChildWait& operator=(const ChildWait&) = delete;

private:
    struct sigaction old_int_{}, old_quit_{};
};

}  // namespace

std::string encode_run_end(const RunEnd& end) {
    std::ostringstream out;
    // One field a line in a fixed order, which decode_run_end repeats. The message goes last
    // because it may contain line breaks; the file name may not.
    out << kind_name(end.kind) << '\n'
        << end.status << '\n'
        << end.line << '\n'
        << end.col << '\n'
        << end.file << '\n'
        << end.message;
    return out.str();
}

RunEnd decode_run_end(const std::string& record) {
    std::istringstream in(record);
    std::string kind, status, line, col;
    RunEnd end;
    // All five lines must be present, though the file line and the message may be empty. A record
    // cut off earlier counts as no report.
    if (!std::getline(in, kind) || !std::getline(in, status) || !std::getline(in, line) ||
        !std::getline(in, col) || !std::getline(in, end.file))
        return not_started("the program ended without a report");
    end.kind = kind_named(kind);
    end.status = std::atoi(status.c_str());
    end.line = std::atoi(line.c_str());
    end.col = std::atoi(col.c_str());
    // Takes everything that is left, line breaks included.
    std::ostringstream rest;
    rest << in.rdbuf();
    end.message = rest.str();
    return end;
}

RunEnd run_child(const std::vector<std::string>& argv, const std::string& source, const std::string& directory) {
    if (argv.empty()) return not_started("no program to start");
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return not_started(std::string("cannot make a pipe: ") + std::strerror(errno));
    int report_read = high_fd(pipe_fds[0]), report_write = high_fd(pipe_fds[1]);
    int text = source_fd(source);
    if (report_read < 0 || report_write < 0 || text < 0) {
        // Whichever of the three did open must be closed here, as nothing later will do it.
        for (int fd : {report_read, report_write, text})
            if (fd >= 0) close(fd);
        return not_started(std::string("cannot hand the text over: ") + std::strerror(errno));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Duplicating clears close-on-exec on the new descriptor, so these two survive into the child
    // while the high-numbered originals close there.
    posix_spawn_file_actions_adddup2(&actions, report_write, kReportFd);
    posix_spawn_file_actions_adddup2(&actions, text, kSourceFd);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    // Ignored signals and the signal mask are inherited across exec. ChildWait ignores SIGINT and
    // SIGQUIT by the time of the spawn, so without this reset the child could not be interrupted
    // from the keyboard.
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE}) sigaddset(&defaults, sig);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the spawn.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    RunEnd end;
    std::string record;
    int wait_status = 0;
    int spawn_error = 0;
    {
        // Its scope covers the spawn, the read and the wait, and gives the terminal back after a
        // failed start too.
        ChildWait wait;
        pid_t pid = 0;
        spawn_error = posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
        // The parent's copy of the write end must go before the read, or the pipe would never
        // reach its end.
        close(report_write);
        close(text);
        if (spawn_error == 0) {
            // The report is small; reading until the child closes its end
            // also waits for a child that forked helpers of its own.
            record = vk::bin::read_all(report_read);
            while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
            }
        }
        close(report_read);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);

    // posix_spawn returns its error number, so errno is not consulted.
    if (spawn_error != 0) return not_started("cannot start " + argv[0] + ": " + std::strerror(spawn_error));
    if (WIFSIGNALED(wait_status)) {
        end.kind = RunEnd::Kind::Signal;
        end.status = WTERMSIG(wait_status);
        end.message = "the program ended on signal " + std::to_string(end.status);
        return end;
    }
    end = decode_run_end(record);
    int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1;
    // Only a wholly empty record gets this text; a partial one keeps the message from
    // decode_run_end.
    if (end.kind == RunEnd::Kind::NotStarted && record.empty())
        end.message = "the program ended with status " + std::to_string(status) + " and no report";
    end.status = status;
    return end;
}

}  // namespace velkan
