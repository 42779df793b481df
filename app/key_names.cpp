/*
 * Finds a key's name by trying groups of codes in turn, an empty string meaning no match. The
 * order matters because one code can stand for two keys: 3 is PgDn when cursor_key is set and
 * Ctrl-C when it is not.
 */
#include "app/key_names.h"

#include <map>

#include "core/keyboard.h"

namespace velkan {

namespace {

std::string function_key(int code) {
    if (code == 28) return "F1";
    // F1 lies apart at 28; F2 to F10 count down from -1, so -1 gives 1 + 1 = 2 and -9 gives 10.
    if (code >= -9 && code <= -1) return "F" + std::to_string(1 - code);
    struct Band {
        int first;  // the code of the band's F1
        const char* prefix;
    };
    // Each band covers ten codes downwards from its F1: -24 lies in the band from -20 to -29 and
    // gives 1 - 20 + 24 = 5, Ctrl-F5.
    for (Band b : {Band{-10, "Shift-"}, Band{-20, "Ctrl-"}, Band{-30, "Alt-"}})
        if (code <= b.first && code > b.first - 10) return b.prefix + ("F" + std::to_string(1 + b.first - code));
    return "";
}

std::string alt_letter_name(int code) {
    // Asks alt_letter for each letter in turn, so the codes need no second table here.
    for (char c = 'A'; c <= 'Z'; ++c)
        if (vk::key::alt_letter(c) == code) return std::string("Alt-") + c;
    return "";
}

// The codes the cursor keys share with Ctrl-letters.
const std::map<int, const char*>& cursor_keys() {
    static const std::map<int, const char*> names = {
        {5, "Up"},   {24, "Down"},       {19, "Left"},   {4, "Right"},      {1, "Home"},
        {6, "End"},  {18, "PgUp"},       {3, "PgDn"},    {22, "Ins"},       {7, "Del"},
        {23, "Ctrl-End"}, {29, "Ctrl-Home"}, {26, "Ctrl-Left"}, {2, "Ctrl-Right"},
        {31, "Ctrl-PgUp"}, {30, "Ctrl-PgDn"}, {13, "Enter"}, {9, "Tab"}, {8, "Backspace"},
    };
    return names;
}

}  // namespace

std::string key_name(int code, bool cursor_key) {
    if (std::string f = function_key(code); !f.empty()) return f;
    if (code > 256) return alt_letter_name(code);
    if (cursor_key) {
        auto it = cursor_keys().find(code);
        if (it != cursor_keys().end()) return it->second;
    }
    switch (code) {
        case 27: return "Esc";
        case 13: return "Enter";
        case 9: return "Tab";
        case 8: case 127: return "Backspace";
        case 32: return "Space";
        default: break;
    }
    // Tab, Enter and Backspace were taken above, so 9, 13 and 8 do not appear as Ctrl-letters; 11
    // gives 'A' + 10, Ctrl-K.
    if (code >= 1 && code <= 26) return std::string("Ctrl-") + static_cast<char>('A' + code - 1);
    return "";
}

}  // namespace velkan
