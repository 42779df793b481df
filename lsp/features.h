// What the server answers, one function per request: each takes the file
// and position as the request names them and gives the result's JSON.
#pragma once

#include <string>

#include "lang/run.h"
#include "lsp/json_rpc.h"
#include "lsp/reference.h"
#include "lsp/text_document.h"
#include "lsp/workspace.h"

namespace vk {
class Runtime;
}

namespace vk::lsp {

struct Knowledge {
    Workspace& workspace;
    const Reference& reference;
};

json to_json(const Position& p);
json to_json(const Range& r);
Position position_from(const json& j);
// A place in a file: the range of `length` characters at line/col (code points).
json location(const PrgFile& f, int line, int col, int length);

// The checker's errors and warnings of the file, as it stands now.
// `stored` tells of programs kept in the program table.
json diagnostics(Runtime& rt, PrgFile& f, Workspace& ws, const lang::ProgramSource& stored);

json completion(Knowledge k, PrgFile& f, const Position& p);
json hover(Knowledge k, PrgFile& f, const Position& p);
json signature_help(Knowledge k, PrgFile& f, const Position& p);
json definition(Knowledge k, PrgFile& f, const Position& p);
json references(Knowledge k, PrgFile& f, const Position& p, bool with_declaration);
json document_symbols(PrgFile& f);
json workspace_symbols(Workspace& ws, const std::string& query);

}  // namespace vk::lsp
