// Files and where tables are looked for: SET DEFAULT, SET PATH, SET EXCLUSIVE, SET
// SAFETY, DIR, ERASE / DELETE FILE, RENAME, COPY FILE, TYPE; and SET HEADING and SET
// TALK, which change what the listings and counts show.
#include "formats/dospath.h"
#include "lang/clauses.h"
#include "lang/commands.h"
#include "core/runtime.h"
#include "tables/ops/file_commands.h"
#include "tables/workarea.h"

namespace vk::lang {

namespace {

// A file the program names, in the SET DEFAULT directory unless it says
// where; no extension is added.
std::string file_path(Runtime& rt, const Expression& name) {
    std::string n = name.eval(rt).text();
    if (dos::has_path(n)) return dos::host_path(n);
    return dos::host_path(n, dos::default_dir(rt.settings().default_dir));
}

// A file the program reads: as file_path, or from a SET PATH directory.
std::string read_path(Runtime& rt, const Expression& name) {
    return rt.areas().found_path(name.eval(rt).text(), nullptr);
}

// SET DEFAULT TO [directory]: nothing goes back to the current one.
StatementPtr parse_set_default(Parse& p) {
    if (!p.word("TO")) p.error("expected TO");
    Expression dir;
    if (!p.at_end()) dir = p.name_expression();
    expect_end(p);
    return simple([dir = std::move(dir)](Exec& ex) {
        ex.rt().settings().default_dir = dir.ok() ? dir.eval(ex.rt()).text() : std::string();
        return Flow::Next;
    });
}

// SET PATH TO [dir;dir...]: the list as written, or a name expression;
// alone, no further directories.
StatementPtr parse_set_path(Parse& p) {
    if (!p.word("TO")) p.error("expected TO");
    Expression dirs;
    std::string_view rest = p.rest();
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (!rest.empty() && std::string_view("(&\"'").find(rest.front()) != std::string_view::npos) {
        dirs = p.name_expression();
    } else if (!rest.empty()) {
        while (rest.back() == ' ') rest.remove_suffix(1);
        dirs = Expression::parse("\"" + std::string(rest) + "\"");
        if (!dirs.ok()) p.error("expected a list of directories");
        p.skip_rest();
    }
    expect_end(p);
    return simple([dirs = std::move(dirs)](Exec& ex) {
        ex.rt().settings().path = dirs.ok() ? dirs.eval(ex.rt()).text() : std::string();
        return Flow::Next;
    });
}

// A switch kept in Settings outside the S_STAT ones.
template <bool Settings::*Flag>
StatementPtr parse_flag(Parse& p) {
    OnOff v;
    if (!v.take(p)) p.error("expected ON or OFF");
    expect_end(p);
    return simple([v = std::move(v)](Exec& ex) {
        ex.rt().settings().*Flag = v.eval(ex.rt());
        return Flow::Next;
    });
}

// SET SAFETY ON | OFF: accepted for the programs that say it; a file is
// overwritten without asking either way, as with SAFETY OFF.
StatementPtr parse_set_safety(Parse& p) {
    OnOff v;
    if (!v.take(p)) p.error("expected ON or OFF");
    expect_end(p);
    return simple([](Exec&) { return Flow::Next; });
}

// DIR [skeleton]
StatementPtr parse_dir(Parse& p) {
    Expression skeleton;
    if (!p.at_end()) skeleton = p.name_expression();
    expect_end(p);
    return simple([skeleton = std::move(skeleton)](Exec& ex) {
        Runtime& rt = ex.rt();
        std::string dir = dos::default_dir(rt.settings().default_dir), pattern;
        if (skeleton.ok()) {
            std::string s = skeleton.eval(rt).text();
            std::size_t cut = s.find_last_of("\\/:");
            if (cut != std::string::npos) {
                dir = dos::host_path(s.substr(0, cut + 1));
                s = s.substr(cut + 1);
            }
            pattern = s;
        }
        ListingSink out(rt, ListingTarget{});
        out.run([&](const LineSink& sink) { list_directory(dir, pattern, sink); });
        return Flow::Next;
    });
}

// ERASE file; DELETE FILE file
StatementPtr parse_erase(Parse& p) {
    Expression file = p.name_expression();
    expect_end(p);
    return simple([file = std::move(file)](Exec& ex) {
        erase_file(ex.rt(), file_path(ex.rt(), file));
        return Flow::Next;
    });
}

// RENAME old TO new; COPY FILE from TO to, whose source may lie on the path.
using Resolve = std::string (*)(Runtime&, const Expression&);
template <bool (*Act)(Runtime&, const std::string&, const std::string&), Resolve From>
StatementPtr parse_from_to(Parse& p) {
    Expression from = p.name_expression();
    if (!p.word("TO")) p.error("expected TO");
    Expression to = p.name_expression();
    expect_end(p);
    return simple([from = std::move(from), to = std::move(to)](Exec& ex) {
        Act(ex.rt(), From(ex.rt(), from), file_path(ex.rt(), to));
        return Flow::Next;
    });
}

// TYPE file [TO PRINTER | TO FILE f]
StatementPtr parse_type(Parse& p) {
    Expression file = p.name_expression();
    ListingTarget to;
    if (p.word("TO")) to.take(p);
    expect_end(p);
    return simple([file = std::move(file), to = std::move(to)](Exec& ex) {
        Runtime& rt = ex.rt();
        std::string path = read_path(rt, file);
        ListingSink out(rt, to);
        out.run([&](const LineSink& sink) { type_file(rt, path, sink); });
        return Flow::Next;
    });
}

}  // namespace

void register_file_statements(CommandTable& t) {
    t.add("SET DEFAULT", parse_set_default);
    t.add("SET EXCLUSIVE", parse_switch<Setting::Exclusive>);
    t.add("SET SAFETY", parse_set_safety);
    t.add("SET HEADING", parse_flag<&Settings::heading>);
    t.add("SET TALK", parse_flag<&Settings::talk>);
    t.add("DIR", parse_dir);
    t.add("ERASE", parse_erase);
    t.add("DELETE FILE", parse_erase);
    t.add("SET PATH", parse_set_path);
    t.add("RENAME", parse_from_to<rename_file, file_path>);
    t.add("COPY FILE", parse_from_to<copy_file, read_path>);
    t.add("TYPE", parse_type);
}

}  // namespace vk::lang
