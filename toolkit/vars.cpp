/*
 * The typed readers go through var_value, so a missing name reaches them as an undefined Value and
 * converts from there.
 */
#include "toolkit/vars.h"

#include "core/runtime.h"

namespace vk {

Value var_value(std::string_view name) {
    Value v;
    rt().vars().get(name, v);
    return v;
}

std::string var_text(std::string_view name) { return var_value(name).text(); }

int var_int(std::string_view name) { return arg_int(Args{var_value(name)}, 0); }

bool var_true(std::string_view name) { return var_value(name).logical(); }

}  // namespace vk
