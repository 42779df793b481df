// Filters and relations between work areas.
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

// Keeps an area's filter and relations as parsed expressions, and moves the related areas when
// their parent moves. Setting either one parses the text first and stores it if it is sound.
// follow_relations works out each key in the parent, then calls seek or go_to in the child; those
// two call follow_relations again, so one move runs down a whole chain.
bool WorkAreas::set_filter(const std::string& condition) {
    WorkArea* a = need_table("SET FILTER");
    if (!a) return false;
    if (trim(condition).empty()) {
        a->filter_.reset();
        return true;
    }
    Expression e = Expression::parse(condition);
    if (!e.ok()) {
        raise_error(rt_, RunError{kExprError, "expression error", "SET FILTER", {Value(condition)}});
        return false;
    }
    // Storing the filter does not move the record pointer; the moves test it later through
    // visible().
    a->filter_ = std::move(e);
    return true;
}

std::string WorkAreas::filter_text() {
    WorkArea* a = current();
    return a && a->filter_ ? a->filter_->text() : "";
}

bool WorkAreas::set_relation(const std::string& key_text, const std::string& into, bool additive) {
    WorkArea* a = need_table("SET RELATION");
    if (!a) return false;
    // The old relations go before the new one is checked, so a blank key without additive clears
    // them all, and a failed call without additive leaves none.
    if (!additive) a->relations_.clear();
    if (trim(key_text).empty()) return true;
    WorkArea* child = find(memvar_key(into));
    if (!child || child == a) {
        raise_error(rt_, RunError{kDbError, "alias not found", "SET RELATION", {Value(into)}});
        return false;
    }
    Expression key = Expression::parse(key_text);
    if (!key.ok()) {
        raise_error(rt_, RunError{kExprError, "expression error", "SET RELATION", {Value(key_text)}});
        return false;
    }
    a->relations_.push_back(Relation{std::move(key), child->alias()});
    // The child is lined up with the parent's present record at once, not at the next move.
    follow_relations(*a);
    return true;
}

std::string WorkAreas::relation_text(int n) {
    WorkArea* a = current();
    // Relations count from 1, and zero or less means the first: n = 0 and n = 1 give index 0, n =
    // 2 gives index 1.
    std::size_t i = n <= 0 ? 0 : static_cast<std::size_t>(n - 1);
    return a && i < a->relations_.size() ? a->relations_[i].key.text() : "";
}

int WorkAreas::relation_area(int n) {
    WorkArea* a = current();
    std::size_t i = n <= 0 ? 0 : static_cast<std::size_t>(n - 1);
    if (!a || i >= a->relations_.size()) return 0;
    for (std::size_t k = 0; k < areas_.size(); ++k)
        if (areas_[k] && areas_[k]->alias() == a->relations_[i].into) return static_cast<int>(k) + 1;
    return 0;
}

// Each area related to this one is moved to the record its key gives: by
// a seek in its controlling index, else by record number. A child's own
// relations follow from its move; a chain that leads back round is cut.
void WorkAreas::follow_relations(WorkArea& a) {
    // With A related to B and B back to A, the calls would never end; the depth count stops them
    // once it passes kAreas.
    if (a.relations_.empty() || relation_depth_ > kAreas) return;
    ++relation_depth_;
    for (Relation& r : a.relations_) {
        WorkArea* child = find(r.into);
        if (!child) continue;
        Value key;
        {
            // The key's field names must be looked up in the parent, so it is current just for
            // this block, before the child takes its place.
            CurrentIs here(*this, a);
            key = r.key.eval(rt_);
        }
        // seek and go_to work on the current area, so the child has to be current for them.
        // Without a controlling index, a key that is not a number becomes record 0.
        CurrentIs there(*this, *child);
        if (child->controlling())
            seek(key);
        else
            go_to(key.is_number() ? key.num() : 0);
    }
    --relation_depth_;
}

}  // namespace vk
