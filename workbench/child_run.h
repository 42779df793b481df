// Runs a program in a child velkan on the same terminal, the workbench
// waiting, so nothing the program does reaches the workbench's variables,
// tables, settings or text. The child reads the program's text from a
// descriptor and reports how it ended through a pipe.
#pragma once

#include <string>
#include <vector>

namespace velkan {

// How a run ended, as the child reports it (or as its wait status tells).
struct RunEnd {
    enum class Kind { Normal, Error, Cancelled, Signal, NotStarted };
    Kind kind = Kind::NotStarted;
    int status = 0;       // the child's exit status, or the signal number
    std::string file;     // where an error or a cancel happened
    int line = 0, col = 0;
    std::string message;  // the error's text, or why the run did not start
};

// The one-record report a child writes at its end, and its reading.
std::string encode_run_end(const RunEnd& end);
RunEnd decode_run_end(const std::string& record);

// Starts `program argv...` in the directory (the current one when empty)
// with the text on descriptor 4 and the report pipe on descriptor 3, waits
// for it with the terminal suspended, and tells how it ended. SIGINT and
// SIGQUIT reach the child only.
RunEnd run_child(const std::vector<std::string>& argv, const std::string& source,
                 const std::string& directory = "");

// The descriptors a child run is handed, as the child sees them.
inline constexpr int kReportFd = 3;
inline constexpr int kSourceFd = 4;

}  // namespace velkan
