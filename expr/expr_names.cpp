// Names in expressions: fields by alias, alias->(expression), macros.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "formats/dates.h"
#include "formats/textfns.h"
#include "expr/expr_tree.h"
#include "core/memvars.h"
#include "core/runtime.h"
#include "expr/node_kinds.h"

namespace vk::expr {

namespace {

// Builds and runs the nodes for names reached through an alias, a work area or a macro. A read
// settles which memory variable or field is meant and asks the runtime's variables or their field
// access. A name that is not found goes to undefined, which throws unless the handler answers
// true, so the reads loop and try again; writes report once. AliasExpr instead makes another area
// current around an inner expression, and Macro parses a text into an Expression that it keeps
// between runs.
bool memvar_alias(const std::string& alias_key) { return alias_key == "M" || alias_key == "MEMVAR"; }

bool field_alias(const std::string& alias_key) { return alias_key == "FIELD" || alias_key == "_FIELD"; }

struct AliasField : Node {
    // The order of these members matters: alias_key and key are made from alias and name, which
    // must be initialized first, since the constructor's parameters have been moved from by then.
    std::string alias, name, alias_key, key;
    AliasField(std::string a, std::string n)
        : alias(std::move(a)), name(std::move(n)), alias_key(memvar_key(alias)), key(memvar_key(name)) {}
    bool safe(const Procedures&) const override { return true; }
    Value eval(Ctx& cx) const override {
        // Each turn looks the name up afresh, so a handler that creates the variable or opens the
        // area and answers true has its value read.
        for (;;) {
            Value out;
            if (memvar_alias(alias_key)) {
                if (Value* v = cx.rt.vars().find_var(key)) return *v;
            } else if (FieldAccess* f = cx.rt.vars().field_access()) {
                if (field_alias(alias_key) ? f->get_field(key, out) : f->get_alias_field(alias_key, key, out))
                    return out;
            }
            undefined(cx, "undefined identifier", alias + "->" + name);
        }
    }
    bool assignable() const override { return true; }
    void assign(Ctx& cx, Value v) const override {
        if (memvar_alias(alias_key)) {
            // A memory variable that does not exist yet is declared private, so a write through
            // this alias is not reported as undefined.
            if (Value* p = cx.rt.vars().find_var(key))
                *p = std::move(v);
            else
                cx.rt.vars().declare_private(key, std::move(v));
            return;
        }
        FieldAccess* f = cx.rt.vars().field_access();
        // Having no field access at all counts as a failed store. The store is not tried again
        // when undefined returns.
        bool done = f && (field_alias(alias_key) ? f->put_field(key, v) : f->put_alias_field(alias_key, key, v));
        if (!done) undefined(cx, "undefined identifier", alias + "->" + name);
    }
};

// (n)->name and (expression)->name: the field of the area the value
// names, a number or an alias.
struct AreaField : Node {
    NodePtr area;
    std::string name, key;
    AreaField(NodePtr a, std::string n) : area(std::move(a)), name(std::move(n)), key(memvar_key(name)) {}
    // A number is cut to a whole one, so 3.7 names area "3"; a text loses its outer blanks and
    // becomes a key like a written alias.
    std::string area_key(Ctx& cx) const {
        Value v = area->eval(cx);
        if (v.is_number()) return std::to_string(static_cast<long long>(v.num()));
        return memvar_key(alltrim(v.text()));
    }
    Value eval(Ctx& cx) const override {
        for (;;) {
            Value out;
            // The area is worked out again on each turn, because the handler may have changed what
            // its expression yields.
            std::string alias = area_key(cx);
            if (FieldAccess* f = cx.rt.vars().field_access(); f && f->get_alias_field(alias, key, out)) return out;
            undefined(cx, "undefined identifier", "(" + alias + ")->" + name);
        }
    }
    bool safe(const Procedures& p) const override { return area->safe(p); }
    bool assignable() const override { return true; }
    void assign(Ctx& cx, Value v) const override {
        std::string alias = area_key(cx);
        FieldAccess* f = cx.rt.vars().field_access();
        if (!f || !f->put_alias_field(alias, key, v)) undefined(cx, "undefined identifier", "(" + alias + ")->" + name);
    }
};

// alias->(expression): evaluated with that work area current.
struct AliasExpr : Node {
    std::string alias;
    NodePtr inner;
    Value eval(Ctx& cx) const override {
        // The key serves only the test for a memory variable alias; DBSELECTAREA is given the
        // alias as written.
        std::string key = memvar_key(alias);
        if (memvar_alias(key)) return inner->eval(cx);
        const Procedure* sel = cx.rt.procs().find_key("SELECT");
        const Procedure* back = cx.rt.procs().find_key("DBSELECTAREA");
        // One procedure tells the current area and the other returns to it. If either is not
        // registered, the inner expression runs in the area that is current now.
        if (!sel || !back) return inner->eval(cx);
        Args none;
        Value before = (*sel)(none);
        Args to{Value(alias)};
        (*back)(to);
        Value out;
        // QuitSignal and ProbeFailure pass through here as well, so the earlier area is selected
        // again before they go on to the caller.
        try {
            out = inner->eval(cx);
        } catch (...) {
            Args restore{before};
            (*back)(restore);
            throw;
        }
        Args restore{before};
        (*back)(restore);
        return out;
    }
};

// A macro's text is parsed again only when it changes.
struct Macro : Node {
    NodePtr source;
    std::string suffix;
    // The text that last was parsed from, suffix included. compiled changes the two together, and
    // last is null until the first parse.
    mutable std::string last_text;
    mutable std::shared_ptr<Expression> last;

    // The reference points into last, which a later call may replace, so callers copy that pointer
    // before they run anything. The suffix is joined on before parsing: the text "TOTAL" with the
    // suffix "1" is parsed as TOTAL1.
    const Expression& compiled(Ctx& cx) const {
        Value t = source->eval(cx);
        // One answer from the handler; one that is still no text names nothing.
        if (!t.is_text()) t = raise(cx, RunError{kExprError, "type mismatch", "&_1", {t}});
        if (!t.is_text()) t = Value(std::string());
        std::string text = t.text() + suffix;
        // An empty text equals the initial last_text, so without the test of last the first run of
        // one would dereference a null pointer.
        if (!last || text != last_text) {
            last = std::make_shared<Expression>(Expression::parse(text));
            last_text = text;
        }
        return *last;
    }
    Value eval(Ctx& cx) const override {
        std::shared_ptr<Expression> keep;
        const Expression& e = compiled(cx);
        keep = last;  // the macro may run itself again and replace `last`
        if (!e.ok()) {
            raise(cx, RunError{kMiscError, "expression error", "&_1", {Value(e.text())}});
            // Thrown whatever the handler answered, as there is no expression to run.
            throw QuitSignal{1, "velkan: expression error: " + e.text()};
        }
        Nesting& n = cx.rt.nesting();
        const std::size_t calls = cx.rt.procs().depth();
        if (n.expanding(last_text, calls)) return raise(cx, RunError{kMiscError, "macro expands itself", last_text, {}});
        if (n.too_deep()) return n.raise(cx.rt, "nesting too deep", "&" + last_text);
        // Made only after both tests have passed, and alive until the evaluation below has
        // returned.
        MacroExpansion expanding(n, last_text, calls);
        return e.eval(cx.rt);
    }
    bool assignable() const override { return true; }
    void assign(Ctx& cx, Value v) const override {
        std::shared_ptr<Expression> keep;
        const Expression& e = compiled(cx);
        keep = last;
        Nesting& n = cx.rt.nesting();
        const std::size_t calls = cx.rt.procs().depth();
        if (n.expanding(last_text, calls)) {
            raise(cx, RunError{kMiscError, "macro expands itself", last_text, {}});
            return;
        }
        MacroExpansion expanding(n, last_text, calls);
        if (e.ok() && e.assignable()) return e.assign(cx.rt, std::move(v));
        // A text that cannot be assigned to raises and the value is dropped; unlike eval, no
        // QuitSignal is thrown here.
        raise(cx, RunError{kMiscError, "expression error", "&_1", {Value(e.text())}});
    }
    bool is_name() const override { return true; }
};

}  // namespace

NodePtr make_variable(std::string name) { return std::make_unique<Variable>(std::move(name)); }

NodePtr make_memvar(std::string name) { return std::make_unique<Memvar>(std::move(name)); }
NodePtr make_area_field(NodePtr area, std::string name) {
    return std::make_unique<AreaField>(std::move(area), std::move(name));
}

// Gives -1 for a null root, for another kind of node and for a LOCAL of another depth. Slot 0 is
// valid, so callers must not test the result as true or false.
long local_slot(const Node* root) {
    const auto* l = dynamic_cast<const LocalVar*>(root);
    return l && l->depth == 0 ? l->index : -1;
}

NodePtr make_local(int depth, int index, std::string name) {
    return std::make_unique<LocalVar>(depth, index, std::move(name));
}

// same_variable tells statics apart by their cell and not by name, so every mention of one STATIC
// has to be given the same cell.
NodePtr make_static(std::shared_ptr<Value> cell, std::string name) {
    return std::make_unique<StaticVar>(std::move(cell), std::move(name));
}

NodePtr make_alias_field(std::string alias, std::string name) {
    return std::make_unique<AliasField>(std::move(alias), std::move(name));
}

NodePtr make_alias_expr(std::string alias, NodePtr inner) {
    auto n = std::make_unique<AliasExpr>();
    n->alias = std::move(alias);
    n->inner = std::move(inner);
    return n;
}

NodePtr make_macro(NodePtr text_source, std::string suffix) {
    auto n = std::make_unique<Macro>();
    n->source = std::move(text_source);
    n->suffix = std::move(suffix);
    return n;
}

}  // namespace vk::expr
