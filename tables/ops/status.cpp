/*
 * Reports the state of the session to a sink: first the work areas with a table open, then the
 * file, printer and date settings, then the ON/OFF switches. The table details can only be read
 * from the selected area, so list_status selects each area in turn, list_area visits relation
 * targets and comes back, and the selection found at the start is restored before the settings are
 * written.
 */
#include "tables/ops/status.h"

#include <string>

#include "core/runtime.h"
#include "tables/workarea.h"

namespace vk {

namespace {

// The names S_STAT gives the switches, in their order.
constexpr const char* kSwitchNames[] = {"ALTERNATE", "BELL",   "CENTURY", "CONFIRM",    "CONSOLE",  "CURSOR",
                                        "DELETED",   "DELIMITERS", "ESCAPE", "EXACT",  "EXCLUSIVE", "FIXED",
                                        "INTENSITY", "PRINT",  "SCOREBOARD", "SOFTSEEK", "UNIQUE",   "WRAP"};
// The names are looked up by the Setting's number, so a new Setting must get its name at the same
// position here; this check catches a differing count, not a differing order.
static_assert(std::size(kSwitchNames) == static_cast<std::size_t>(Setting::Count));

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// One area's lines: its table, then each index (the controlling one
// marked), the filter and the relations.
void list_area(Runtime& rt, int n, bool selected, const LineSink& out) {
    // Area n must already be selected with a table open, since current() is dereferenced
    // unchecked.
    WorkAreas& w = rt.areas();
    WorkArea& a = *w.current();
    out("Work area " + std::to_string(n) + (selected ? " (selected)" : "") + ": " + a.table().path() +
        "  Alias: " + a.alias());
    for (std::size_t i = 0; i < a.indexes().size(); ++i) {
        // Orders count from 1 and the vector from 0, so order 1 marks indexes()[0], and order 0
        // marks none.
        const bool controlling = static_cast<int>(i) + 1 == a.order();
        out(std::string(controlling ? "  Master index: " : "         Index: ") + a.indexes()[i].file.path() +
            "  Key: " + a.indexes()[i].file.key_expr());
    }
    if (std::string f = w.filter_text(); !f.empty()) out("        Filter: " + f);
    // Relations are numbered from 1, and the first empty text ends the list.
    for (int r = 1; !w.relation_text(r).empty(); ++r) {
        // The text is taken while area n is selected; n must be selected again before the loop
        // asks for the next relation.
        std::string key = w.relation_text(r);
        w.select(w.relation_area(r));
        // A target area with no table open gives an empty alias.
        std::string into = w.current() ? w.current()->alias() : "";
        w.select(n);
        out("      Relation: " + key + " into " + into);
    }
}

}  // namespace

void list_status(Runtime& rt, const LineSink& out) {
    WorkAreas& w = rt.areas();
    const int selected = w.selected();
    for (int n = 1; n <= WorkAreas::kAreas; ++n) {
        w.select(n);
        if (w.current()) list_area(rt, n, n == selected, out);
    }
    w.select(selected);
    out("");
    const Settings& set = rt.settings();
    out("Default directory: " + (set.default_dir.empty() ? std::string("the current one") : set.default_dir));
    out("Search path: " + (set.path.empty() ? std::string("none") : set.path));
    out("Print destination: " + (rt.printer().file().empty() ? std::string("the printer device") : rt.printer().file()));
    out("Alternate file: " + (rt.alternate().is_open() ? rt.alternate().path() : std::string("none")));
    out("Margin: " + std::to_string(rt.printer().margin()) + "  Device: " +
        (set.device == Device::Print ? "PRINTER" : "SCREEN") + "  Delimiters: " + set.delimiters);
    out("Date format: " + set.date_form().pattern + "  Epoch: " + std::to_string(set.date_form().epoch) +
        "  Decimals: " + std::to_string(set.decimals));
    std::string line;
    for (int i = 0; i < static_cast<int>(Setting::Count); ++i) {
        // The longest entries, such as "DELIMITERS OFF", have 14 characters, so 16 columns leave
        // at least two blanks between switches.
        line += padded(std::string(kSwitchNames[i]) + (set.on(static_cast<Setting>(i)) ? " ON" : " OFF"), 16);
        // Five switches fill a line, and the second test sends out the shorter last one: 18 names
        // give lines of 5, 5, 5 and 3.
        if (i % 5 == 4 || i + 1 == static_cast<int>(Setting::Count)) {
            out(line.substr(0, line.find_last_not_of(' ') + 1));
            line.clear();
        }
    }
}

}  // namespace vk
