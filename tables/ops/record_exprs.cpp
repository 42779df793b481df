#include "tables/ops/record_exprs.h"

#include <string>
#include <typeinfo>
#include <utility>

#include "core/runtime.h"
#include "expr/node_kinds.h"
#include "tables/workarea.h"

namespace vk {

namespace {

// The key of a plain name, which a field of the current area answers for
// before any variable; "" for a LOCAL, a name declared MEMVAR or FIELD,
// and any other node.
std::string plain_name(const expr::Node* n) {
    return n && typeid(*n) == typeid(expr::Variable) ? static_cast<const expr::Variable*>(n)->key : std::string();
}

// The field a plain name stands for in the current area, of the types
// wanted; looked up again only when another table is current.
class FieldOfName {
public:
    FieldOfName(std::string key, const char* types) : key_(std::move(key)), types_(types) {}
    // The current area, with index() its field; null when it has no such field.
    WorkArea* find(Runtime& rt) {
        WorkArea* a = rt.areas().current();
        if (!a) return nullptr;
        if (a->serial() != serial_) {
            serial_ = a->serial();
            const int i = a->field_index(key_);
            index_ = i >= 0 && std::string_view(types_).find(a->table().fields()[static_cast<std::size_t>(i)].type) !=
                                   std::string_view::npos
                         ? i
                         : -1;
        }
        return index_ < 0 ? nullptr : a;
    }
    int index() const { return index_; }

private:
    std::string key_;
    const char* types_;
    uint64_t serial_ = 0;
    int index_ = -1;
};

bool holds(Runtime& rt, const Expression& e) {
    Value other;
    return e.truth(rt, other) == 1;
}

using Test = bool (*)(double, double);

Test test_of(expr::Op op) {
    switch (op) {
        case expr::Op::Eq:
        case expr::Op::ExactEq: return [](double a, double b) { return a == b; };
        case expr::Op::Ne: return [](double a, double b) { return a != b; };
        case expr::Op::Lt: return [](double a, double b) { return a < b; };
        case expr::Op::Gt: return [](double a, double b) { return a > b; };
        case expr::Op::Le: return [](double a, double b) { return a <= b; };
        case expr::Op::Ge: return [](double a, double b) { return a >= b; };
        default: return nullptr;
    }
}

// field op number, where the name is a numeric field of the current area.
struct FieldComparison {
    Runtime* rt;
    const Expression* e;
    mutable FieldOfName field;
    Test test;
    double number;
    bool operator()() const {
        if (WorkArea* a = field.find(*rt)) return test(a->number(field.index()), number);
        return holds(*rt, *e);
    }
};

// A field alone (not a memo, whose text is read from its own file).
struct FieldValue {
    Runtime* rt;
    const Expression* e;
    mutable FieldOfName field;
    Value operator()() const {
        if (WorkArea* a = field.find(*rt)) return a->field(field.index());
        return e->eval(*rt);
    }
};

}  // namespace

Condition condition_of(Runtime& rt, const Expression& e) {
    if (!e.ok()) return {};
    if (const auto* b = dynamic_cast<const expr::Binary*>(e.root())) {
        const auto* literal = dynamic_cast<const expr::Literal*>(b->r.get());
        std::string key = plain_name(b->l.get());
        if (Test test = test_of(b->op); test && literal && literal->v.is_number() && !key.empty())
            return FieldComparison{&rt, &e, FieldOfName(std::move(key), "N"), test, literal->v.num()};
    }
    return [&rt, &e] { return holds(rt, e); };
}

ValueOf value_of(Runtime& rt, const Expression& e) {
    if (std::string key = plain_name(e.root()); !key.empty()) return FieldValue{&rt, &e, FieldOfName(std::move(key), "CNDL")};
    return [&rt, &e] { return e.eval(rt); };
}

}  // namespace vk
