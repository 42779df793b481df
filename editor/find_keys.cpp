// Find, find next and replace: the texts are asked for in an entry box, the
// search runs over the editor's lines, and the editor shows the match.
#include <string>

#include "dialogs/message_boxes.h"
#include "editor/find_text.h"
#include "editor/jump.h"
#include "editor/key_branches.h"
#include "editor/mfunc.h"
#include "editor/notice.h"
#include "editor/state.h"
#include "editor/status_texts.h"
#include "formats/textfns.h"
#include "core/keyboard.h"
#include "ui/memoedit.h"
#include "core/xbase.h"
#include "toolkit/pause.h"

namespace velkan::branch {

namespace {

using vk::edit::Pos;

constexpr int kEntryWidth = 40;
// Enter takes the text offered again; typing a character starts a new one.
constexpr const char* kPicture = "@K";
// The entry box's fields.
constexpr const char* kFindField = "FTEXT";
constexpr const char* kReplaceField = "RTEXT";

bool before(Pos a, Pos b) { return a.line < b.line || (a.line == b.line && a.col < b.col); }

// "Find: " (and "Replace with: "), offering the texts used last. False when
// left with Esc or with nothing to find.
bool ask_texts(State& s, bool with_replacement) {
    vk::StillBoxes still;
    entry_var(kFindField, vk::Value(vk::padr(s.find_text, kEntryWidth)));
    if (with_replacement) {
        entry_var(kReplaceField, vk::Value(vk::padr(s.replace_text, kEntryWidth)));
        vk::ONE_READ({"Find: ", kFindField, kPicture, "Replace with: ", kReplaceField, kPicture});
    } else {
        vk::ONE_READ({"Find: ", kFindField, kPicture});
    }
    std::string find = vk::trim(entry_value(kFindField).text());
    if (vk::LASTKEY() == vk::key::Esc || find.empty()) return false;
    s.find_text = find;
    if (with_replacement) s.replace_text = vk::trim(entry_value(kReplaceField).text());
    return true;
}

// The cursor on the match, the match highlighted, its place on the status line.
void show_match(vk::EditSession& editor, Pos at, std::size_t length) {
    editor.jump_to(at, kLinesAboveJump);
    editor.mark(at, length);
    vk::SETCOLOR(kStatusColour);
    draw_position(static_cast<int>(at.line) + 1, static_cast<int>(at.col));
}

void not_found(Notice& n, const std::string& text) { show_notice(n, "Not found: " + text); }

int find_from(State& s, vk::EditSession& editor, Pos from) {
    TextFinder finder(s.find_text);
    auto found = finder.next_wrapping(editor.lines(), from);
    if (!found) {
        not_found(s.notice, finder.text());
        return result::Action;
    }
    show_match(editor, found->at, finder.text().size());
    if (found->wrapped) show_notice(s.notice, "Search wrapped");
    return result::Action;
}

enum class Answer { Yes, No, All, Stop };

// "Replace? (Y/N/A/Esc)" over the highlighted match; other keys are ignored.
Answer ask_replace(Notice& n, vk::EditSession& editor, Pos at, std::size_t length) {
    show_match(editor, at, length);
    editor.redraw();
    show_notice(n, "Replace? (Y/N/A/Esc)");
    for (;;) {
        int k = vk::INKEY(0);
        if (k == vk::key::Esc) return Answer::Stop;
        switch (k) {
            case 'Y': case 'y': return Answer::Yes;
            case 'N': case 'n': return Answer::No;
            case 'A': case 'a': return Answer::All;
            default: break;
        }
    }
}

}  // namespace

int find_text(State& s) {
    vk::EditSession* editor = vk::active_edit_session();
    if (!editor || !ask_texts(s, false)) return result::Action;
    return find_from(s, *editor, editor->cursor());
}

int find_next(State& s) {
    vk::EditSession* editor = vk::active_edit_session();
    if (!editor) return result::Action;
    if (s.find_text.empty()) return find_text(s);
    Pos from = editor->cursor();
    ++from.col;
    return find_from(s, *editor, from);
}

// Every match from the cursor to the end, then from the start up to the
// cursor, each once; all that is replaced is one undo step.
int replace_text(State& s) {
    vk::EditSession* editor = vk::active_edit_session();
    if (!editor || !ask_texts(s, true)) return result::Action;
    TextFinder finder(s.find_text);
    const std::string with = s.replace_text;
    const std::size_t length = finder.text().size();
    Pos start = editor->cursor(), last = start;
    int replaced = 0;
    bool any = false, all = false, stopped = false;
    editor->begin_step();
    for (int pass = 0; pass < 2 && !stopped; ++pass) {
        Pos from = pass == 0 ? start : Pos{};
        while (auto m = finder.next(editor->lines(), from)) {
            if (pass == 1 && !before(*m, start)) break;
            any = true;
            last = *m;
            Answer a = all ? Answer::All : ask_replace(s.notice, *editor, *m, length);
            if (a == Answer::Stop) {
                stopped = true;
                break;
            }
            if (a == Answer::No) {
                from = Pos{m->line, m->col + 1};
                continue;
            }
            all = a == Answer::All;
            editor->replace(*m, length, with);
            ++replaced;
            // The cursor's line grows or shrinks before the place where the
            // second pass stops.
            if (pass == 1 && m->line == start.line) start.col = start.col + with.size() - length;
            from = Pos{m->line, m->col + with.size()};
        }
    }
    editor->end_step();
    editor->go_to(last);
    editor->mark(last, 0);
    vk::SETCOLOR(kStatusColour);
    draw_position(static_cast<int>(last.line) + 1, static_cast<int>(last.col));
    if (!any)
        not_found(s.notice, finder.text());
    else
        show_notice(s.notice, std::to_string(replaced) + " replaced");
    return result::Action;
}

}  // namespace velkan::branch
