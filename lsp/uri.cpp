/*
 * Turns file URIs into host paths and back; path_of_uri decodes the escapes uri_of_path writes, so
 * an absolute path comes back unchanged.
 */
#include "lsp/uri.h"

#include <cctype>

namespace vk::lsp {

namespace {

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

std::string path_of_uri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme) return "";
    std::string_view rest = uri.substr(scheme.size());
    std::size_t slash = rest.find('/');  // past an authority such as "localhost"
    if (slash == std::string_view::npos) return "";
    rest = rest.substr(slash);
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A % without two hex digits after it is kept as it stands. An escaped %23 is decoded here
        // and stays in the path, while a bare # ends it below.
        if (rest[i] == '%' && i + 2 < rest.size() + 0 && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
            out += static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
            i += 2;
        } else if (rest[i] == '?' || rest[i] == '#') {
            break;
        } else {
            out += rest[i];
        }
    }
    return out;
}

std::string uri_of_path(std::string_view path) {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "file://";
    for (char c : path) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // Escapes go byte by byte: a space gives %20, and a two-byte UTF-8 character gives two
            // escapes.
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

}  // namespace vk::lsp
