#include "ui/menu.h"

#include <cctype>

#include "core/runtime.h"

namespace vk {

namespace {

char first_letter(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    return i == std::string::npos ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
}

void show_message(Runtime& rt, const std::string& message, uint8_t attr) {
    int row = rt.settings().message_row;
    int col = rt.settings().message_center ? std::max(0, (kCols - static_cast<int>(message.size())) / 2) : 0;
    rt.screen().clear_rect(row, 0, row, kCols - 1, attr);
    rt.screen().say(row, col, message, attr);
}

}  // namespace

void PromptList::prompt(Runtime& rt, int row, int col, std::string_view text, std::string_view message) {
    items_.push_back(Prompt{row, col, std::string(text), std::string(message)});
    rt.screen().say(row, col, text, rt.colour().standard());
}

int PromptList::menu_to(Runtime& rt, int initial, std::string_view variable) {
    std::vector<Prompt> items = std::move(items_);
    items_.clear();
    int n = static_cast<int>(items.size());
    if (n == 0) return 0;
    uint8_t standard = rt.colour().standard(), enhanced = rt.colour().enhanced();
    bool messages = rt.settings().message_row > 0;
    bool any_message = false;
    for (const Prompt& p : items) any_message = any_message || !p.message.empty();
    int current = initial >= 1 && initial <= n ? initial : 1;
    int previous = 0;
    for (;;) {
        if (current != previous) {
            if (previous) rt.screen().say(items[previous - 1].row, items[previous - 1].col, items[previous - 1].text, standard);
            const Prompt& lit = items[current - 1];
            rt.screen().say(lit.row, lit.col, lit.text, enhanced);
            if (messages && any_message) show_message(rt, lit.message, standard);
            rt.screen().set_cursor(lit.row, lit.col);
            previous = current;
        }
        int k = rt.keyboard().wait_honouring_hot_keys(rt.procs().procname(0), rt.line(), variable);
        bool wrap = rt.settings().on(Setting::Wrap);
        switch (k) {
            case key::Up:
            case key::Left:
                if (current > 1) --current;
                else if (wrap) current = n;
                break;
            case key::Down:
            case key::Right:
                if (current < n) ++current;
                else if (wrap) current = 1;
                break;
            case key::Home: current = 1; break;
            case key::End: current = n; break;
            case key::Enter:
            case key::PgUp:
            case key::PgDn: return current;
            case key::Esc: return 0;
            default: {
                if (k < 32 || k > 255) break;
                char typed = static_cast<char>(std::toupper(k));
                for (int i = 1; i <= n; ++i) {
                    if (first_letter(items[i - 1].text) != typed) continue;
                    // The chosen item is shown lit before the menu closes.
                    rt.screen().say(items[current - 1].row, items[current - 1].col, items[current - 1].text, standard);
                    rt.screen().say(items[i - 1].row, items[i - 1].col, items[i - 1].text, enhanced);
                    return i;
                }
            }
        }
    }
}

void PROMPT(int row, int col, std::string_view text, std::string_view message) {
    rt().prompts().prompt(rt(), row, col, text, message);
}

int MENU_TO() { return rt().prompts().menu_to(rt(), 1, ""); }

int MENU_TO(std::string_view variable) {
    Value v;
    int initial = rt().vars().get(variable, v) && v.is_number() ? whole_int(v.num()) : 1;
    int choice = rt().prompts().menu_to(rt(), initial, variable);
    rt().vars().assign(variable, Value(choice));
    return choice;
}

}  // namespace vk
