// Tables: USE, SELECT, CLOSE, GO, SKIP, APPEND, COPY, CREATE, REPLACE,
// DELETE, RECALL, PACK, ZAP, INDEX, REINDEX, SEEK, FIND, LOCATE, CONTINUE,
// COUNT, SUM, AVERAGE, LIST, DISPLAY, SORT, TOTAL, UPDATE, JOIN, the SET
// commands of tables, and the locks. Each parses its clauses and calls the
// run time's operation.
#include "formats/textfns.h"
#include "lang/clauses.h"
#include "lang/commands.h"
#include "lang/console_io.h"
#include "core/errors.h"
#include "core/output.h"
#include "tables/ops/aggregate.h"
#include "tables/ops/derive.h"
#include "tables/ops/locate.h"
#include "tables/ops/maintenance.h"
#include "tables/ops/status.h"
#include "tables/ops/structure.h"
#include "tables/ops/transfer.h"
#include "tables/workarea.h"

namespace vk::lang {

namespace {

WorkAreas& areas(Exec& ex) { return ex.rt().areas(); }
// A clause that was not written gives an empty text, so the operations called below see a missing
// file or alias as "".
std::string text_of(Exec& ex, const Expression& e) { return e.ok() ? e.eval(ex.rt()).text() : std::string(); }

// A statement of no clauses that calls one operation.
template <class F>
StatementMaker plain(F op) {
    // The operation is copied into the parser and again into the statement, so neither depends on
    // the lifetime of the object passed in.
    return [op](Parse& p) -> StatementPtr {
        expect_end(p);
        return simple([op](Exec& ex) {
            op(ex.rt());
            return Flow::Next;
        });
    };
}

// USE [file] [ALIAS a] [INDEX list] [EXCLUSIVE|SHARED] [NEW]
StatementPtr parse_use(Parse& p) {
    Expression file, alias;
    std::vector<Expression> indexes;
    bool fresh = false;
    std::optional<bool> shared;  // as SET EXCLUSIVE says when neither is given
    if (!p.at_end() && !p.word("NEW")) file = p.name_expression();
    else if (!p.at_end()) fresh = true;
    // The clauses may come in any order, and of EXCLUSIVE and SHARED the last one counts. Testing
    // failed() on each turn ends the loop after an error inside a clause.
    while (!p.failed() && !p.at_end()) {
        if (p.word("ALIAS")) alias = p.name_expression();
        else if (p.word("INDEX")) {
            // The do loop demands at least one name after INDEX and goes on as long as commas
            // follow.
            do indexes.push_back(p.name_expression());
            while (!p.failed() && p.symbol(","));
        } else if (p.word("NEW")) fresh = true;
        else if (p.word("EXCLUSIVE")) shared = false;
        else if (p.word("SHARED")) shared = true;
        else if (p.word("READONLY")) {
            // Read-only opens are opens like any other: the file's own
            // permissions keep it from being written.
        } else break;
    }
    expect_end(p);
    return simple([file = std::move(file), alias = std::move(alias), indexes = std::move(indexes), fresh, shared](Exec& ex) {
        WorkAreas& w = areas(ex);
        // The area has to be chosen before use(), which opens the table in the selected one; the
        // other way round, NEW would replace the table already open there.
        if (fresh) w.select(0);
        // If the table does not open, the statement ends here and the index names are not even
        // evaluated, so no index is attached to an area without its table.
        if (!w.use(text_of(ex, file), text_of(ex, alias), shared)) return Flow::Next;
        if (!indexes.empty()) {
            std::vector<std::string> names;
            for (const Expression& e : indexes) names.push_back(text_of(ex, e));
            w.set_index(names);
        }
        return Flow::Next;
    });
}

// UNLOCK [ALL]: the current area's record and table locks, or every area's.
StatementPtr parse_unlock(Parse& p) {
    const bool all = p.word("ALL");
    expect_end(p);
    return simple([all](Exec& ex) {
        if (all)
            areas(ex).unlock_all_areas();
        else
            areas(ex).unlock();
        return Flow::Next;
    });
}

// SELECT n | letter | alias | (expression)
StatementPtr parse_select(Parse& p) {
    Expression which = p.name_expression();
    expect_end(p);
    return simple([which = std::move(which)](Exec& ex) {
        WorkAreas& w = areas(ex);
        Value v = which.eval(ex.rt());
        // A numeric value, for instance from SELECT (n), is an area number with its fraction cut
        // off: 2.7 selects area 2.
        if (v.is_number()) {
            w.select(static_cast<int>(v.num()));
            return Flow::Next;
        }
        std::string name = alltrim(v.text());
        // The text is tried in a fixed order. A leading digit makes it a number, read by atoi, so
        // "12" is area 12. A single letter is an area when no open alias has that name: B gives
        // 'B' - 'A' + 1 = 2, but a table with the alias B is preferred. Whatever remains must be
        // an alias, or the error is raised.
        if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
            w.select(std::atoi(name.c_str()));
        else if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])) && !w.find(memvar_key(name)))
            w.select(std::toupper(static_cast<unsigned char>(name[0])) - 'A' + 1);  // A..J, as areas 1..10
        else if (!w.select(name))
            raise_error(ex.rt(), RunError{kDbError, "alias not found", "SELECT", {Value(name)}});
        return Flow::Next;
    });
}

// CLOSE [ALL | DATABASES | INDEXES | ALTERNATE]; ALL closes the
// alternate file too.
StatementPtr parse_close(Parse& p) {
    // A bare CLOSE stays at Current and closes the table of the selected area.
    enum { Current, All, Databases, Indexes, Alternate } what = Current;
    if (p.word("ALL")) what = All;
    else if (p.word("DATABASES")) what = Databases;
    else if (p.word("INDEXES")) what = Indexes;
    else if (p.word("ALTERNATE")) what = Alternate;
    expect_end(p);
    return simple([what](Exec& ex) {
        // The alternate file is dealt with first, so CLOSE ALTERNATE can return before any work
        // area is touched.
        if (what == All || what == Alternate) ex.rt().alternate().close();
        if (what == Alternate) return Flow::Next;
        WorkAreas& w = areas(ex);
        if (what == All || what == Databases) {
            // The selected area is remembered across close_all() and selected again, so the
            // program stays in the area it was in.
            const int area = w.selected();
            w.close_all();
            w.select(area);
        } else if (what == Indexes) {
            // Without an open table there are no indexes to close, and set_index() is not called.
            if (w.current()) w.set_index({});
        } else {
            // This is the same call a USE without a file name makes.
            w.use("");
        }
        return Flow::Next;
    });
}

// GO | GOTO TOP | BOTTOM | n
StatementPtr parse_go(Parse& p) {
    // Number is the default because it has no keyword: whatever is neither TOP nor BOTTOM is
    // parsed as the record number.
    enum { Top, Bottom, Number } where = Number;
    Expression n;
    if (p.word("TOP")) where = Top;
    else if (p.word("BOTTOM")) where = Bottom;
    else n = p.expression();
    expect_end(p);
    return simple([where, n = std::move(n)](Exec& ex) {
        WorkAreas& w = areas(ex);
        if (where == Top) w.go_top();
        else if (where == Bottom) w.go_bottom();
        else w.go_to(n.eval(ex.rt()).num());
        return Flow::Next;
    });
}

StatementPtr parse_skip(Parse& p) {
    Expression n;
    if (!p.at_end()) n = p.expression();
    expect_end(p);
    return simple([n = std::move(n)](Exec& ex) {
        // SKIP alone moves by 1. A given count is passed on as it was evaluated, sign included, so
        // SKIP -1 goes back one record.
        areas(ex).skip(n.ok() ? n.eval(ex.rt()).num() : 1);
        return Flow::Next;
    });
}

// SDF | DELIMITED [WITH c | WITH BLANK]; false when neither stands there.
bool take_format(Parse& p, TextFormat& fmt) {
    // The format is written just when a keyword matched. On false the caller's own default stays
    // and the cursor has not moved, so other clauses can still be tried.
    if (p.word("SDF")) {
        fmt = TextFormat::sdf();
        return true;
    }
    if (!p.word("DELIMITED")) return false;
    fmt = TextFormat::delimited();
    if (p.word("WITH")) {
        // BLANK has to be tested before the single character below, or its B would be taken as the
        // delimiter.
        if (p.word("BLANK")) fmt = TextFormat::delimited_blank();
        else {
            std::string_view rest = p.rest();  // from the delimiter on: blanks skipped
            // The rest runs to the end of the line, so its position is the difference of the
            // lengths: with 40 characters in the line and 5 left, it starts at 35.
            const std::size_t at = p.line().text.size() - rest.size();
            if (rest.empty()) p.error("expected a delimiter after WITH");
            else {
                char c = rest[0];
                // A character between two equal quotes is the quoted form: for "|" the delimiter
                // is the middle character and three characters are skipped. Otherwise one
                // character is taken as it stands, so a lone quote is itself the delimiter.
                // Anything after it is left for the caller's clause loop.
                if ((c == '"' || c == '\'') && rest.size() > 2 && rest[2] == c) {
                    fmt.delimiter = rest[1];  // WITH "|"
                    p.set_cursor(at + 3);
                } else {
                    fmt.delimiter = c;
                    p.set_cursor(at + 1);
                }
            }
        }
    }
    return true;
}

// APPEND BLANK | APPEND FROM file [FIELDS list] [FOR c] [SDF | DELIMITED [WITH c]]
StatementPtr parse_append(Parse& p) {
    // BLANK is complete in itself and takes no further clauses.
    if (p.word("BLANK")) {
        expect_end(p);
        return simple([](Exec& ex) {
            areas(ex).append_blank();
            return Flow::Next;
        });
    }
    if (!p.word("FROM")) {
        // The error is recorded in the parser and the null statement ends this parse, so the code
        // below can count on FROM having been read.
        p.error("APPEND without BLANK or FROM (the interactive APPEND) is not available");
        return nullptr;
    }
    Expression file = p.name_expression(), for_cond;
    std::vector<std::string> fields;
    TextFormat fmt;
    while (!p.failed() && !p.at_end()) {
        if (p.word("FIELDS")) fields = field_names(p);
        else if (p.word("FOR")) for_cond = p.expression();
        else if (!take_format(p, fmt)) break;
    }
    expect_end(p);
    return simple([file = std::move(file), for_cond = std::move(for_cond), fields, fmt](Exec& ex) {
        // The file name and the FOR condition are resolved at run time, while the field names were
        // fixed when the line was parsed. Without FIELDS the list is passed empty.
        append_from(ex.rt(), text_of(ex, file), fields, condition_of(ex.rt(), for_cond), fmt);
        return Flow::Next;
    });
}

// COPY TO file [FIELDS list] [scope] [SDF | DELIMITED ...]
// COPY STRUCTURE [EXTENDED] TO file [FIELDS list]
StatementPtr parse_copy(Parse& p) {
    const bool structure = p.word("STRUCTURE");
    // EXTENDED is looked for after STRUCTURE alone, so COPY EXTENDED fails for want of TO.
    const bool extended = structure && p.word("EXTENDED");
    if (!p.word("TO")) {
        p.error("expected TO");
        return nullptr;
    }
    Expression file = p.name_expression();
    std::vector<std::string> fields;
    ScopeClauses scope;
    TextFormat fmt;
    while (!p.failed() && !p.at_end()) {
        // A structure copy moves no records, so scope and text format are not tried for it. Such a
        // clause stops the loop and expect_end reports it.
        if (p.word("FIELDS")) fields = field_names(p);
        else if (structure || !(scope.take(p) || take_format(p, fmt))) break;
    }
    expect_end(p);
    return simple([=, file = std::move(file), scope = std::move(scope)](Exec& ex) {
        std::string name = text_of(ex, file);
        if (extended) copy_structure_extended(ex.rt(), name);
        else if (structure) copy_structure(ex.rt(), name, fields);
        else copy_to(ex.rt(), name, fields, scope.scope(ex.rt()), fmt);
        return Flow::Next;
    });
}

// CREATE file [FROM structure]
StatementPtr parse_create(Parse& p) {
    Expression file = p.name_expression(), from;
    if (p.word("FROM")) from = p.name_expression();
    expect_end(p);
    return simple([file = std::move(file), from = std::move(from)](Exec& ex) {
        // FROM decides between building the table from a structure file and creating a structure
        // table.
        if (from.ok()) create_from(ex.rt(), text_of(ex, file), text_of(ex, from));
        else create_structure_table(ex.rt(), text_of(ex, file));
        return Flow::Next;
    });
}

// REPLACE [scope] field WITH value [, field WITH value ...] [scope]
StatementPtr parse_replace(Parse& p) {
    ScopeClauses scope;
    // The field is parsed as a target, something that can be assigned to, and not as a value.
    std::vector<std::pair<Expression, Expression>> pairs;  // the field as a target, its value
    while (!p.failed() && !p.at_end()) {
        // The scope may stand before the first field or after the last value. It is tried first,
        // so a scope word is not mistaken for a field name.
        if (scope.take(p)) continue;
        p.clause_name("REPLACE");
        Expression target = p.target();
        if (!p.word("WITH")) {
            p.error("expected WITH");
            break;
        }
        pairs.emplace_back(std::move(target), p.expression());
        // Without a comma the list of fields is over. Scope clauses that follow are read by the
        // inner loop, which does its work in its condition, and anything left after them is an
        // error.
        if (!p.symbol(",")) {
            while (!p.failed() && scope.take(p)) {
            }
            break;
        }
    }
    expect_end(p);
    // The missing pair is reported if nothing failed earlier, which keeps the first error from
    // being covered by a second.
    if (pairs.empty() && !p.failed()) p.error("expected field WITH value");
    return simple([scope = std::move(scope), pairs = std::move(pairs)](Exec& ex) {
        Runtime& rt = ex.rt();
        // With no scope given the walk covers the current record alone.
        walk_scope_changing(rt, scope.scope(rt), Scope::Kind::Current, [&] {
            // The changes of one record are gathered and committed together, once, after the last
            // assignment. The commit's result is what the walk receives for that record.
            RecordChanges one_write(rt.areas());
            // The pairs are handled from left to right, and each value is evaluated just before
            // its own assignment, after the earlier ones have been made. Their order in the
            // statement therefore matters.
            for (const auto& [field, value] : pairs) field.assign(rt, value.eval(rt));
            return one_write.commit();
        }, "REPLACE");
        return Flow::Next;
    });
}

// DELETE [scope] / RECALL [scope]
template <bool Deleting>
StatementPtr parse_delete(Parse& p) {
    ScopeClauses scope;
    // The loop has no body because take() reads one clause per turn. It ends at the first thing
    // that is no scope clause, and expect_end reports it.
    while (!p.failed() && !p.at_end() && scope.take(p)) {
    }
    expect_end(p);
    return simple([scope = std::move(scope)](Exec& ex) {
        Runtime& rt = ex.rt();
        // DELETE and RECALL differ in the flag given to delete_record() and in the name given to
        // the walk. Both cover just the current record when no scope is written.
        walk_scope_changing(rt, scope.scope(rt), Scope::Kind::Current, [&] {
            rt.areas().delete_record(Deleting);
            return true;
        }, Deleting ? "DELETE" : "RECALL");
        return Flow::Next;
    });
}

// INDEX ON key TO file [UNIQUE]
StatementPtr parse_index(Parse& p) {
    if (!p.word("ON")) {
        p.error("expected ON");
        return nullptr;
    }
    // The key is needed as text, not as a parsed expression. Parsing it checks the syntax and
    // shows where it ends, and the text is then cut from the line between the two cursor
    // positions: INDEX ON UPPER(NAME) TO X keeps "UPPER(NAME)". The cut must be made before TO is
    // consumed.
    std::size_t start = p.cursor();
    Expression key = p.expression();
    std::string key_text = trim(alltrim(std::string_view(p.line().text).substr(start, p.cursor() - start)));
    if (!p.word("TO")) {
        p.error("expected TO");
        return nullptr;
    }
    Expression file = p.name_expression();
    bool unique = p.word("UNIQUE");
    expect_end(p);
    return simple([key_text, file = std::move(file), unique](Exec& ex) {
        areas(ex).index_on(key_text, text_of(ex, file), unique);
        return Flow::Next;
    });
}

// SET INDEX TO [list]; SET ORDER TO n; SET FILTER TO [cond]
StatementPtr parse_set_index(Parse& p) {
    std::vector<Expression> files;
    if (!p.word("TO")) p.error("expected TO");
    while (!p.failed() && !p.at_end()) {
        files.push_back(p.name_expression());
        if (!p.symbol(",")) break;
    }
    expect_end(p);
    return simple([files = std::move(files)](Exec& ex) {
        std::vector<std::string> names;
        for (const Expression& e : files) names.push_back(text_of(ex, e));
        // An empty list is passed on as well, so SET INDEX TO alone makes the same call as CLOSE
        // INDEXES.
        areas(ex).set_index(names);
        return Flow::Next;
    });
}

StatementPtr parse_set_order(Parse& p) {
    // to_value(p) runs while the closure is being made, so the number is parsed now and evaluated
    // when the statement runs. Without a number the order is 0.
    return simple([n = to_value(p)](Exec& ex) {
        areas(ex).set_order(n.ok() ? static_cast<int>(n.eval(ex.rt()).num()) : 0);
        return Flow::Next;
    });
}

// The text of a condition as written, for the filter and relation keys
// that the run time keeps as text (DBFILTER() gives it back).
std::string written(Parse& p, std::size_t start) {
    // The cursor must still stand at the end of the expression. Call this before the next word or
    // symbol is consumed, or that would become part of the text.
    return alltrim(std::string_view(p.line().text).substr(start, p.cursor() - start));
}

StatementPtr parse_set_filter(Parse& p) {
    if (!p.word("TO")) p.error("expected TO");
    std::string text;
    if (!p.at_end()) {
        std::size_t start = p.cursor();
        // The parsed expression is dropped: the parse is there to check the condition and to move
        // the cursor to its end. With nothing after TO the filter text stays empty.
        p.expression();
        text = written(p, start);
    }
    expect_end(p);
    return simple([text](Exec& ex) {
        areas(ex).set_filter(text);
        return Flow::Next;
    });
}

// SET RELATION TO [key INTO alias [, key INTO alias ...]] [ADDITIVE]
StatementPtr parse_set_relation(Parse& p) {
    if (!p.word("TO")) p.error("expected TO");
    std::vector<std::pair<std::string, Expression>> links;
    bool additive = false;
    while (!p.failed() && !p.at_end()) {
        // ADDITIVE is accepted here at the start of a turn, and again below after the last link,
        // where no comma leads to another turn.
        if (p.word("ADDITIVE")) {
            additive = true;
            break;
        }
        std::size_t start = p.cursor();
        p.clause_name("TO");
        p.expression();
        // The key is kept as text while the alias stays an expression, evaluated at run time. The
        // text has to be taken before INTO is consumed.
        std::string key = written(p, start);
        if (!p.word("INTO")) {
            p.error("expected INTO");
            break;
        }
        links.emplace_back(key, p.name_expression());
        if (!p.symbol(",")) {
            additive = additive || p.word("ADDITIVE");
            break;
        }
    }
    expect_end(p);
    return simple([links = std::move(links), additive](Exec& ex) {
        WorkAreas& w = areas(ex);
        // Without links the call has an empty key and alias and does not add, even if ADDITIVE was
        // written.
        if (links.empty()) return w.set_relation("", "", false), Flow::Next;
        bool add = additive;
        // Just the first link follows the written ADDITIVE; the later ones must add, or each would
        // replace the one before. For two links without ADDITIVE the flags are false, then true.
        for (const auto& [key, into] : links) {
            w.set_relation(key, text_of(ex, into), add);
            add = true;
        }
        return Flow::Next;
    });
}

// SEEK expr; FIND text (a literal, without quotes)
StatementPtr parse_seek(Parse& p) {
    Expression key = p.expression();
    expect_end(p);
    return simple([key = std::move(key)](Exec& ex) {
        // The value goes on with the type it was evaluated to, so SEEK 100 looks for a number
        // where FIND 100 looks for the text "100".
        areas(ex).seek(key.eval(ex.rt()));
        return Flow::Next;
    });
}

StatementPtr parse_find(Parse& p) {
    Expression key;
    std::string_view rest = p.rest();
    std::string literal = alltrim(rest);
    // A quote or & makes the argument an expression. Otherwise the rest of the line is the key
    // itself: FIND SMITH looks for the text SMITH even if a variable has that name. The rest must
    // then be skipped, as it was read without moving the cursor.
    if (!literal.empty() && (literal[0] == '"' || literal[0] == '\'' || literal[0] == '&'))
        key = p.name_expression();
    else
        p.skip_rest();
    expect_end(p);
    return simple([key = std::move(key), literal](Exec& ex) {
        areas(ex).seek(key.ok() ? key.eval(ex.rt()) : Value(literal));
        return Flow::Next;
    });
}

// LOCATE [scope] FOR cond [WHILE cond]; CONTINUE
StatementPtr parse_locate(Parse& p) {
    ScopeClauses scope;
    while (!p.failed() && !p.at_end() && scope.take(p)) {
    }
    expect_end(p);
    return simple([scope = std::move(scope)](Exec& ex) {
        // CONTINUE calls continue_locate() with nothing but the run time, so the search it resumes
        // has to be remembered there and not in this statement.
        locate(ex.rt(), scope.scope(ex.rt()));
        return Flow::Next;
    });
}

// COUNT [scope] [TO var]
StatementPtr parse_count(Parse& p) {
    ScopeClauses scope;
    Expression to;
    while (!p.failed() && !p.at_end()) {
        // TO is tried before the scope clauses, and the two may come in either order.
        if (p.word("TO")) to = p.target();
        else if (!scope.take(p)) break;
    }
    expect_end(p);
    return simple([scope = std::move(scope), to = std::move(to)](Exec& ex) {
        uint32_t n = count_records(ex.rt(), scope.scope(ex.rt()));
        // With TO the count goes to the variable, without decimals, and nothing is shown. Without
        // it the count is printed if talk is on, as "1 record" but "0 records" and "2 records".
        if (to.ok()) to.assign(ex.rt(), Value::number(n, 0));
        else if (ex.rt().settings().talk) qout(ex.rt(), std::to_string(n) + (n == 1 ? " record" : " records"));
        return Flow::Next;
    });
}

// SUM | AVERAGE [exprs] [scope] [TO vars]: without expressions every
// numeric field; without TO (and with SET TALK ON) the results are shown.
template <bool Average>
StatementPtr parse_totals(Parse& p) {
    ScopeClauses scope;
    std::vector<Expression> exprs, to;
    while (!p.failed() && !p.at_end()) {
        // Keywords and scope clauses are tried first, and what is neither is taken as the
        // expression list. That list is accepted once; a second one ends the loop and is reported
        // by expect_end.
        if (p.word("TO")) {
            do to.push_back(p.target());
            while (!p.failed() && p.symbol(","));
        } else if (!scope.take(p)) {
            if (!exprs.empty()) break;
            exprs = p.expression_list();
        }
    }
    expect_end(p);
    return simple([scope = std::move(scope), exprs = std::move(exprs), to = std::move(to)](Exec& ex) {
        Runtime& rt = ex.rt();
        std::vector<ValueOf> values;
        for (const Expression& e : exprs) values.push_back(value_of(rt, e));
        // With no expressions given, each field of type N of the current table gets a getter that
        // reads it by name whenever it is called, so it follows the record pointer. The name is
        // copied into the getter because the loop's reference ends with the loop. Without an open
        // table the list stays empty.
        if (values.empty() && rt.areas().current())
            for (const FieldDesc& f : rt.areas().current()->table().fields())
                if (f.type == 'N') values.push_back([&rt, name = f.name] {
                    Value v;
                    rt.vars().get(name, v);
                    return v;
                });
        std::vector<Value> results = Average ? average_records(rt, scope.scope(rt), values)
                                             : sum_records(rt, scope.scope(rt), values);
        // Results and variables are paired up to the shorter list: with three results and two
        // variables the third result is dropped, and with two results and three variables the
        // third variable keeps its value.
        for (std::size_t i = 0; i < results.size() && i < to.size(); ++i) to[i].assign(rt, results[i]);
        if (to.empty() && rt.settings().talk) {  // the results are shown, as ? shows a list
            std::string line;
            for (const Value& v : results) line += (line.empty() ? "" : " ") + console_text(v);
            qout(rt, line);
        }
        return Flow::Next;
    });
}

// LIST | DISPLAY [exprs] [OFF] [scope] [TO PRINTER | TO FILE f];
// LIST | DISPLAY STRUCTURE | STATUS [TO ...]
template <bool Display>
StatementPtr parse_list(Parse& p) {
    const bool structure = p.word("STRUCTURE");
    // STATUS is tried just when STRUCTURE did not match. Both forms take no expressions or scope,
    // so they are finished here before the record listing is parsed.
    if (structure || p.word("STATUS")) {
        ListingTarget to;
        if (p.word("TO")) to.take(p);
        expect_end(p);
        return simple([to = std::move(to), structure](Exec& ex) {
            ListingSink out(ex.rt(), to, Display);
            // The sink is handed to the listing function inside run(), so one routine serves every
            // output target.
            out.run([&](const LineSink& sink) {
                if (structure) display_structure(ex.rt(), sink);
                else list_status(ex.rt(), sink);
            });
            return Flow::Next;
        });
    }
    ScopeClauses scope;
    std::vector<std::pair<std::string, Expression>> exprs;  // heading (as written), expression
    ListingTarget to;
    bool off = false;
    while (!p.failed() && !p.at_end()) {
        // OFF, TO and the scope clauses are tried before the expressions, so these words are read
        // as clauses where a clause may start.
        if (p.word("OFF")) off = true;
        else if (p.word("TO")) to.take(p);
        else if (!scope.take(p)) {
            if (!exprs.empty()) break;
            do {
                // The heading is the expression's own text, so it has to be cut out before the
                // comma is consumed. Given NAME, UPPER(CITY), the headings are "NAME" and
                // "UPPER(CITY)".
                std::size_t start = p.cursor();
                Expression e = p.expression();
                exprs.emplace_back(written(p, start), std::move(e));
            } while (!p.failed() && p.symbol(","));
        }
    }
    expect_end(p);
    return simple([scope = std::move(scope), exprs = std::move(exprs), to = std::move(to), off](Exec& ex) {
        Runtime& rt = ex.rt();
        std::vector<ListColumn> cols;
        // Named, not a structured binding: clang 14 cannot capture those in a lambda.
        for (const auto& column : exprs) {
            const auto& e = column.second;
            cols.push_back({column.first, value_of(rt, e)});
        }
        // This must be noted before the field columns are filled in, because afterwards the list
        // no longer tells whether the user named any columns. Headings depend on it: they are
        // shown for the full field list, and then just if the heading setting is on.
        const bool all_fields = cols.empty();
        if (all_fields) cols = field_columns(rt);
        const bool headings = all_fields && rt.settings().heading;
        ListingSink out(rt, to, Display);
        out.run([&](const LineSink& sink) {
            // This is where the two statements part: without a scope, DISPLAY shows the current
            // record and LIST goes through the whole table.
            list_records(rt, scope.scope(rt), Display ? Scope::Kind::Current : Scope::Kind::All, cols, off, headings, sink);
        });
        return Flow::Next;
    });
}

// SORT TO file ON field [/A][/D][/C], ... [scope], the clauses in any
// order (SORT ON field /D TO file FOR ...).
StatementPtr parse_sort(Parse& p) {
    Expression file;
    std::vector<SortKey> keys;
    ScopeClauses scope;
    while (!p.failed() && !p.at_end()) {
        // TO is taken once. A second one falls through to the other clauses, is not recognised
        // there, and ends the loop.
        if (!file.ok() && p.word("TO")) {
            file = p.name_expression();
        } else if (p.word("ON")) {
            do {
                SortKey k;
                p.clause_name("ON");
                k.field = p.name();
                // The flags may be written apart or together, so /D/C and /DC give the same key. A
                // is accepted but changes nothing, as ascending is the default; it does not undo a
                // D before it.
                while (p.symbol("/")) {
                    p.clause_name("/");
                    std::string flags = upper(p.name());
                    for (char c : flags) {
                        if (c == 'D') k.descending = true;
                        else if (c == 'C') k.ignore_case = true;
                        else if (c != 'A') p.error("expected /A, /D or /C");
                    }
                }
                keys.push_back(k);
            } while (!p.failed() && p.symbol(","));
        } else if (!scope.take(p)) break;
    }
    expect_end(p);
    // The clauses come in any order, so whether both were given can be checked only after the
    // loop. An earlier failure suppresses these messages.
    if (!file.ok() && !p.failed()) p.error("expected TO");
    if (keys.empty() && !p.failed()) p.error("expected ON");
    return simple([file = std::move(file), keys, scope = std::move(scope)](Exec& ex) {
        sort_to(ex.rt(), text_of(ex, file), keys, scope.scope(ex.rt()));
        return Flow::Next;
    });
}

// TOTAL ON key TO file [FIELDS list] [scope]
StatementPtr parse_total(Parse& p) {
    if (!p.word("ON")) p.error("expected ON");
    Expression key = p.expression(), file;
    std::vector<std::string> fields;
    ScopeClauses scope;
    while (!p.failed() && !p.at_end()) {
        if (p.word("TO")) file = p.name_expression();
        else if (p.word("FIELDS")) fields = field_names(p);
        else if (!scope.take(p)) break;
    }
    expect_end(p);
    return simple([key = std::move(key), file = std::move(file), fields, scope = std::move(scope)](Exec& ex) {
        Runtime& rt = ex.rt();
        // The key is passed as a function, not as a value, so that total_on() can evaluate it
        // again for different records. It refers to the statement's own expression, which stays
        // alive throughout the call.
        total_on(rt, [&rt, &key] { return key.eval(rt); }, text_of(ex, file), fields, scope.scope(rt));
        return Flow::Next;
    });
}

// UPDATE ON key FROM alias REPLACE field WITH value [, ...] [RANDOM]
StatementPtr parse_update(Parse& p) {
    if (!p.word("ON")) p.error("expected ON");
    Expression key = p.expression(), from;
    std::vector<std::pair<std::string, Expression>> pairs;
    while (!p.failed() && !p.at_end()) {
        // RANDOM is accepted and has no effect on what is stored or passed on.
        if (p.word("FROM")) from = p.name_expression();
        else if (p.word("RANDOM")) {
        } else if (p.word("REPLACE")) {
            do {
                p.clause_name("REPLACE");
                std::string field = p.name();
                // The break leaves the inner loop alone; the outer loop then ends because the
                // parser has failed.
                if (!p.word("WITH")) {
                    p.error("expected WITH");
                    break;
                }
                pairs.emplace_back(field, p.expression());
            } while (!p.failed() && p.symbol(","));
        } else break;
    }
    expect_end(p);
    return simple([key = std::move(key), from = std::move(from), pairs = std::move(pairs)](Exec& ex) {
        Runtime& rt = ex.rt();
        std::vector<std::pair<std::string, ValueOf>> reps;
        for (const auto& pair : pairs) {  // named: see LIST above
            const auto& value = pair.second;
            // The function refers to the expression held in the statement and evaluates it at each
            // call, so the value follows the records update_from() has positioned to.
            reps.emplace_back(pair.first, [&rt, &value] { return value.eval(rt); });
        }
        update_from(rt, [&rt, &key] { return key.eval(rt); }, text_of(ex, from), reps);
        return Flow::Next;
    });
}

// JOIN WITH alias TO file [FOR cond] [FIELDS list]
StatementPtr parse_join(Parse& p) {
    if (!p.word("WITH")) p.error("expected WITH");
    Expression alias = p.name_expression(), file, for_cond;
    std::vector<std::string> fields;
    while (!p.failed() && !p.at_end()) {
        // TO, FOR and FIELDS may come in any order after the alias, and a repeated clause replaces
        // the earlier one.
        if (p.word("TO")) file = p.name_expression();
        else if (p.word("FOR")) for_cond = p.expression();
        else if (p.word("FIELDS")) fields = field_names(p, true);
        else break;
    }
    expect_end(p);
    return simple([alias = std::move(alias), file = std::move(file), for_cond = std::move(for_cond), fields](Exec& ex) {
        join_with(ex.rt(), text_of(ex, alias), text_of(ex, file), condition_of(ex.rt(), for_cond), fields);
        return Flow::Next;
    });
}

}  // namespace

// Statements without clauses are registered through plain() and need no parser of their own. Pairs
// that share a template, such as DELETE and RECALL, SUM and AVERAGE, or LIST and DISPLAY, are told
// apart by the template argument given here, so swapping it would swap their meaning.
void register_table_statements(CommandTable& t) {
    t.add("USE", parse_use);
    t.add("SELECT", parse_select);
    t.add("CLOSE", parse_close);
    t.add("GO", parse_go);
    t.add("GOTO", parse_go);
    t.add("SKIP", parse_skip);
    t.add("APPEND", parse_append);
    t.add("COPY", parse_copy);
    t.add("CREATE", parse_create);
    t.add("REPLACE", parse_replace);
    t.add("DELETE", parse_delete<true>);
    t.add("RECALL", parse_delete<false>);
    t.add("PACK", plain([](Runtime& rt) { pack(rt); }));
    t.add("ZAP", plain([](Runtime& rt) { zap(rt); }));
    t.add("REINDEX", plain([](Runtime& rt) { rt.areas().reindex(); }));
    t.add("INDEX", parse_index);
    t.add("SET INDEX", parse_set_index);
    t.add("SET ORDER", parse_set_order);
    t.add("SET FILTER", parse_set_filter);
    t.add("SET RELATION", parse_set_relation);
    t.add("SET DELETED", parse_switch<Setting::Deleted>);
    t.add("SET UNIQUE", parse_switch<Setting::Unique>);
    t.add("SET SOFTSEEK", parse_switch<Setting::Softseek>);
    t.add("SEEK", parse_seek);
    t.add("FIND", parse_find);
    t.add("LOCATE", parse_locate);
    t.add("CONTINUE", plain([](Runtime& rt) { continue_locate(rt); }));
    t.add("COUNT", parse_count);
    t.add("SUM", parse_totals<false>);
    t.add("AVERAGE", parse_totals<true>);
    t.add("LIST", parse_list<false>);
    t.add("DISPLAY", parse_list<true>);
    t.add("SORT", parse_sort);
    t.add("TOTAL", parse_total);
    t.add("UPDATE", parse_update);
    t.add("JOIN", parse_join);
    t.add("UNLOCK", parse_unlock);
    // Every write reaches the file at once: a commit has nothing to send.
    t.add("COMMIT", plain([](Runtime&) {}));
}

}  // namespace vk::lang
