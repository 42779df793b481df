// What VELKAN knows of the language's commands and functions: the COMAND
// and FUNCT reference tables, read from the data directory when it holds
// them, else the copy compiled into the program. Nothing is ever written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk::lsp {

// One entry, its texts in UTF-8.
struct RefItem {
    std::string name;    // as the table lists it: "USE", "SET COLOR", "SUBSTR()"
    std::string code;    // CMD SET PRC in COMAND, FUN UDF in FUNCT
    std::string syntax;  // a template: "<...>" parts to fill in, ';' a line break
    std::string note;    // lines joined by '\n'
    // The name as a program writes it: "SUBSTR" for "SUBSTR()".
    std::string word() const;
    bool is_skeleton() const { return code == "PRC" || code == "UDF"; }
};

class Reference {
public:
    // The tables of the data directory (COMAND.DBF, FUNCT.DBF with their
    // memo files); a table that is missing or cannot be read is taken from
    // the shipped copy.
    static Reference load(const std::string& data_dir);
    static Reference shipped();

    const std::vector<RefItem>& commands() const { return commands_; }
    const std::vector<RefItem>& functions() const { return functions_; }
    // Where the tables came from, for the log: "the data directory" or "shipped".
    const std::string& origin() const { return origin_; }

    // A built-in function by its name in any case ("substr"); null when none.
    const RefItem* function(std::string_view name) const;
    // The command a statement begins with: the longest entry whose words
    // begin the statement (a word may be cut to four letters); null when none.
    const RefItem* command_of(std::string_view statement) const;

private:
    std::vector<RefItem> commands_, functions_;
    std::string origin_;
};

// The syntax as a snippet: each "<...>" a tab stop (the same text the same
// stop), ';' a new line, the snippet's own characters escaped.
std::string snippet_of(std::string_view syntax);
// The "<...>" parts of a syntax, without their brackets, in order.
std::vector<std::string> placeholders(std::string_view syntax);

}  // namespace vk::lsp
