// Clauses the table commands share: the scope (ALL, NEXT n, RECORD n,
// REST, FOR, WHILE), lists of field names, and where a listing goes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/textfile.h"
#include "lang/commands.h"
#include "lang/parse.h"
#include "tables/ops/listing.h"
#include "tables/ops/record_exprs.h"
#include "tables/ops/scope.h"

namespace vk::lang {

struct ScopeClauses {
    Scope::Kind kind = Scope::Kind::Default;
    Expression count;  // of NEXT n and RECORD n
    Expression for_cond, while_cond;

    // Takes one scope clause at the cursor; false when none stands there.
    bool take(Parse& p);
    bool any() const { return kind != Scope::Kind::Default || for_cond.ok() || while_cond.ok(); }
    // The scope as the run time walks it; the conditions refer to these
    // clauses, so the scope lives no longer than the statement.
    Scope scope(Runtime& rt) const;
};

// SET ... TO [value] after the setting's name: the value, or none for the
// setting's own default.
Expression to_value(Parse& p);

// name, name, ... (after FIELDS or ON); `arrows` lets alias->name through.
std::vector<std::string> field_names(Parse& p, bool arrows = false);

// ON | OFF | (expression), after a switch's name.
struct OnOff {
    int fixed = -1;
    Expression value;
    bool take(Parse& p);  // false when none of the three stands there
    bool eval(Runtime& rt) const { return fixed >= 0 ? fixed == 1 : value.eval(rt).logical(); }
};

// SET <switch> ON | OFF | (expression): one of the run time's switches.
template <Setting S>
StatementPtr parse_switch(Parse& p) {
    OnOff v;
    if (!v.take(p)) p.error("expected ON or OFF");
    expect_end(p);
    return simple([v = std::move(v)](Exec& ex) {
        ex.rt().settings().set(S, v.eval(ex.rt()));
        return Flow::Next;
    });
}

// TO PRINTER or TO FILE name, after the TO.
struct ListingTarget {
    bool printer = false;
    Expression file;
    bool take(Parse& p);  // at the word after TO
};

// Where a listing's lines go: the console (and the printer while SET
// PRINTER is ON), the printer alone for TO PRINTER, a file for TO FILE.
// With `pause` (DISPLAY) a listing on the screen stops every screenful for
// a key; Esc there ends it while SET ESCAPE is ON.
class ListingSink {
public:
    ListingSink(Runtime& rt, const ListingTarget& to, bool pause = false);
    ListingSink(const ListingSink&) = delete;
    ListingSink& operator=(const ListingSink&) = delete;
    // Hands the sink to `produce`, then writes the file of TO FILE.
    void run(const std::function<void(const LineSink&)>& produce);

private:
    LineSink sink();
    void page(std::string_view line);
    Runtime& rt_;
    bool printer_;
    bool pause_;
    int rows_ = 0;  // screen rows written since the last pause
    std::string path_;
    std::optional<AtomicFileWriter> file_;  // TO FILE
};

}  // namespace vk::lang
