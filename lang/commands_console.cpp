// The console: ?, ??, TEXT, ACCEPT, INPUT, WAIT; and RUN, EXTERNAL, CALL
// and SET PROCEDURE TO.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "lang/clauses.h"
#include "lang/commands.h"
#include "lang/console_io.h"
#include "core/errors.h"
#include "core/output.h"
#include "core/xbase.h"
#include "tables/workarea.h"

namespace vk::lang {

namespace {

// SET PRINTER ON for as long as it lives, when asked; the setting as it was after.
class PrintingWhile {
public:
    PrintingWhile(Runtime& rt, bool print) : rt_(rt), was_(rt.settings().on(Setting::Print)) {
        if (print) rt_.settings().set(Setting::Print, true);
    }
    ~PrintingWhile() { rt_.settings().set(Setting::Print, was_); }
    PrintingWhile(const PrintingWhile&) = delete;
    PrintingWhile& operator=(const PrintingWhile&) = delete;

private:
    Runtime& rt_;
    bool was_;
};

// The variable of ACCEPT, INPUT and WAIT is made a private when it does not exist.
void store_input(Runtime& rt, const Expression& target, Value v) {
    std::string name = target.variable_name();
    if (name.empty() || rt.vars().exists(name))
        target.assign(rt, std::move(v));
    else
        rt.vars().declare_private(name, std::move(v));
}

std::string joined(Runtime& rt, const std::vector<Expression>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ' ';
        out += console_text(list[i].eval(rt));
    }
    return out;
}

// ? and ??: the values on a line, apart by a blank; ? starts a new line first.
template <bool NewLine>
struct Print : Statement {
    std::vector<Expression> list;
    Flow run(Exec& ex) const override {
        Runtime& rt = ex.rt();
        std::string text = joined(rt, list);
        if (NewLine)
            qout(rt, text);
        else
            qqout(rt, text);
        return Flow::Next;
    }
};

template <bool NewLine>
StatementPtr parse_print(Parse& p) {
    auto s = std::make_unique<Print<NewLine>>();
    if (!p.at_end()) s->list = p.expression_list();
    expect_end(p);
    return s;
}

// TEXT [TO PRINTER | TO FILE name] ... ENDTEXT: the lines between, each on a
// line of its own as written, on the console as ? writes them; TO PRINTER
// prints them too, as with SET PRINTER ON; TO FILE writes them to the file
// (.TXT unless named otherwise), each with CR LF, as LIST TO FILE does.
StatementPtr parse_text(Parse& p) {
    ListingTarget to;
    if (p.word("TO")) to.take(p);
    expect_end(p);
    std::vector<std::string> lines = p.raw_lines();
    std::string end;
    p.body_until({"ENDTEXT"}, end, "TEXT");
    return simple([lines = std::move(lines), to = std::move(to)](Exec& ex) {
        Runtime& rt = ex.rt();
        std::string path;
        std::optional<AtomicFileWriter> file;
        if (to.file.ok()) {
            path = rt.areas().table_path(to.file.eval(rt).text(), "TXT");
            file.emplace(path);
        }
        {
            PrintingWhile printing(rt, to.printer);
            for (const std::string& l : lines) {
                qout(rt, l);
                if (!file) continue;
                file->append(l);
                file->append("\r\n");
            }
        }
        if (file && !file->commit())
            raise_error(rt, RunError{kMiscError, "write error: " + path, "TEXT", {Value(path)}});
        return Flow::Next;
    });
}

// ACCEPT [prompt] TO var: a line of text. INPUT [prompt] TO var: a line
// evaluated as an expression (an empty line leaves the variable as it was).
template <bool Evaluate>
StatementPtr parse_read_line(Parse& p) {
    Expression prompt;
    if (!p.word("TO")) {
        prompt = p.expression();
        if (!p.word("TO")) {
            p.error("expected TO");
            return nullptr;
        }
    }
    Expression target = p.target();
    expect_end(p);
    return simple([prompt = std::move(prompt), target = std::move(target)](Exec& ex) {
        Runtime& rt = ex.rt();
        qout(rt, prompt.ok() ? console_text(prompt.eval(rt)) : "");
        std::string line = read_line(rt);
        if (!Evaluate) {
            store_input(rt, target, Value(line));
        } else if (line.find_first_not_of(' ') != std::string::npos) {
            store_input(rt, target, evaluate_text(rt, line));
        }
        return Flow::Next;
    });
}

StatementPtr parse_wait(Parse& p) {
    Expression prompt, target;
    if (!p.at_end()) {
        if (!p.word("TO")) {
            prompt = p.expression();
            if (p.word("TO")) target = p.target();
        } else {
            target = p.target();
        }
    }
    expect_end(p);
    return simple([prompt = std::move(prompt), target = std::move(target)](Exec& ex) {
        Runtime& rt = ex.rt();
        qout(rt, prompt.ok() ? console_text(prompt.eval(rt)) : "Press any key to continue...");
        int k = rt.keyboard().inkey_wait();
        std::string typed = k >= 32 && k < 256 ? std::string(1, static_cast<char>(k)) : "";
        if (target.ok()) store_input(rt, target, Value(typed));
        return Flow::Next;
    });
}

// RUN command / ! command: the program's own shell command, after its
// macros are replaced; the program goes on when it ends.
StatementPtr parse_run(Parse& p) {
    std::string command(p.rest());
    p.set_cursor(p.line().text.size());
    if (command.empty()) p.error("RUN needs a command");
    const NameScope* scope = p.scope();
    return simple([command, scope](Exec& ex) {
        Runtime& rt = ex.rt();
        std::string text = expand_macros(rt, command, scope);
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", text.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
        return Flow::Next;
    });
}

StatementPtr parse_external(Parse& p) {
    do {
        std::string n = p.name();
        if (n.empty()) break;
        p.note_external(n);
    } while (p.symbol(","));
    expect_end(p);
    return simple([](Exec&) { return Flow::Next; });
}

StatementPtr parse_set_procedure(Parse& p) {
    if (!p.word("TO")) {
        p.error("expected TO");
        return nullptr;
    }
    Expression file;
    std::size_t from = p.cursor();
    if (!p.at_end()) file = p.name_expression();
    std::string written(p.line().text.substr(from, p.cursor() - from));
    while (!written.empty() && written.front() == ' ') written.erase(0, 1);
    if (!written.empty() && written[0] != '(' && written[0] != '&') p.note_procedure_file(written);
    expect_end(p);
    return simple([file = std::move(file)](Exec& ex) {
        if (file.ok()) ex.in.set_procedure_file(file.eval(ex.rt()).text());
        return Flow::Next;
    });
}

}  // namespace

void register_console_statements(CommandTable& t) {
    t.add("?", parse_print<true>);
    t.add("??", parse_print<false>);
    t.add("TEXT", parse_text);
    t.add("ACCEPT", parse_read_line<false>);
    t.add("INPUT", parse_read_line<true>);
    t.add("WAIT", parse_wait);
    t.add("RUN", parse_run);
    t.add("!", parse_run);
    t.add("EXTERNAL", parse_external);
    t.add("SET PROCEDURE", parse_set_procedure);
}

}  // namespace vk::lang
