#include "tables/ops/table_functions.h"

#include "formats/textfns.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "tables/ops/structure.h"
#include "tables/workarea.h"

namespace vk {

namespace {

WorkAreas& areas() { return rt().areas(); }
WorkArea* here() { return areas().current(); }
bool given(const Args& a, std::size_t i) { return i < a.size() && !a[i].is_undefined(); }

// The field a FIELDGET/FIELDNAME number names (from 1); -1 when none.
int field_number(const Args& a) {
    WorkArea* w = here();
    int n = arg_int(a, 0);
    return w && n >= 1 && static_cast<std::size_t>(n) <= w->table().fields().size() ? n - 1 : -1;
}

// DBSTRUCT(): {{name, type, length, decimals}, ...}.
Value structure_array() {
    WorkArea* w = here();
    if (!w) return Value::array(0);
    const auto& fields = w->table().fields();
    Value out = Value::array(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Value row = Value::array(4);
        row.arr()[0] = Value(fields[i].name);
        row.arr()[1] = Value(std::string(1, fields[i].type));
        row.arr()[2] = Value::number(fields[i].length, 0);
        row.arr()[3] = Value::number(fields[i].decimals, 0);
        out.arr()[i] = row;
    }
    return out;
}

// The fields DBCREATE's array describes; an entry that is not a field
// description is an error.
std::optional<std::vector<FieldDesc>> fields_of(const Value& structure) {
    std::vector<FieldDesc> fields;
    if (!structure.is_array()) return std::nullopt;
    for (const Value& row : structure.arr()) {
        if (!row.is_array() || row.arr().size() < 3) return std::nullopt;
        const Array& r = row.arr();
        FieldDesc f;
        f.name = upper(alltrim(r[0].text()));
        f.type = r[1].text().empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(r[1].text()[0])));
        f.length = static_cast<int>(r[2].num());
        f.decimals = r.size() > 3 ? static_cast<int>(r[3].num()) : 0;
        if (f.name.empty() || std::string("CNDLM").find(f.type) == std::string::npos ||
            ((f.type == 'C' || f.type == 'N') && f.length < 1))
            return std::nullopt;
        fields.push_back(f);
    }
    if (fields.empty()) return std::nullopt;
    return fields;
}

// AFIELDS(names[, types[, lengths[, decimals]]]): fills the arrays given as
// far as they reach; the number of fields.
Value fill_field_arrays(Args& a) {
    WorkArea* w = here();
    if (!w) return Value::number(0, 0);
    const auto& fields = w->table().fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Value parts[] = {Value(fields[i].name), Value(std::string(1, fields[i].type)),
                               Value::number(fields[i].length, 0), Value::number(fields[i].decimals, 0)};
        for (std::size_t k = 0; k < 4; ++k)
            if (given(a, k) && a[k].is_array() && i < a[k].arr().size()) a[k].arr()[i] = parts[k];
    }
    return Value::number(static_cast<double>(fields.size()), 0);
}

void select_by(const Value& v) {
    if (v.is_number())
        areas().select(static_cast<int>(v.num()));
    else
        areas().select(alltrim(v.text()));
}

// USED([area or alias]): whether a table is open there.
bool used(const Args& a) {
    if (!given(a, 0)) return here() != nullptr;
    if (a[0].is_text()) return areas().find(memvar_key(alltrim(a[0].text()))) != nullptr;
    const int saved = areas().selected();
    bool open = areas().select(arg_int(a, 0)) && here();
    areas().select(saved);
    return open;
}

}  // namespace

void register_table_functions(Procedures& p) {
    p.define("FCOUNT", kSafe, [](Args&) { return Value::number(here() ? static_cast<double>(here()->table().fields().size()) : 0, 0); });
    p.define("FIELDNAME", kSafe, [](Args& a) {
        int i = field_number(a);
        return Value(i < 0 ? std::string() : here()->table().fields()[static_cast<std::size_t>(i)].name);
    });
    p.define("FIELD", kSafe, [](Args& a) {
        int i = field_number(a);
        return Value(i < 0 ? std::string() : here()->table().fields()[static_cast<std::size_t>(i)].name);
    });
    p.define("FIELDPOS", kSafe, [](Args& a) {
        return Value::number(here() ? here()->field_index(memvar_key(alltrim(arg(a, 0).text()))) + 1 : 0, 0);
    });
    p.define("FIELDGET", kSafe, [](Args& a) {
        int i = field_number(a);
        return i < 0 ? Value() : here()->field(i);
    });
    p.define("FIELDPUT", kUnsafe, [](Args& a) {
        int i = field_number(a);
        if (i < 0) return Value();
        areas().replace(here()->table().fields()[static_cast<std::size_t>(i)].name, arg(a, 1));
        return arg(a, 1);
    });
    p.define("DBSTRUCT", kSafe, [](Args&) { return structure_array(); });
    p.define("AFIELDS", kUnsafe, [](Args& a) { return fill_field_arrays(a); });
    p.define("HEADER", kSafe, [](Args&) { return Value::number(here() ? here()->table().header_length() : 0, 0); });
    p.define("RECSIZE", kSafe, [](Args&) { return Value::number(here() ? here()->table().record_length() : 0, 0); });
    p.define("LUPDATE", kSafe, [](Args&) { return here() ? Value(here()->table().last_update()) : Value(Date{}); });
    p.define("INDEXORD", kSafe, [](Args&) { return Value::number(here() ? here()->order() : 0, 0); });
    p.define("INDEXEXT", kSafe, [](Args&) { return Value(".NTX"); });
    p.define("DBRELATION", kSafe, [](Args& a) { return Value(areas().relation_text(arg_int(a, 0))); });
    p.define("DBRSELECT", kSafe, [](Args& a) { return Value::number(areas().relation_area(arg_int(a, 0)), 0); });
    p.define("USED", kSafe, [](Args& a) { return Value(used(a)); });
    // Locks answer at once; in a table open for this program alone each is
    // held already. Writes go straight to the files, so a commit has
    // nothing to send.
    p.define("RLOCK", kUnsafe, [](Args&) { return Value(areas().lock_record(true)); });
    p.define("DBRLOCK", kUnsafe, [](Args& a) {
        return Value(areas().lock_record(false, given(a, 0) ? static_cast<uint32_t>(std::max(0, arg_int(a, 0))) : 0));
    });
    p.define("FLOCK", kUnsafe, [](Args&) { return Value(areas().lock_table()); });
    p.define("DBUNLOCK", kUnsafe, [](Args&) { return areas().unlock(), Value(); });
    p.define("DBUNLOCKALL", kUnsafe, [](Args&) { return areas().unlock_all_areas(), Value(); });
    p.define("DBRUNLOCK", kUnsafe, [](Args& a) {
        if (given(a, 0) && arg_int(a, 0) > 0)
            areas().unlock(static_cast<uint32_t>(arg_int(a, 0)));
        else
            areas().unlock();
        return Value();
    });
    p.define("DBRLOCKLIST", kSafe, [](Args&) {
        std::vector<uint32_t> held = areas().locked_records();
        Value out = Value::array(held.size());
        for (std::size_t i = 0; i < held.size(); ++i) out.arr()[i] = Value::number(held[i], 0);
        return out;
    });
    p.define("DBCOMMIT", kUnsafe, [](Args&) { return Value(); });

    p.define("DBUSEAREA", kUnsafe, [](Args& a) {
        if (arg(a, 0).logical()) areas().select(0);
        areas().use(arg(a, 2).text(), given(a, 3) ? arg(a, 3).text() : std::string(),
                    given(a, 4) ? std::optional<bool>(arg(a, 4).logical()) : std::nullopt);
        return Value();
    });
    p.define("DBCLOSEAREA", kUnsafe, [](Args&) { return areas().use(""), Value(); });
    p.define("DBSELECTAREA", kUnsafe, [](Args& a) { return select_by(arg(a, 0)), Value(); });
    p.define("DBGOTOP", kUnsafe, [](Args&) { return areas().go_top(), Value(); });
    p.define("DBGOBOTTOM", kUnsafe, [](Args&) { return areas().go_bottom(), Value(); });
    p.define("DBGOTO", kUnsafe, [](Args& a) { return areas().go_to(arg(a, 0).num()), Value(); });
    p.define("DBSKIP", kUnsafe, [](Args& a) { return areas().skip(given(a, 0) ? arg(a, 0).num() : 1), Value(); });
    p.define("DBSEEK", kUnsafe, [](Args& a) {
        bool soft = rt().settings().on(Setting::Softseek);
        if (given(a, 1)) rt().settings().set(Setting::Softseek, arg(a, 1).logical());
        bool found = areas().seek(arg(a, 0));
        rt().settings().set(Setting::Softseek, soft);
        return Value(found);
    });
    p.define("DBAPPEND", kUnsafe, [](Args&) { return areas().append_blank(), Value(); });
    p.define("DBDELETE", kUnsafe, [](Args&) { return areas().delete_record(true), Value(); });
    p.define("DBRECALL", kUnsafe, [](Args&) { return areas().delete_record(false), Value(); });
    p.define("DBCREATE", kUnsafe, [](Args& a) {
        std::optional<std::vector<FieldDesc>> fields = fields_of(arg(a, 1));
        if (!fields) {
            raise_error(rt(), RunError{kDbError, "invalid field in structure", "DBCREATE", {arg(a, 1)}});
            return Value(false);
        }
        return Value(areas().create(arg(a, 0).text(), *fields));
    });
}

}  // namespace vk
