/*
 * Carries JSON messages over a pair of file descriptors, each message behind a header block that
 * gives its length. Reading alternates between cutting a complete message out of buffer_ and
 * filling buffer_ with more bytes. Bytes beyond one message stay there for the next read, so
 * several messages that arrive together come out one by one. Once input ends or fails, closed_
 * stays set and nothing more is read, though messages already complete in the buffer are still
 * delivered.
 */
#include "lsp/json_rpc.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "formats/textfns.h"

namespace vk::lsp {

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

// The Content-Length of a header block; -1 when it has none that is a number.
long content_length(std::string_view headers) {
    std::size_t pos = 0;
    while (pos < headers.size()) {
        std::size_t end = headers.find("\r\n", pos);
        if (end == std::string_view::npos) end = headers.size();
        std::string_view line = headers.substr(pos, end - pos);
        std::size_t colon = line.find(':');
        // The header's name is compared without regard to case, and the first one that fits
        // decides; other headers are passed over.
        if (colon != std::string_view::npos && upper(std::string(line.substr(0, colon))) == "CONTENT-LENGTH") {
            std::string value(line.substr(colon + 1));
            char* stop = nullptr;
            long n = std::strtol(value.c_str(), &stop, 10);
            while (stop && (*stop == ' ' || *stop == '\t')) ++stop;
            // Only blanks may follow the digits: "12 " gives 12, while "12x" and "-5" give -1.
            return (stop && *stop == '\0' && n >= 0) ? n : -1;
        }
        pos = end + 2;
    }
    return -1;
}

}  // namespace

std::string frame(const json& message) {
    // Bytes that are not valid UTF-8 are replaced, where the default would throw. The length sent
    // is that of the body in bytes, not in characters.
    std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// False means that no bytes were added, and timed_out tells a quiet input from a closed one. A
// negative timeout waits without limit.
bool Channel::fill(int timeout_ms, bool& timed_out) {
    timed_out = false;
    if (closed_) return false;
    pollfd p{in_, POLLIN, 0};
    int r;
    do r = poll(&p, 1, timeout_ms);
    while (r < 0 && errno == EINTR);
    if (r == 0) {
        timed_out = true;
        return false;
    }
    char chunk[65536];
    ssize_t n;
    do n = ::read(in_, chunk, sizeof chunk);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> Channel::take_body(bool& bad_header) {
    bad_header = false;
    std::size_t end = buffer_.find(kHeaderEnd);
    // Nothing is taken and bad_header stays false: the caller has to fill the buffer and try
    // again.
    if (end == std::string::npos) return std::nullopt;
    long length = content_length(std::string_view(buffer_).substr(0, end));
    std::size_t start = end + kHeaderEnd.size();
    if (length < 0) {
        // Without a length the body cannot be found: the headers are dropped.
        buffer_.erase(0, start);
        bad_header = true;
        return std::nullopt;
    }
    // With the body still incomplete the headers stay in the buffer too, and are parsed again on
    // the next try.
    if (buffer_.size() - start < static_cast<std::size_t>(length)) return std::nullopt;
    std::string body = buffer_.substr(start, static_cast<std::size_t>(length));
    buffer_.erase(0, start + static_cast<std::size_t>(length));
    return body;
}

Incoming Channel::read(int timeout_ms) {
    Incoming in;
    // The timeout covers only the wait for a message to begin. Once some of its bytes are there,
    // fill gets -1 and waits for the rest, so a slow message is not reported as a timeout.
    bool started = !buffer_.empty();
    for (;;) {
        bool bad_header = false;
        if (std::optional<std::string> body = take_body(bad_header)) {
            // With exceptions turned off, a body that does not parse comes back as a discarded
            // value, which is replaced by null below.
            in.message = json::parse(*body, nullptr, false);
            if (in.message.is_discarded()) {
                in.kind = Incoming::Kind::Malformed;
                in.error = "the message is not JSON";
                in.message = nullptr;
            } else {
                in.kind = Incoming::Kind::Message;
            }
            return in;
        }
        if (bad_header) {
            in.kind = Incoming::Kind::Malformed;
            in.error = "a message without a Content-Length";
            return in;
        }
        bool timed_out = false;
        if (!fill(started ? -1 : timeout_ms, timed_out)) {
            in.kind = timed_out ? Incoming::Kind::Timeout : Incoming::Kind::Closed;
            return in;
        }
        started = true;
    }
}

bool Channel::send(const json& message) {
    std::string bytes = frame(message);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from done. When it returns
        // false, the front of the message may already be out.
        ssize_t n = ::write(out_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace vk::lsp
