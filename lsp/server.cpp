/*
 * Runs one client's session: reads messages, answers requests and sends diagnostics. run() hands
 * each message to handle(), which tells requests from notifications and turns exceptions into
 * error replies or log lines. An edit does not check its file at once but puts the path in
 * pending_ with a due time; run() waits no longer than the earliest of these, and publish_due()
 * does the checks. Requests are refused before initialize, and after shutdown only exit is still
 * obeyed.
 */
#include "lsp/server.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "lsp/features.h"
#include "lsp/json_rpc.h"
#include "lsp/reference.h"
#include "lsp/uri.h"
#include "lsp/workspace.h"
#include "core/runtime.h"
#include "terminal/terminal_stream.h"

namespace vk::lsp {

namespace {

using Clock = std::chrono::steady_clock;

// Error codes of JSON-RPC and of the protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

// Thrown to refuse a message with a chosen code. It does not derive from std::exception, so
// handle() needs a clause of its own for it on both paths.
struct RequestError {
    int code;
    std::string message;
};

// The names and signatures of a file's procedures, to tell when a save
// changed what other files call.
std::map<std::string, std::string> signatures(const PrgFile& f) {
    std::map<std::string, std::string> out;
    for (const ProcInfo& p : f.facts().procs) {
        // Built only to be compared: a function with parameters a and b gives "F(a,b,", a
        // procedure without parameters "P(". Renaming a parameter therefore counts as a change
        // too.
        std::string s = p.function ? "F(" : "P(";
        for (const std::string& a : p.params) s += a + ",";
        out[p.name] = s;
    }
    return out;
}

class Server {
public:
    Server(Channel& ch, const ServerOptions& o)
        : ch_(ch), options_(o), reference_(Reference::load(o.data_dir)),
          rt_(std::make_unique<StreamTerminal>(-1), std::make_unique<SystemClock>()), scope_(rt_) {}

    int run();

private:
    // Held by reference: the channel must outlive the server, which serve() ensures by declaring
    // it first.
    Channel& ch_;
    ServerOptions options_;
    Reference reference_;
    // Must stay declared before scope_, which is built on it: members are made in this order and
    // destroyed in reverse.
    Runtime rt_;
    RuntimeScope scope_;
    Workspace ws_;
    bool initialized_ = false, shutdown_ = false, exit_ = false;
    // Keyed by path and looked up again when due, so a file closed in the meantime is noticed.
    std::map<std::string, Clock::time_point> pending_;  // files to check, when
    std::map<std::string, std::map<std::string, std::string>> saved_;  // signatures at the last save

    Knowledge knowledge() { return {ws_, reference_}; }
    void handle(const json& msg);
    json request(const std::string& method, const json& params);
    void notification(const std::string& method, const json& params);
    PrgFile& file_of(const json& params);
    void publish(PrgFile& f);
    void publish_due(bool all);
    // Each change moves the due time on, so a burst ends in one check: with 200 ms, edits at 0,
    // 100 and 150 make the file due at 350.
    void changed(PrgFile& f) { pending_[f.path()] = Clock::now() + std::chrono::milliseconds(options_.debounce_ms); }
    void saved(PrgFile& f);
    void log(const std::string& text);
};

int Server::run() {
    while (!exit_) {
        // Due checks come first in each round, so a timeout needs no more than another turn of the
        // loop.
        publish_due(false);
        int wait = -1;
        if (!pending_.empty()) {
            Clock::time_point first = Clock::time_point::max();
            for (const auto& [path, when] : pending_) first = std::min(first, when);
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count();
            // The cast drops the fraction, and one is added so the wait does not end early: 149.6
            // ms left gives 150. Without it the last 0.4 ms would be spent in rounds that wait 0.
            // An overdue file gives 0.
            wait = static_cast<int>(std::max<long long>(0, ms + 1));
        }
        Incoming in = ch_.read(wait);
        switch (in.kind) {
        case Incoming::Kind::Timeout:
            continue;
        case Incoming::Kind::Closed:
            return 1;
        case Incoming::Kind::Malformed:
            ch_.send({{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", kParseError}, {"message", in.error}}}});
            continue;
        case Incoming::Kind::Message:
            handle(in.message);
        }
    }
    return shutdown_ ? 0 : 1;
}

void Server::handle(const json& msg) {
    if (!msg.is_object() || !msg.contains("method") || !msg["method"].is_string()) {
        if (msg.is_object() && msg.contains("id") && !msg.contains("method")) return;  // a reply to us
        ch_.send({{"jsonrpc", "2.0"}, {"id", msg.is_object() && msg.contains("id") ? msg["id"] : json(nullptr)},
                  {"error", {{"code", kInvalidRequest}, {"message", "not a request or notification"}}}});
        return;
    }
    const std::string method = msg["method"];
    // Absent params become an empty object, so at() in a handler reports the missing key like any
    // other.
    const json params = msg.value("params", json::object());
    if (!msg.contains("id")) {
        try {
            notification(method, params);
        } catch (const RequestError& e) {
            log(method + ": " + e.message);  // a notification has no one to answer
        } catch (const std::exception& e) {
            log(method + ": " + e.what());
        }
        return;
    }
    json reply = {{"jsonrpc", "2.0"}, {"id", msg["id"]}};
    try {
        reply["result"] = request(method, params);
    } catch (const RequestError& e) {
        reply["error"] = {{"code", e.code}, {"message", e.message}};
    } catch (const json::exception& e) {
        // The JSON library throws these for missing or mistyped members, so a hover without
        // "position" is answered with kInvalidParams. The clause must precede the one for
        // std::exception, its base.
        reply["error"] = {{"code", kInvalidParams}, {"message", e.what()}};
    } catch (const std::exception& e) {
        // Whatever fails inside one answer leaves the server serving.
        reply["error"] = {{"code", kInternalError}, {"message", e.what()}};
    }
    ch_.send(reply);
}

PrgFile& Server::file_of(const json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    std::string path = path_of_uri(uri);
    PrgFile* f = path.empty() ? nullptr : ws_.find(path);
    // A file the workspace knows but the client does not have open is refused too.
    if (!f || !f->open) throw RequestError{kInvalidParams, "the document is not open: " + uri};
    return *f;
}

json Server::request(const std::string& method, const json& params) {
    if (method == "initialize") {
        if (initialized_) throw RequestError{kInvalidRequest, "initialize was sent twice"};
        initialized_ = true;
        // Null and URIs of other schemes are passed over without an error, so initialize still
        // succeeds.
        auto folder = [&](const json& uri) {
            if (uri.is_string() && !path_of_uri(uri.get<std::string>()).empty())
                ws_.add_folder(path_of_uri(uri.get<std::string>()));
        };
        if (params.contains("workspaceFolders") && params["workspaceFolders"].is_array())
            for (const json& w : params["workspaceFolders"]) folder(w.value("uri", json()));
        if (params.contains("rootUri")) folder(params["rootUri"]);
        const json options = params.value("initializationOptions", json::object());
        // A value of another type is ignored; a negative one becomes 0, which makes a changed file
        // due in the next round of run().
        if (options.is_object() && options.contains("debounce") && options["debounce"].is_number_integer())
            options_.debounce_ms = std::max(0, options["debounce"].get<int>());
        // What is announced has to agree with the code: change 2 is incremental sync, which
        // didChange applies, utf-16 is how Position counts, and each provider has its branch
        // below.
        return {{"capabilities",
                 {{"positionEncoding", "utf-16"},
                  {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
                  {"completionProvider", {{"resolveProvider", false}}},
                  {"hoverProvider", true},
                  {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
                  {"definitionProvider", true},
                  {"referencesProvider", true},
                  {"documentSymbolProvider", true},
                  {"workspaceSymbolProvider", true}}},
                {"serverInfo", {{"name", "velkan"}, {"version", options_.version}}}};
    }
    // Stands after the initialize branch, which has to work while the flag is still unset.
    if (!initialized_) throw RequestError{kServerNotInitialized, "initialize comes first"};
    if (shutdown_) throw RequestError{kInvalidRequest, "the server is shutting down"};
    if (method == "shutdown") {
        shutdown_ = true;
        // Sent as a null result; the loop goes on until the exit notification.
        return nullptr;
    }
    // A lambda, so methods that have no position do not fail for want of one.
    auto here = [&] { return position_from(params.at("position")); };
    if (method == "textDocument/completion") return completion(knowledge(), file_of(params), here());
    if (method == "textDocument/hover") return hover(knowledge(), file_of(params), here());
    if (method == "textDocument/signatureHelp") return signature_help(knowledge(), file_of(params), here());
    if (method == "textDocument/definition") return definition(knowledge(), file_of(params), here());
    if (method == "textDocument/references")
        return references(knowledge(), file_of(params), here(),
                          params.value("context", json::object()).value("includeDeclaration", true));
    if (method == "textDocument/documentSymbol") return document_symbols(file_of(params));
    if (method == "workspace/symbol") return workspace_symbols(ws_, params.value("query", ""));
    throw RequestError{kMethodNotFound, "no such method: " + method};
}

void Server::notification(const std::string& method, const json& params) {
    if (method == "exit") {
        exit_ = true;
        return;
    }
    // exit is obeyed in any state and is therefore handled before this test.
    if (!initialized_ || shutdown_) return;
    if (method == "textDocument/didOpen") {
        const json& td = params.at("textDocument");
        std::string path = path_of_uri(td.at("uri").get<std::string>());
        if (path.empty()) return log("only file: documents are served: " + td.at("uri").get<std::string>());
        PrgFile& f = ws_.open(path, td.at("text").get<std::string>(), td.value("version", 0));
        // The procedures as opened are the base the first save is compared with.
        saved_[path] = signatures(f);
        publish(f);  // at once: the user has just opened it
        pending_.erase(path);
    } else if (method == "textDocument/didChange") {
        PrgFile& f = file_of(params);
        // Order matters: each range counts in the text that the changes before it left.
        for (const json& c : params.at("contentChanges")) {
            if (c.contains("range"))
                f.edit().replace({position_from(c["range"].at("start")), position_from(c["range"].at("end"))},
                                 c.at("text").get<std::string>());
            else
                f.edit().set_text(c.at("text").get<std::string>());
        }
        f.version = params.at("textDocument").value("version", f.version);
        changed(f);
    } else if (method == "textDocument/didSave") {
        saved(file_of(params));
    } else if (method == "textDocument/didClose") {
        PrgFile& f = file_of(params);
        pending_.erase(f.path());
        ws_.close(f.path());
        // An empty list clears the marks the editor still shows for the file.
        ch_.send({{"jsonrpc", "2.0"},
                  {"method", "textDocument/publishDiagnostics"},
                  {"params", {{"uri", f.uri()}, {"diagnostics", json::array()}}}});
    }
}

void Server::publish(PrgFile& f) {
    json found;
    try {
        found = diagnostics(rt_, f, ws_, options_.programs);
    } catch (const std::exception& e) {
        // A failed check sends no diagnostics, so the client keeps those it had.
        return log("checking " + f.path() + " failed: " + e.what());
    }
    json params = {{"uri", f.uri()}, {"diagnostics", found}};
    // saved() may publish a file that is not open, and the client holds no version of that.
    if (f.open) params["version"] = f.version;
    ch_.send({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}});
}

void Server::publish_due(bool all) {
    Clock::time_point now = Clock::now();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!all && it->second > now) {
            ++it;
            continue;
        }
        // Copied, because the erase destroys the key.
        std::string path = it->first;
        it = pending_.erase(it);
        if (PrgFile* f = ws_.find(path); f && f->open) publish(*f);
    }
}

// A save may add, drop or change procedures that other files call: those
// files are checked again, open or not.
void Server::saved(PrgFile& f) {
    std::map<std::string, std::string> now = signatures(f), before = saved_[f.path()];
    saved_[f.path()] = now;
    std::set<std::string> changed_names;
    for (const auto& [name, sig] : now)
        if (!before.count(name) || before[name] != sig) changed_names.insert(name);
    // Renaming FOO to BAR puts both in the set, BAR as new and FOO as gone, so callers of either
    // are checked.
    for (const auto& [name, sig] : before)
        if (!now.count(name)) changed_names.insert(name);
    if (changed_names.empty()) return;
    for (PrgFile* other : ws_.files()) {
        // The saved file is left out: its edits queued a check of their own in didChange.
        if (other == &f) continue;
        for (const CallInfo& c : other->facts().calls) {
            if (changed_names.count(c.name)) {
                // Published right here, so a check still waiting would only repeat this one.
                pending_.erase(other->path());
                publish(*other);
                break;
            }
        }
    }
}

void Server::log(const std::string& text) {
    ch_.send({{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"type", 3}, {"message", text}}}});
}

}  // namespace

int serve(int in_fd, int out_fd, const ServerOptions& options) {
    Channel ch(in_fd, out_fd);
    Server server(ch, options);
    return server.run();
}

}  // namespace vk::lsp
