// Entry fields: @ row, col GET name PICTURE p puts a field on the pending
// list; READ lets the user edit the pending fields together and assigns
// what was accepted; CLEAR GETS drops them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/value.h"

namespace vk {

class Runtime;

// How a field reaches a value that is no memory variable or field.
struct GetAccess {
    std::function<Value()> fetch;
    std::function<void(const Value&)> store;
    explicit operator bool() const { return static_cast<bool>(fetch); }
};

// A pending entry field on a variable or field named by text. Its colours
// are those current when it was placed, as it was drawn then.
struct Get {
    int row = 0, col = 0;
    std::string name;
    std::string picture;
    uint8_t unselected = 0, enhanced = 0;
    // WHEN: the field is entered only while this holds; VALID: it is left
    // (except by Esc) only once this holds; RANGE lo, hi: only with a value
    // between the two.
    std::function<bool()> when, valid;
    std::optional<std::pair<Value, Value>> range;
    // Where the value lives when no name reaches it (a LOCAL or STATIC):
    // fetch reads it, store writes it; empty for a variable or field by name.
    GetAccess access;
};

class GetList {
public:
    // Places a field and shows the variable's value there. A name that is
    // not defined, or holds a value a field cannot edit, is a run-time
    // error and places nothing.
    // Returns the field placed, for its WHEN, VALID and RANGE; null when
    // nothing was placed.
    // With access, the value is read and written through it, and name is
    // only what READVAR() gives.
    Get* get(Runtime& rt, int row, int col, std::string_view name, std::string_view picture, GetAccess access = {});
    // Edits the pending fields and empties the list; true when a field's
    // value was assigned. LASTKEY() is the key that ended it.
    bool read(Runtime& rt);
    void clear() { gets_.clear(); }
    std::size_t size() const { return gets_.size(); }

    // READVAR(): the variable of the field being edited ("" outside READ);
    // UPDATED(): whether the last READ changed a value.
    const std::string& current_var() const { return current_var_; }
    bool updated() const { return updated_; }

private:
    std::vector<Get> gets_;
    std::string current_var_;
    bool updated_ = false;
};

// For application code, as the commands read.
void GET(int row, int col, std::string_view name, std::string_view picture = "");
bool READ();
void CLEAR_GETS();

}  // namespace vk
