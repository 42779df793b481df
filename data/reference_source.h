// The source format of the reference tables: "=== NAME" opens an entry,
// then "code: ", "syntax: " (once each) and any number of "note:" lines;
// '#' lines and blank lines are ignored.
#pragma once

#include <string>
#include <vector>

namespace velkan {

struct RefEntry {
    std::string name;
    std::string code;
    std::string syntax;
    std::vector<std::string> notes;
    int line = 0;
    bool has_code = false;
    bool has_syntax = false;
};

struct RefFile {
    std::vector<RefEntry> entries;
    std::vector<std::string> errors;  // "line N: what is wrong"
};

RefFile parse_ref(const std::string& text);

}  // namespace velkan
