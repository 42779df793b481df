/*
 * Takes the hour from the first two characters and adds the suffix, rebuilding the text only when
 * the hour is past 12.
 */
#include "report/ampm.h"

#include "formats/numtext.h"
#include "formats/textfns.h"

namespace vk {

std::string AMPM(std::string_view time) {
    int hour = static_cast<int>(val_text(substr(time, 1, 2)).num());
    if (hour < 12) return std::string(time) + " am";
    if (hour == 12) return std::string(time) + " pm";
    return str_number(hour - 12, 2) + substr(time, 3) + " pm";
}

Value AMPM(const Args& a) { return Value(AMPM(arg(a, 0).text())); }

}  // namespace vk
