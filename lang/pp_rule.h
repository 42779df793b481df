// A rule of #command or #translate as read: its pattern and its result.
#pragma once

#include <string>
#include <vector>

namespace vk::lang {

// A part of a rule's pattern.
struct Match {
    enum Kind { Literal, Regular, List, Restricted, Wild, Extended, Optional };
    Kind kind;
    std::string text;                // the literal, or the marker's name, as written
    std::vector<std::string> words;  // what a restricted marker takes
    std::vector<Match> clause;       // an optional clause's parts
    std::string stop;                // the sign right after a marker, where its expression ends
};

// A part of a rule's result.
struct Output {
    enum Kind { Text, Regular, Dumb, Normal, Smart, Block, Logical, Optional };
    Kind kind;
    std::string text;  // the text, or the marker's name
    std::vector<Output> clause;
};

struct Rule {
    bool exact = false;                 // the x forms: words match only written out
    std::vector<std::string> keywords;  // the pattern's words, which no marker's expression begins with
    std::vector<Match> pattern;
    std::vector<Output> result;
};

// Reads "pattern => result" (the text after the directive's word) into
// rule; the error of the rule ("" when it was read). directive names the
// rule in messages ("#command").
std::string read_rule(const std::string& text, const std::string& directive, Rule& rule);

}  // namespace vk::lang
