// Alt-D: a pick list of the program's procedures and functions; Enter goes
// to the one picked.
#include "dialogs/pick_lists.h"
#include "editor/jump.h"
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "editor/notice.h"
#include "editor/outline.h"
#include "editor/state.h"
#include "editor/status_texts.h"
#include "formats/textfns.h"
#include "ui/memoedit.h"
#include "core/xbase.h"
#include "toolkit/pause.h"

namespace velkan::branch {

namespace {

constexpr int kNameWidth = 24;
constexpr const char* kListName = "OUTLINE";  // the pick list's array

// "MAIN                         12": the name, then the line number.
std::string entry_text(const OutlineEntry& e) {
    // The index counts from 0, the number shown from 1.
    return vk::padr(e.name, kNameWidth) + vk::padl(std::to_string(e.line + 1), 6);
}

}  // namespace

// The list array is filled in the order of the entries, so the number picked leads straight back
// to its entry and line.
int show_outline(State& s) {
    vk::EditSession* editor = vk::active_edit_session();
    if (!editor) return result::Action;
    std::vector<OutlineEntry> entries = outline(editor->lines());
    if (entries.empty()) {
        show_notice(s.notice, "No PROCEDURE or FUNCTION lines");
        return result::Action;
    }
    vk::Value list = vk::Value::array(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) list.arr()[i] = vk::Value(entry_text(entries[i]));
    // The pick list gets its array by name, so the array must stand in a variable before MCHOICE
    // runs.
    entry_var(kListName, list);
    vk::SETCOLOR(s.schemes.sc0);
    int picked = 0;
    {
        vk::StillBoxes still;
        picked = static_cast<int>(vk::MCHOICE({kListName, 3, 40, 21, 76, "OUTLINE", false}).num());
    }
    // Picks count from 1: pick 3 is entries[2]. With 0 the cursor stays where it was.
    if (picked > 0) {
        vk::edit::Pos at{entries[static_cast<std::size_t>(picked - 1)].line, 0};
        editor->jump_to(at, kLinesAboveJump);
        // The list was drawn in sc0, so the status colour is set again for the position; the key
        // handler sets sc4 once this returns.
        vk::SETCOLOR(kStatusColour);
        draw_position(static_cast<int>(at.line) + 1, 0);
    }
    return result::Action;
}

}  // namespace velkan::branch
