// Drives `velkan --lsp` as an editor does: a child process on two pipes,
// requests answered in turn, notifications kept as they arrive.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "lsp/json_rpc.h"

namespace vk::test {

using lsp::json;

class LspClient {
public:
    // Starts the server with VELKAN_HOME=data_home, in the directory dir,
    // and initializes it with dir as the root (debounce as given).
    LspClient(const std::string& dir, const std::string& data_home, int debounce_ms = 0, bool initialize = true);
    ~LspClient();

    // Sends a request and gives its whole reply (result or error).
    json request(const std::string& method, const json& params);
    void notify(const std::string& method, const json& params);
    void send_raw(const std::string& bytes);
    // The first notification not yet taken that the test accepts, waiting
    // up to timeout_ms for it; null when none came.
    json take_notification(const std::function<bool(const json&)>& wanted, int timeout_ms = 5000);
    // The next diagnostics published for the URI.
    json diagnostics_for(const std::string& uri, int timeout_ms = 5000);

    void open(const std::string& uri, const std::string& text, int version = 1);
    // shutdown, exit: the server's exit status.
    int finish();
    // The server's exit status once its input is closed without shutdown.
    int close_input();

    json initialize_result;

private:
    pid_t pid_ = -1;
    int to_server_ = -1, from_server_ = -1;
    int next_id_ = 1;
    std::vector<json> notes_;
    lsp::Channel* channel_ = nullptr;
    int wait_exit();
};

std::string file_uri(const std::string& path);

// A position in the protocol's form.
json at(const std::string& uri, int line, int character);

}  // namespace vk::test
