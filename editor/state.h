// The workbench's global state and editing flags live as memory
// variables, as every part of the workbench reaches them by name; these
// helpers read and write them.
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace velkan {

// The value a name has now (field of the current table first); undefined
// when nothing has that name.
vk::Value var(std::string_view name);
// Assigns through the same lookup (a field of the current table wins).
void set_var(std::string_view name, vk::Value v);
// PUBLIC name := v.
void public_var(std::string_view name, vk::Value v);

// Typed reads of the same.
std::string text_var(std::string_view name);
int int_var(std::string_view name);
bool flag(std::string_view name);

// Puts the run time's insert state back to the workbench's (INS_ON). Ins in
// a dialog's entry field switches the shared state; the editor must go on
// in the state its indicator shows.
void insert_state_back();

// The colour schemes of the workbench, chosen by the display type.
struct Schemes {
    const char* sc0;
    const char* sc4;
    const char* sc6;
};
const Schemes& schemes_for(bool color_display);

// The variables list: at most this many names, each kept padded to this
// width in VAR and in the stored HOLDVAR.
inline constexpr int kMaxVariables = 100;
inline constexpr int kVariableWidth = 15;

// The colour string the key handler draws its status texts in.
inline constexpr const char* kStatusColour = "W+/RB";

}  // namespace velkan
