// One .PRG file as the server knows it: its text (the editor's while it is
// open, the disk's otherwise) and what parsing it tells: procedures, calls,
// #define names, the files SET PROCEDURE names.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lang/program.h"
#include "lsp/parser_text.h"
#include "lsp/text_document.h"
#include "lsp/variables.h"

namespace vk::lsp {

// Places are lines from 0 and columns in characters from 0.
struct ProcInfo {
    std::string name;  // upper case
    bool function = false;
    bool implicit = false;  // the statements before the first PROCEDURE
    int line = 0, col = 0, length = 0;  // of the name in the header
    int last_line = 0;                  // the routine's last line
    std::string header;                 // the header line as written
    std::string comment;                // the comment lines just above it
    std::vector<std::string> params;    // FUNCTION f(a, b) or its PARAMETERS statement
    bool function_params = false;       // the header has the list
};

struct CallInfo {
    std::string name;  // upper case
    int line = 0, col = 0, length = 0;
};

struct DefineInfo {
    std::string name;   // as written (#define names keep their case)
    std::string value;  // the text it stands for
    int line = 0, col = 0;
};

struct FileFacts {
    std::shared_ptr<lang::Program> program;
    std::vector<ProcInfo> procs;
    std::vector<CallInfo> calls;
    std::vector<DefineInfo> defines;
    std::vector<VarDecl> variables;
    std::vector<std::string> procedure_files;  // host paths named by SET PROCEDURE TO
    std::vector<Unmappable> unmappable;
};

class PrgFile {
public:
    PrgFile(std::string path, std::string text);

    const std::string& path() const { return path_; }
    const std::string& uri() const { return uri_; }
    const TextDocument& doc() const { return doc_; }
    // The text to change; what was known of it is dropped.
    TextDocument& edit();

    // The text as the parser reads it (CP437, a byte a character).
    const ParserText& parser_text() const;
    // Parsed when first asked after a change.
    const FileFacts& facts() const;
    // The facts of the text as it was when last parsed, for what may lag a
    // keystroke behind (the names completion offers); parsed when never.
    const FileFacts& recent_facts() const;

    bool open = false;  // the editor holds it
    int version = 0;
    long long disk_stamp = 0;  // modification time of the disk copy read

private:
    std::string path_, uri_;
    TextDocument doc_;
    mutable std::optional<ParserText> parser_;
    mutable std::optional<FileFacts> facts_;
    mutable std::optional<FileFacts> stale_;
};

// Whether a line is a comment as a whole (*, &&, //, /*, NOTE).
bool is_comment_line(std::string_view line);

}  // namespace vk::lsp
