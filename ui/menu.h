// Menus of prompts: @ row, col PROMPT text MESSAGE m places an item; MENU TO
// lets the user choose one of the placed items and empties the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk {

class Runtime;

struct Prompt {
    int row = 0, col = 0;
    std::string text;
    std::string message;  // shown on the message row while the item is lit
};

class PromptList {
public:
    // Places an item and shows it in the standard colour.
    void prompt(Runtime& rt, int row, int col, std::string_view text, std::string_view message);
    // Lets the user choose: the item's number from 1, or 0 for Esc (or when
    // no item was placed). Starts on item `initial` when it is one.
    // `variable` is the name handed to hot keys.
    int menu_to(Runtime& rt, int initial, std::string_view variable);
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<Prompt> items_;
};

// For application code, as the commands read.
void PROMPT(int row, int col, std::string_view text, std::string_view message = "");
// MENU TO without a variable: the choice, 0 for Esc.
int MENU_TO();
// MENU TO variable: starts on the item the variable holds and assigns the
// choice to it.
int MENU_TO(std::string_view variable);

}  // namespace vk
