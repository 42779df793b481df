// Where output goes: SET DEVICE, SET PRINTER, SET MARGIN, EJECT, SET
// CONSOLE, SET ALTERNATE; REPORT FORM and LABEL FORM, which are not available.
#include "lang/clauses.h"
#include "lang/commands.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "tables/workarea.h"

namespace vk::lang {

namespace {

// SET DEVICE TO SCREEN | PRINTER
StatementPtr parse_set_device(Parse& p) {
    if (!p.word("TO")) p.error("expected TO");
    bool printer = p.word("PRINTER") || p.word("PRINT");
    if (!printer && !p.word("SCREEN")) p.error("expected SCREEN or PRINTER");
    expect_end(p);
    return simple([printer](Exec& ex) {
        ex.rt().settings().device = printer ? Device::Print : Device::Screen;
        return Flow::Next;
    });
}

// SET PRINTER ON | OFF; SET PRINTER TO [file]
StatementPtr parse_set_printer(Parse& p) {
    OnOff v;
    Expression file;
    bool to = false;
    if (p.word("TO")) {
        to = true;
        if (!p.at_end()) file = p.name_expression();
    } else if (!v.take(p)) {
        p.error("expected ON, OFF or TO");
    }
    expect_end(p);
    return simple([v = std::move(v), file = std::move(file), to](Exec& ex) {
        Runtime& rt = ex.rt();
        if (!to) {
            rt.settings().set(Setting::Print, v.eval(rt));
            return Flow::Next;
        }
        std::string name = file.ok() ? file.eval(rt).text() : std::string();
        std::string path = name.empty() ? std::string() : rt.areas().table_path(name, "PRN");
        if (!rt.printer().set_file(path))
            raise_error(rt, RunError{kOpenError, "open error (" + name + ")", "SET PRINTER", {Value(name)}});
        return Flow::Next;
    });
}

// SET MARGIN TO [n]: no number is a margin of none.
StatementPtr parse_set_margin(Parse& p) {
    return simple([n = to_value(p)](Exec& ex) {
        ex.rt().printer().set_margin(n.ok() ? whole_int(n.eval(ex.rt()).num()) : 0);
        return Flow::Next;
    });
}

// SET ALTERNATE ON | OFF; SET ALTERNATE TO [file [ADDITIVE]]: the file
// (.TXT unless named otherwise) takes a copy of the console output while
// the switch is on; TO alone closes it.
StatementPtr parse_set_alternate(Parse& p) {
    OnOff v;
    Expression file;
    bool to = false, additive = false;
    if (p.word("TO")) {
        to = true;
        if (!p.at_end()) {
            file = p.name_expression();
            additive = p.word("ADDITIVE");
        }
    } else if (!v.take(p)) {
        p.error("expected ON, OFF or TO");
    }
    expect_end(p);
    return simple([v = std::move(v), file = std::move(file), to, additive](Exec& ex) {
        Runtime& rt = ex.rt();
        if (!to) {
            rt.settings().set(Setting::Alternate, v.eval(rt));
            return Flow::Next;
        }
        rt.alternate().close();
        if (!file.ok()) return Flow::Next;
        std::string name = file.eval(rt).text();
        if (!rt.alternate().open(rt.areas().table_path(name, "TXT"), additive))
            raise_error(rt, RunError{kOpenError, "open error (" + name + ")", "SET ALTERNATE", {Value(name)}});
        return Flow::Next;
    });
}

StatementPtr parse_eject(Parse& p) {
    expect_end(p);
    return simple([](Exec& ex) {
        ex.rt().printer().eject();
        return Flow::Next;
    });
}

// REPORT FORM and LABEL FORM read report and label layouts (.FRM, .LBL)
// whose format is not documented well enough to be read faithfully.
StatementMaker not_available(const char* command) {
    return [command](Parse& p) -> StatementPtr {
        p.error(std::string(command) + " is not available");
        return nullptr;
    };
}

}  // namespace

void register_print_statements(CommandTable& t) {
    t.add("SET DEVICE", parse_set_device);
    t.add("SET PRINTER", parse_set_printer);
    t.add("SET PRINT", parse_set_printer);
    t.add("SET CONSOLE", parse_switch<Setting::Console>);
    t.add("SET MARGIN", parse_set_margin);
    t.add("SET ALTERNATE", parse_set_alternate);
    t.add("EJECT", parse_eject);
    t.add("REPORT FORM", not_available("REPORT FORM"));
    t.add("LABEL FORM", not_available("LABEL FORM"));
}

}  // namespace vk::lang
