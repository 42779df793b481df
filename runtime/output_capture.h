// Where ncurses writes a frame before it goes on to the terminal. Normally
// a memory file; under a file-size limit (ulimit -f) a pipe, which no such
// limit applies to, emptied by a thread of its own so that a frame bigger
// than the pipe holds never blocks the writer. A limit meant for the
// user's files then cannot cut a frame short.
#pragma once

#include <mutex>
#include <string>
#include <thread>

namespace vk {

class OutputCapture {
public:
    OutputCapture();  // throws std::runtime_error when neither can be made
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // A new descriptor (close-on-exec) to write the frames to; the caller
    // owns it.
    int writer() const;
    // What was written since the last call, once every write has returned.
    std::string take();
    bool piped() const { return pipe_read_ >= 0; }

private:
    std::string take_from_file();
    void read_pipe();  // what the pipe holds now, on to pending_; mutex_ held
    void drain();      // the thread's loop

    int file_ = -1;                      // the memory file
    long file_read_ = 0;                 // how much of it was taken
    int pipe_read_ = -1, pipe_write_ = -1;
    int stop_read_ = -1, stop_write_ = -1;
    std::mutex mutex_;
    std::string pending_;                // read from the pipe, not yet taken
    std::thread drainer_;
};

}  // namespace vk
