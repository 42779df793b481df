/*
 * Turns a run-time error into text, shows it in a box and adds it to the report file. ERRDISP__
 * calls show_and_report_error, which draws the box, waits for a key, calls report_error and
 * restores the screen; the key it returns decides which signal is thrown. report_error also works
 * alone, without drawing anything. Both format their values through detail_text, so box and report
 * agree.
 */
#include "report/errdisp.h"

#include "report/ampm.h"
#include "report/error_report.h"
#include "formats/dates.h"
#include "core/errors.h"
#include "formats/numtext.h"
#include "core/procedures.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/colours.h"
#include "toolkit/vars.h"

namespace vk {

namespace {

constexpr int kEsc = 27;

std::string number_text(const Value& v) { return ltrim(say_text(v)); }

// The separating blanks are added even when a detail has no text.
std::string error_line(const Value& info, const Value& d1, const Value& d2, const Value& d3) {
    return detail_text(info) + " " + detail_text(d1) + " " + detail_text(d2) + " " + detail_text(d3);
}

void show_box(const std::string& name, const std::string& line, const std::string& error,
              const std::string& memory, const std::string& alias, bool not_reported) {
    COLOR("GR+/R");
    CLEAR_TO(4, 10, 11, 70);
    FRAME(4, 10, 11, 70, true);
    SAY(5, 12, "Procedure " + name);
    SAY(6, 12, "Line number " + line);
    SAY(7, 12, error);
    std::string memory_text = "Avaialable Memory at error: " + memory;
    SAY(8, 12, memory_text);
    // Starts two columns past the memory text: a three-digit figure makes that text 31 characters
    // long, so this lands in column 45.
    SAY(8, 12 + static_cast<int>(memory_text.size()) + 2, "Selected DBF " + alias);
    if (not_reported) SAY(9, 12, std::string(kReportLinkRefused));
    SAY(10, 12, "PRESS ANY KEY to continue, ESCAPE to quit program");
}

}  // namespace

std::string detail_text(const Value& v) {
    switch (v.type()) {
        case Type::Number: return number_text(v);
        case Type::Array: return "{...}";
        default: return operand_excerpt(say_text(v));
    }
}

bool report_error(const Value& name, const Value& line, const Value& info, const Value& detail1,
                  const Value& detail2, const Value& detail3) {
    ensure_report_exists();
    ReportEntry entry;
    entry.when = say_text(Value(rt().clock().today())) + " " + AMPM(rt().clock().time_text());
    entry.procedure = detail_text(name);
    entry.line = detail_text(line);
    entry.info = error_line(info, detail1, detail2, detail3);
    entry.memory = number_text(Value(MEMORY(0)));
    entry.alias = DBF();
    return append_report_entry(report_entry_text(entry));
}

int show_and_report_error(const Value& name, const Value& line, const Value& info, const Value& detail1,
                          const Value& detail2, const Value& detail3) {
    ensure_report_exists();
    KEYBOARD("");
    // SAY follows the device setting, so an error during a print run would otherwise send the box
    // to the printer.
    rt().settings().device = Device::Screen;
    std::string screen = SAVESCREEN(0, 0, 24, 79);
    // Must be read before show_box, whose own COLOR call changes the saved colour; GR+ serves when
    // the variable holds no text.
    std::string colour = var_value("COLOR_SAVE").is_text() ? var_text("COLOR_SAVE") : "GR+";

    const std::string error = error_line(info, detail1, detail2, detail3);
    show_box(detail_text(name), detail_text(line), error, number_text(Value(MEMORY(0))), DBF(), report_is_link());
    INKEY(0);
    // The result can be dropped: the box has already told the user when the report is a link and
    // takes no entry.
    report_error(name, line, info, detail1, detail2, detail3);

    RESTSCREEN(0, 0, 24, 79, screen);
    COLOR(colour);
    SET_CURSOR(true);
    return LASTKEY();
}

void ERRDISP__(const Value& name, const Value& line, const Value& info, const Value& /*model*/,
               const Value& detail1, const Value& detail2, const Value& detail3) {
    ProcFrame frame(rt(), "ERRDISP__");
    if (show_and_report_error(name, line, info, detail1, detail2, detail3) == kEsc) throw QuitSignal{1, ""};
    throw BreakSignal{};
}

// Needs no return statement, because the overload it calls leaves only by throwing.
Value ERRDISP__(const Args& a) { ERRDISP__(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4), arg(a, 5), arg(a, 6)); }

}  // namespace vk
