/*
 * Keeps the ON/OFF flags and the date pattern in step, since CENTURY lives in both.
 */
#include "core/settings.h"

#include <strings.h>

namespace vk {

// The flags start out false, so just the switches that begin ON are named.
Settings::Settings() {
    set(Setting::Bell, true);
    set(Setting::Console, true);
    set(Setting::Cursor, true);
    set(Setting::Escape, true);
    set(Setting::Exclusive, true);
    set(Setting::Intensity, true);
    set(Setting::Scoreboard, true);
}

void Settings::set(Setting s, bool value) {
    flags_[static_cast<int>(s)] = value;
    if (s == Setting::Century) date_form_.pattern = pattern_with_century(date_form_.pattern, value);
}

void Settings::set_date_pattern(std::string_view pattern) {
    date_form_.pattern = pattern;
    flags_[static_cast<int>(Setting::Century)] = pattern_has_century(pattern);
}

// Maps n to the enum's order: 13 gives index 12, 14 gives 12 again and 19 gives 17, Wrap, so
// reordering Setting would renumber S_STAT.
bool Settings::s_stat(int n) const {
    if (n < 1 || n > 19) return false;
    if (n <= 13) return on(static_cast<Setting>(n - 1));
    return on(static_cast<Setting>(n - 2));  // 14 is INTENSITY again
}

bool animate_from_environment(const char* value) {
    if (!value) return true;
    for (const char* off : {"0", "no", "off", "false"})
        if (strcasecmp(value, off) == 0) return false;
    return true;
}

}  // namespace vk
