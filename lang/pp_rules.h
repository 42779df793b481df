// The rules of #command and #translate (and their exact forms #xcommand
// and #xtranslate): a pattern of words, signs and match markers, and the
// result that a line (#command) or a stretch of one (#translate) that
// matches the pattern is replaced by.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lang/source.h"

namespace vk::lang {

struct Rule;

class Rules {
public:
    Rules();
    ~Rules();
    Rules(const Rules&) = delete;
    Rules& operator=(const Rules&) = delete;

    // Reads "pattern => result", the rest of a line of the directive
    // `word` (COMMAND, TRANSLATE, XCOMMAND or XTRANSLATE); a rule that
    // cannot be taken is reported in errors and left out.
    void add(const std::string& word, const LogicalLine& rest, std::vector<Diagnostic>& errors);
    bool empty() const { return commands_.empty() && translates_.empty(); }

    // The line with the first stretch a #translate matches replaced (the
    // rule written last wins); nothing when none matches.
    std::optional<LogicalLine> translate(const LogicalLine& line) const;
    // What the last #command whose pattern takes the whole line makes of
    // it, one line for each statement of the result; nothing when none does.
    std::optional<std::vector<LogicalLine>> command(const LogicalLine& line) const;

private:
    std::vector<std::unique_ptr<Rule>> commands_;
    std::vector<std::unique_ptr<Rule>> translates_;
};

}  // namespace vk::lang
