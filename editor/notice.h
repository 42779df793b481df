// Short notices of the editor keys ("Search wrapped", "Not found: X") on the
// bottom frame line, in the status colour. The next call of the key handler
// puts back what they covered.
#pragma once

#include <string_view>

namespace velkan {

void show_notice(std::string_view text);
void clear_notice();

}  // namespace velkan
