/*
 * Checks a parsed program without running it and returns what it finds as one list of diagnostics.
 * A Checker made for a single call walks the statements of the routines, then compares
 * declarations with the references and macros recorded in the program's symbols, and last holds
 * calls of built-ins against their signatures. The passes share nothing but the output list, so
 * findings come grouped by pass, not sorted by line.
 */
#include "lang/check.h"

#include <algorithm>
#include <unordered_map>

#include "formats/textfns.h"
#include "runtime/signatures.h"

namespace vk::lang {

namespace {

// Keeps references only: the program, the predicate and the output list must outlive it.
class Checker {
public:
    Checker(const Program& prog, const std::function<bool(const std::string&)>& defined, std::vector<Diagnostic>& out)
        : prog_(prog), defined_(defined), out_(out) {}

    void run() {
        for (const auto& proc : prog_.procs) {
            // Routines from other files are skipped, because diagnostics made here carry
            // prog_.path and a line of another file would be reported under the wrong name.
            if (!proc->file || *proc->file != prog_.path) continue;
            // One flag for the whole routine, handed by reference into nested bodies and never
            // reset: a LOCAL inside an IF is late because the IF itself has already set it.
            bool executable = false;
            routine(proc->body, executable, 0);
        }
        unused_variables();
        fields_by_reference();
        builtin_calls();
    }

private:
    void error(int line, int col, std::string message) { out_.push_back({prog_.path, line, col, false, std::move(message)}); }
    void warning(int line, int col, std::string message) { out_.push_back({prog_.path, line, col, true, std::move(message)}); }

    static bool declaration(std::string_view k) { return k == "LOCAL" || k == "STATIC" || k == "MEMVAR" || k == "FIELD"; }
    // PARAMETERS names what the routine takes, as a header does: declarations may follow it.
    static bool executable(std::string_view k) { return !declaration(k) && k != "PARAMETERS"; }
    static bool loop(std::string_view k) { return k == "DO WHILE" || k == "WHILE" || k == "FOR"; }
    static bool leaves_block(std::string_view k) { return k == "RETURN" || k == "QUIT" || k == "CANCEL" || k == "BREAK"; }

    // The statements of a routine in the order of the text.
    void routine(const Body& body, bool& executable, int loops) {
        bool unreachable_told = false;
        for (std::size_t i = 0; i < body.size(); ++i) {
            const Statement& s = *body[i];
            if (declaration(s.keyword)) {
                if (executable)
                    error(s.line, s.col,
                          std::string(s.keyword) + " after an executable statement: declare at the routine's top");
            } else if (Checker::executable(s.keyword)) {
                executable = true;
            }
            if ((s.keyword == "EXIT" || s.keyword == "LOOP") && loops == 0)
                error(s.line, s.col, std::string(s.keyword) + " outside a loop: it belongs inside DO WHILE or FOR");
            // Told once for each body, at the first statement after the leaving one: RETURN
            // followed by three statements gives one warning. A RETURN that ends an IF block gives
            // none, and statements after the block still count as reachable.
            if (leaves_block(s.keyword) && i + 1 < body.size() && !unreachable_told) {
                const Statement& next = *body[i + 1];
                warning(next.line, next.col, "never run: " + std::string(s.keyword) + " above it leaves the block");
                unreachable_told = true;
            }
            // What the bodies are walked with, held by one reference so the
            // function that carries it needs no memory of its own.
            struct Walk {
                Checker& checker;
                bool& executable;
                int loops;
            } walk{*this, executable, loops + (loop(s.keyword) ? 1 : 0)};
            s.for_each_body([&walk](const Body& b) { walk.checker.routine(b, walk.executable, walk.loops); });
        }
    }

    void unused_variables() {
        const FileSymbols& sym = *prog_.symbols;
        // The places each name is read, and the macros, in the order of the text.
        std::unordered_map<std::string, std::vector<Position>> reads;
        // Only LOCAL and STATIC names get an entry, so the lookup below drops references to other
        // names. Variables of the same name share one entry; their visible ranges tell them apart
        // later.
        for (const Declaration& d : sym.declarations)
            if (d.kind == SymbolKind::Local || d.kind == SymbolKind::Static) reads[upper(d.name)];
        if (reads.empty()) return;
        std::string key;
        for (const Reference& r : sym.references) {
            if (r.use != Use::Value) continue;
            key.assign(r.name);
            // Upper-cased in place to reuse the key's buffer for each reference; the result must
            // match what upper() gave for the declared name, or the read is missed.
            for (char& c : key) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            if (auto it = reads.find(key); it != reads.end()) it->second.push_back(r.at.begin);
        }
        // References are noted in the order of the text, so these are mostly sorted already.
        auto sort = [](std::vector<Position>& v) {
            if (!std::is_sorted(v.begin(), v.end())) std::sort(v.begin(), v.end());
        };
        // any_in searches with lower_bound, which needs sorted positions.
        for (auto& [name, places] : reads) sort(places);
        std::vector<Position> macros = sym.macros;
        sort(macros);
        // True if a position lies in the range, its begin included and its end not, other than the
        // excepted one.
        auto any_in = [](const std::vector<Position>& sorted, const Range& r, Position except) {
            for (auto it = std::lower_bound(sorted.begin(), sorted.end(), r.begin); it != sorted.end() && *it < r.end; ++it)
                if (*it != except) return true;
            return false;
        };
        for (const Declaration& d : sym.declarations) {
            if (d.kind != SymbolKind::Local && d.kind != SymbolKind::Static) continue;
            // A macro may read any name it sees: its text is not known here.
            if (any_in(macros, d.visible, Position{-1, -1})) continue;
            // A reference noted at the declaration itself does not count as a use. Nor does one
            // outside the visible range, so reading X in one routine does not excuse an unused
            // LOCAL X in another.
            auto places = reads.find(upper(d.name));
            if (places != reads.end() && any_in(places->second, d.visible, d.at.begin)) continue;
            warning(d.at.begin.line, d.at.begin.col,
                    std::string(kind_name(d.kind)) + " " + d.name + " is never used: remove it, or use it");
        }
    }

    void fields_by_reference() {
        const FileSymbols& sym = *prog_.symbols;
        for (const Reference& r : sym.references) {
            if (!r.by_reference) continue;
            // The name is resolved where it stands, since its meaning depends on the declarations
            // visible there. The error points one column left of the name, at the @: a name at
            // column 8 is reported at 7.
            if (resolve(sym, r.name, r.at.begin, Use::Value).kind == SymbolKind::Field)
                error(r.at.begin.line, r.at.begin.col - 1,
                      "@" + r.name + ": a field is not passed by reference; pass its value");
        }
        // Findings the program already holds are passed on unchanged, with their own path and
        // severity.
        for (const Diagnostic& d : prog_.findings) out_.push_back(d);
    }

    static const char* type_word(char letter) {
        switch (letter) {
            case 'C': return "a text";
            case 'N': return "a number";
            case 'L': return "a logical";
            default: return "a value";
        }
    }

    void builtin_calls() {
        for (const CallRef& c : prog_.calls) {
            if (c.args == CallRef::kUnknown || defined_(c.name)) continue;
            const Signature* sig = builtin_signature(c.name);
            if (!sig) continue;
            if (c.args > sig->most()) {
                warning(c.line, c.col,
                        c.name + "() takes at most " + std::to_string(sig->most()) + " argument" +
                            (sig->most() == 1 ? "" : "s") + ", not " + std::to_string(c.args) + ": the rest are ignored");
                continue;
            }
            // One letter stands for each argument, and a blank is an argument whose type is not
            // judged. Too few arguments draw no warning.
            for (std::size_t i = 0; i < c.literals.size(); ++i) {
                char letter = c.literals[i];
                if (letter == ' ' || sig->accepts(i, letter)) continue;
                // Arguments past the last listed parameter are described by that last one: with
                // two parameters, a wrong fifth argument (i = 4) is reported as argument 5 under
                // the second parameter's name.
                std::size_t p = std::min(i, sig->params.size() - 1);
                warning(c.line, c.col,
                        c.name + "() argument " + std::to_string(i + 1) + " (" + sig->params[p].name + ") takes " +
                            type_letters(sig->params[p].types) + ", not " + type_word(letter));
            }
        }
    }

    const Program& prog_;
    const std::function<bool(const std::string&)>& defined_;
    std::vector<Diagnostic>& out_;
};

}  // namespace

std::vector<Diagnostic> check_program(const Program& prog, const std::function<bool(const std::string&)>& defined) {
    std::vector<Diagnostic> out;
    Checker(prog, defined, out).run();
    return out;
}

}  // namespace vk::lang
