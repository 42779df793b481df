// The statements the language knows: each file of statements registers
// its parsers here, one line each.
#include "lang/commands.h"

namespace vk::lang {

const CommandTable& commands() {
    static const CommandTable table = [] {
        CommandTable t;
        register_flow_statements(t);
        register_variable_statements(t);
        register_console_statements(t);
        register_table_statements(t);
        register_screen_statements(t);
        register_print_statements(t);
        register_file_statements(t);
        register_setting_statements(t);
        register_unavailable_statements(t);
        return t;
    }();
    return table;
}

}  // namespace vk::lang
