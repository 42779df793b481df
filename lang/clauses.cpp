#include "lang/clauses.h"

#include <algorithm>

#include "formats/textfile.h"
#include "core/errors.h"
#include "core/keyboard.h"
#include "core/output.h"
#include "core/runtime.h"
#include "tables/workarea.h"

namespace vk::lang {

bool ScopeClauses::take(Parse& p) {
    if (p.word("ALL")) {
        kind = Scope::Kind::All;
    } else if (p.word("REST")) {
        kind = Scope::Kind::Rest;
    } else if (p.word("NEXT")) {
        kind = Scope::Kind::Next;
        count = p.expression();
    } else if (p.word("RECORD")) {
        kind = Scope::Kind::Record;
        count = p.expression();
    } else if (p.word("FOR")) {
        for_cond = p.expression();
    } else if (p.word("WHILE")) {
        while_cond = p.expression();
    } else {
        return false;
    }
    return true;
}

Scope ScopeClauses::scope(Runtime& rt) const {
    Scope s;
    s.kind = kind;
    if (count.ok()) {
        double n = count.eval(rt).num();
        s.n = n > 0 ? static_cast<uint32_t>(n) : 0;
    }
    s.for_cond = condition_of(rt, for_cond);
    s.while_cond = condition_of(rt, while_cond);
    return s;
}

Expression to_value(Parse& p) {
    if (!p.word("TO")) p.error("expected TO");
    Expression v;
    if (!p.at_end()) v = p.expression();
    expect_end(p);
    return v;
}

std::vector<std::string> field_names(Parse& p, bool arrows) {
    std::vector<std::string> names;
    do {
        std::string n = arrows ? p.field_name() : p.name();
        if (n.empty()) break;
        names.push_back(n);
    } while (p.symbol(","));
    return names;
}

bool OnOff::take(Parse& p) {
    if (p.word("ON")) fixed = 1;
    else if (p.word("OFF")) fixed = 0;
    else if (p.symbol("(")) {
        value = p.expression();
        if (!p.symbol(")")) p.error("expected ')'");
    } else return false;
    return true;
}

bool ListingTarget::take(Parse& p) {
    if (p.word("PRINTER")) {
        printer = true;
        return true;
    }
    if (p.word("FILE")) {
        file = p.name_expression();
        return true;
    }
    p.error("expected PRINTER or FILE after TO");
    return false;
}

ListingSink::ListingSink(Runtime& rt, const ListingTarget& to, bool pause)
    : rt_(rt), printer_(to.printer), pause_(pause) {
    if (to.file.ok()) {
        path_ = rt.areas().table_path(to.file.eval(rt).text(), "TXT");
        file_.emplace(path_);
    }
}

namespace {

struct ListingStopped {};  // Esc at the pause

}  // namespace

void ListingSink::run(const std::function<void(const LineSink&)>& produce) {
    try {
        produce(sink());
    } catch (const ListingStopped&) {
    }
    if (!file_) return;
    if (!file_->commit())
        raise_error(rt_, RunError{kMiscError, "write error: " + path_, "LIST", {Value(path_)}});
}

// A line on the screen; first a pause when it would push a line not yet
// seen out of view. A screenful is one row short of the page above the
// prompt, so that a window of 24 rows, which leaves out row 0 while the
// prompt stands on row 24, shows it whole. The prompt goes to the screen
// alone, not to the printer or the alternate file.
void ListingSink::page(std::string_view line) {
    const int rows = std::max(1, static_cast<int>((line.size() + kCols - 1) / kCols));
    if (rows_ > 0 && rows_ + rows > kRows - 2) {
        console_write(rt_.screen(), "\nPress any key to continue...", rt_.colour().standard());
        int k = rt_.keyboard().inkey_wait();
        if (k == key::Esc && rt_.settings().on(Setting::Escape)) throw ListingStopped{};
        rows_ = 0;
    }
    rows_ += rows;
    qout(rt_, line);
}

LineSink ListingSink::sink() {
    if (file_) return [this](std::string_view line) {
        file_->append(line);
        file_->append("\r\n");
    };
    if (printer_) return [this](std::string_view line) { rt_.printer().write_text(std::string(line) + "\r\n"); };
    // Only a screen someone reads pauses: not standard output, not with the console off.
    if (pause_ && !rt_.console().active() && rt_.settings().on(Setting::Console))
        return [this](std::string_view line) { page(line); };
    return [this](std::string_view line) { qout(rt_, line); };
}

}  // namespace vk::lang
