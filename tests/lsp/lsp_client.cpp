/*
 * Starts the velkan server as a child process, with its standard input and output on two pipes,
 * and exchanges JSON-RPC messages with it. request() and take_notification() read the same
 * channel: what request() meets before its reply goes into notes_, and take_notification()
 * searches notes_ before it reads on. So calls must come one after another from a single thread.
 * finish() and close_input() wait for the child and give its exit status; without them the
 * destructor ends it.
 */
#include "lsp/lsp_client.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "lsp/uri.h"

namespace vk::test {

std::string file_uri(const std::string& path) { return lsp::uri_of_path(path); }

json at(const std::string& uri, int line, int character) {
    return {{"textDocument", {{"uri", uri}}}, {"position", {{"line", line}, {"character", character}}}};
}

LspClient::LspClient(const std::string& dir, const std::string& data_home, int debounce_ms, bool initialize) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child must drop its copy of in[1] above all: while it holds a write end of its own
        // input, it never sees end of file there.
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        setenv("VELKAN_HOME", data_home.c_str(), 1);
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::string velkan = std::string(VELKAN_BINARY_DIR) + "/velkan";
        execl(velkan.c_str(), velkan.c_str(), "--lsp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    // With a write end still open here, reads would never report the end when the server dies.
    close(out[1]);
    to_server_ = in[1];
    from_server_ = out[0];
    // Holds for the whole test process: a write to a server that has gone then fails instead of
    // killing the tests.
    signal(SIGPIPE, SIG_IGN);
    channel_ = new lsp::Channel(from_server_, to_server_);
    if (!initialize) return;
    json reply = request("initialize", {{"processId", getpid()},
                                        {"rootUri", file_uri(dir)},
                                        {"capabilities", json::object()},
                                        {"initializationOptions", {{"debounce", debounce_ms}}}});
    initialize_result = reply.value("result", json());
    notify("initialized", json::object());
}

LspClient::~LspClient() {
    if (to_server_ >= 0) close(to_server_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (from_server_ >= 0) close(from_server_);
    delete channel_;
}

json LspClient::request(const std::string& method, const json& params) {
    int id = next_id_++;
    channel_->send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    for (;;) {
        lsp::Incoming in = channel_->read(10000);
        if (in.kind != lsp::Incoming::Kind::Message) return json{{"error", "no reply to " + method}};
        // A request from the server may carry the same id, so a message with a method is not taken
        // for the reply.
        if (in.message.contains("id") && in.message["id"] == id && !in.message.contains("method")) return in.message;
        notes_.push_back(in.message);
    }
}

void LspClient::notify(const std::string& method, const json& params) {
    channel_->send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

void LspClient::send_raw(const std::string& bytes) {
    std::size_t done = 0;
    // A pipe may take part of the bytes, so the loop goes on from done.
    while (done < bytes.size()) {
        ssize_t n = write(to_server_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

json LspClient::take_notification(const std::function<bool(const json&)>& wanted, int timeout_ms) {
    // Fixed once, so unrelated messages arriving meanwhile cannot stretch the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        for (auto it = notes_.begin(); it != notes_.end(); ++it)
            if (wanted(*it)) {
                json found = *it;
                notes_.erase(it);
                return found;
            }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return nullptr;
        lsp::Incoming in = channel_->read(static_cast<int>(left.count()));
        if (in.kind != lsp::Incoming::Kind::Message) return nullptr;
        notes_.push_back(in.message);
    }
}

json LspClient::diagnostics_for(const std::string& uri, int timeout_ms) {
    json n = take_notification(
        [&](const json& m) {
            return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri;
        },
        timeout_ms);
    // Null means nothing was published in time; an empty array means the server published no
    // findings.
    return n.is_null() ? n : n["params"]["diagnostics"];
}

void LspClient::open(const std::string& uri, const std::string& text, int version) {
    notify("textDocument/didOpen",
           {{"textDocument", {{"uri", uri}, {"languageId", "xbase"}, {"version", version}, {"text", text}}}});
}

int LspClient::wait_exit() {
    int status = 0;
    waitpid(pid_, &status, 0);
    // Keeps the destructor from signalling or awaiting a process already collected.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int LspClient::finish() {
    request("shutdown", json::object());
    notify("exit", json::object());
    return wait_exit();
}

int LspClient::close_input() {
    close(to_server_);
    to_server_ = -1;
    return wait_exit();
}

}  // namespace vk::test
