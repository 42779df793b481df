// Memory variables with dynamic scope: publics in one table, privates in
// frames that live while the function that declared them runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/textfns.h"
#include "formats/value.h"

namespace vk {

// What a name found among the variables, kept by the expression that
// names it: valid while the variables' generation stays the same.
struct VarHandle {
    uint64_t generation = 0;
    Value* var = nullptr;  // null: no variable of that name
    // The field the name stands for in the work area opened as `area`
    // (0: none looked at yet); an area's fields stay as they were opened.
    uint64_t area = 0;
    int field = -1;
};

// The table layer answers for fields of the current work area and for
// alias->field; until it is attached no name is a field.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    // Field of the current work area; false when it has none of that name.
    virtual bool get_field(const std::string& key, Value& out) = 0;
    // The same without a copy, where the field's value is kept decoded;
    // null means "ask get_field".
    virtual const Value* peek_field(const std::string& /*key*/) { return nullptr; }
    // peek_field for a name that keeps its handle: the field's number is
    // found once per area rather than at each record.
    virtual const Value* peek_field(const std::string& key, VarHandle& /*h*/) { return peek_field(key); }
    virtual bool put_field(const std::string& key, const Value& v) = 0;
    // Field of the work area with that alias; false when there is none.
    virtual bool get_alias_field(const std::string& alias_key, const std::string& key, Value& out) = 0;
    virtual bool put_alias_field(const std::string& alias_key, const std::string& key, const Value& v) = 0;
};

class Memvars {
public:
    Memvars();
    Memvars(const Memvars&) = delete;
    Memvars& operator=(const Memvars&) = delete;

    // Looks a name up: field of the current work area, then the innermost
    // private, then the public. Null when the name is undefined.
    // The pointer stays valid until variables are declared or released.
    Value* find_var(std::string_view name);
    bool exists(std::string_view name) { return find_var(name) != nullptr; }

    // Field first, then variables; false when nothing has that name.
    bool get(std::string_view name, Value& out);
    // The same for a name already made a key (memvar_key); returns the value
    // in place when it can, else copies it into scratch and returns that.
    const Value* lookup_key(const std::string& key, Value& scratch);
    // The same, with what the last look-up of this name found kept in the
    // handle: variables are searched again only after some were declared,
    // created or released.
    const Value* lookup_key(const std::string& key, Value& scratch, VarHandle& h);
    // The variable (not a field) of a name already made a key; null when there is none.
    Value* find_key(const std::string& key, VarHandle& h);
    // Assigns to the field or variable of that name; an unknown name becomes
    // a private of the innermost frame (a public when no frame is active).
    void assign(std::string_view name, Value v);
    // The same for a name already made a key.
    void assign_key(const std::string& key, Value v);
    void assign_key(const std::string& key, Value v, VarHandle& h);
    // The same for a variable alone (a name declared MEMVAR): a field of
    // the name is never written.
    void assign_var_key(const std::string& key, Value v, VarHandle& h);

    // PUBLIC: an existing public keeps its value; a new one holds .F.
    void declare_public(std::string_view name);
    // PRIVATE in the innermost frame, hiding any outer variable of that name.
    void declare_private(std::string_view name, Value v = Value(false));
    // RELEASE: the innermost visible variable of that name goes away.
    void release(std::string_view name);

    bool is_public(std::string_view name) const;

    // RELEASE ALL [LIKE / EXCEPT skeleton]: the innermost frame's privates
    // whose names match (or, with like false, do not match) the test.
    void release_privates(const std::function<bool(const std::string& key)>& match);
    // CLEAR MEMORY: every public and private goes.
    void clear_all();

    void set_field_access(FieldAccess* f) { fields_ = f; }
    FieldAccess* field_access() const { return fields_; }

    // Frames of privates; use PrivateScope rather than these. A frame's
    // table is made when its procedure first creates a private.
    void push_frame() { ++open_; }
    void pop_frame() {
        if (!frames_.empty() && frames_.back().level == open_) {
            if (!frames_.back().vars.empty()) changed();
            frames_.pop_back();
        }
        --open_;
    }
    std::size_t depth() const { return open_; }

    // Changes whenever a variable is declared, created or released, so a
    // look-up kept from before may have found something else. Numbers are
    // never reused, not even by another Memvars.
    uint64_t generation() const { return generation_; }

    // Every public name; in no particular order.
    std::vector<std::string> public_names() const;
    // Every name a look-up reaches now, public or private (for SAVE TO and
    // PRIVATE ALL), in name order.
    std::vector<std::string> visible_names() const;

    // Every variable that exists (DISPLAY MEMORY): the publics in name
    // order, then the privates of each frame, outermost first, in the order
    // they were made. `hidden` when a private of the same name made later
    // is the one the name reaches.
    struct Entry {
        const std::string& name;
        const Value& value;
        bool is_public;
        bool hidden;
    };
    void each_variable(const std::function<void(const Entry&)>& visit) const;

private:
    struct Frame {
        std::size_t level;  // the open frame it belongs to, from 1
        std::vector<std::pair<std::string, Value>> vars;
    };
    // The privates of the innermost open frame: made when asked for, or
    // null when it has none.
    Frame& innermost();
    Frame* innermost_if_any() { return !frames_.empty() && frames_.back().level == open_ ? &frames_.back() : nullptr; }
    Value* find_private(const std::string& key);
    Value* find_var_key(const std::string& key);
    void changed();
    std::unordered_map<std::string, Value> publics_;
    std::vector<Frame> frames_;  // only the open frames that have privates, innermost last
    std::size_t open_ = 0;
    FieldAccess* fields_ = nullptr;
    uint64_t generation_;
};

// A function's privates live from construction to destruction.
class PrivateScope {
public:
    explicit PrivateScope(Memvars& m) : m_(m) { m_.push_frame(); }
    ~PrivateScope() { m_.pop_frame(); }
    PrivateScope(const PrivateScope&) = delete;
    PrivateScope& operator=(const PrivateScope&) = delete;

private:
    Memvars& m_;
};

}  // namespace vk
