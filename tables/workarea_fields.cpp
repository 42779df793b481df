// Fields read and written through the memory variables' name lookup.
#include "tables/workarea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "formats/dospath.h"
#include "formats/dates.h"
#include "core/errors.h"
#include "formats/numtext.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "tables/ops/maintenance.h"
#include "tables/workarea_steps.h"

namespace vk {

namespace {
// Looks up field names in the current work area, or in one found by alias, and reads or replaces
// the value there. A name becomes an index through field_index; a negative index means the area
// has no such field, and the caller gets nullptr or false with no error raised. Reads pass through
// field_or_error, which turns a DataError into a raised run error and hands back an empty memo, so
// its callers get a usable pointer. Writes go to replace_in.
const Value* field_or_error(Runtime& rt, WorkArea& a, int i) {
    try {
        return &a.field(i);
    } catch (const DataError& e) {
        rt.areas().raise_data_error(e, "FIELD");
        // Static, because the pointer returned must outlive this call.
        static const Value empty = Value::memo("");
        return &empty;
    }
}
}  // namespace

const Value* WorkAreas::peek_field(const std::string& key) {
    WorkArea* a = current();
    if (!a) return nullptr;
    int i = a->field_index(key);
    return i < 0 ? nullptr : field_or_error(rt_, *a, i);
}

const Value* WorkAreas::peek_field(const std::string& key, VarHandle& h) {
    WorkArea* a = current();
    if (!a) return nullptr;
    // The handle keeps the index together with the serial of the area it was looked up in, so
    // repeated reads in one area skip the name lookup. A name not found is remembered too, as a
    // negative index.
    if (h.area != a->serial()) {
        h.field = a->field_index(key);
        h.area = a->serial();
    }
    return h.field < 0 ? nullptr : field_or_error(rt_, *a, h.field);
}

bool WorkAreas::get_field(const std::string& key, Value& out) {
    const Value* v = peek_field(key);
    if (!v) return false;
    out = *v;
    return true;
}

bool WorkAreas::put_field(const std::string& key, const Value& v) {
    WorkArea* a = current();
    if (!a) return false;
    int i = a->field_index(key);
    if (i < 0) return false;
    replace_in(*a, i, v);
    return true;
}

bool WorkAreas::get_alias_field(const std::string& alias_key, const std::string& key, Value& out) {
    WorkArea* a = find(alias_key);
    if (!a) return false;
    int i = a->field_index(key);
    if (i < 0) return false;
    out = *field_or_error(rt_, *a, i);
    return true;
}

bool WorkAreas::put_alias_field(const std::string& alias_key, const std::string& key, const Value& v) {
    WorkArea* a = find(alias_key);
    if (!a) return false;
    int i = a->field_index(key);
    if (i < 0) return false;
    replace_in(*a, i, v);
    return true;
}

}  // namespace vk
