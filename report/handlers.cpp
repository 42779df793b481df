#include "report/handlers.h"

#include "report/errdisp.h"
#include "report/printer_control.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "tables/xbase_data.h"

namespace vk {

namespace {

// The positions of the run time's arguments.
enum : std::size_t { kName, kLine, kInfo, kModel, kOperand1, kOperand2, kOperand3 };

bool begins_with(const Value& v, std::string_view start) { return v.text().rfind(start, 0) == 0; }

// "_1 + _2" with a text and a number becomes "C + N".
std::string type_sample(const Args& a) {
    std::string sample = arg(a, kModel).text();
    const char* slots[] = {"_1", "_2", "_3"};
    for (std::size_t i = 0; i < 3; ++i)
        sample = strtran(sample, slots[i], std::string(1, arg(a, kOperand1 + i).letter()));
    return sample;
}

[[noreturn]] void show(const Args& a, const Value& d1, const Value& d2 = Value(""), const Value& d3 = Value("")) {
    ERRDISP__(arg(a, kName), arg(a, kLine), arg(a, kInfo), arg(a, kModel), d1, d2, d3);
}

}  // namespace

Value EXPR_ERROR(const Args& a) {
    const Value& info = arg(a, kInfo);
    if (begins_with(info, "zero divide"))
        return arg(a, kModel).text().find('%') != std::string::npos ? arg(a, kOperand1) : Value(0);
    if (begins_with(info, "type mismatch")) show(a, Value(type_sample(a)));
    show(a, arg(a, kOperand1));
}

Value UNDEF_ERRO(const Args& a) { show(a, arg(a, kOperand1)); }

Value MISC_ERROR(const Args& a) { show(a, Value("")); }

Value OPEN_ERROR(const Args& a) {
    if (NETERR() && arg(a, kModel).is_text() && arg(a, kModel).text() == "USE") return Value(false);
    show(a, arg(a, kOperand1), Value(" (" + std::to_string(DOSERROR()) + ")"));
}

Value DB_ERROR(const Args& a) {
    ERRDISP__(arg(a, kName), arg(a, kLine), arg(a, kInfo), Value(""), Value(""), Value(""), Value(""));
}

Value PRINT_ERRO(const Args& a) {
    // Retrying cannot mend a print file that refuses the write, and PR_TEST
    // would answer true at once for ever: show it instead.
    const std::string& file = rt().printer().file();
    if (!file.empty()) show(a, Value(file));
    return Value(PR_TEST());
}

Value ERRORSYS(const Args&) { return Value(""); }

}  // namespace vk
