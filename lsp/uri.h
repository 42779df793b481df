// file:// URIs and host paths, as the protocol names documents.
#pragma once

#include <string>
#include <string_view>

namespace vk::lsp {

// The host path of a file URI, percent escapes decoded; "" for another scheme.
std::string path_of_uri(std::string_view uri);
// The file URI of an absolute host path, with what a URI may not hold escaped.
std::string uri_of_path(std::string_view path);

}  // namespace vk::lsp
