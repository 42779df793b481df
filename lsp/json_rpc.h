// JSON-RPC messages as the language server protocol frames them on a byte
// stream: "Content-Length: N" headers, a blank line, N bytes of JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace vk::lsp {

using nlohmann::json;

// What reading the next message gave.
struct Incoming {
    enum class Kind { Message, Timeout, Closed, Malformed } kind = Kind::Closed;
    json message;       // Kind::Message
    std::string error;  // Kind::Malformed: why the body is no JSON
};

class Channel {
public:
    Channel(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {}

    // The next message, waiting at most timeout_ms for it to begin (-1:
    // for ever). A message once begun is read whole.
    Incoming read(int timeout_ms);
    // Writes one message; false when the other side is gone.
    bool send(const json& message);

private:
    int in_, out_;
    std::string buffer_;
    bool closed_ = false;
    // Waits for bytes and appends them; false at the end of the input or on
    // a timeout (then timed_out is set).
    bool fill(int timeout_ms, bool& timed_out);
    // One whole message from the buffer, when it holds one.
    std::optional<std::string> take_body(bool& bad_header);
};

// The body of one message as the wire carries it.
std::string frame(const json& message);

}  // namespace vk::lsp
