/*
 * Copies the variable names between a public array and the current record, where they stand joined
 * in one text. The array is fetched by name each time, so create_variable_list must run first, and
 * the wanted record must be current when loading or storing.
 */
#include "editor/variable_list.h"

#include <algorithm>

#include "editor/program_record.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "tables/xbase_data.h"

namespace velkan {

void create_variable_list() {
    vk::rt().vars().declare_public(kVariableListName);
    vk::rt().vars().assign(kVariableListName, vk::Value::array(kMaxVariables));
}

vk::Value variable_list() {
    vk::Value out;
    vk::rt().vars().get(kVariableListName, out);
    return out;
}

void load_variables() {
    vk::Value list = variable_list();
    vk::Array& entries = list.arr();
    std::string holdvar = vk::FIELD_GET("HOLDVAR").text();
    if (holdvar.empty()) {
        if (!entries.empty()) entries[0] = vk::Value(std::string(kVariableWidth, ' '));
        return;
    }
    // Slices, not word-wrapped lines: a name with a blank inside would
    // shift every later entry.
    int count = std::min<int>(variable_count(), static_cast<int>(entries.size()));
    // Entry 3 comes from characters 31 to 45. The outer padr restores the full width when the text
    // ends inside a slice.
    for (int x = 1; x <= count; ++x)
        entries[static_cast<std::size_t>(x - 1)] =
            vk::Value(vk::padr(vk::substr(holdvar, kVariableWidth * (x - 1) + 1, kVariableWidth), kVariableWidth));
}

void store_variables(int count) {
    vk::Value list = variable_list();
    // VN is written from the clamped count, so it matches the slices stored: 120 becomes 100.
    count = std::clamp(count, 0, static_cast<int>(list.arr().size()));
    std::string holdvar;
    for (int x = 1; x <= count; ++x)
        holdvar += vk::padr(list.arr()[static_cast<std::size_t>(x - 1)].text(), kVariableWidth);
    vk::REPLACE("HOLDVAR", vk::Value::memo(holdvar));
    vk::REPLACE("VN", vk::Value(count));
}

}  // namespace velkan
