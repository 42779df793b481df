// Short notices of the editor keys ("Search wrapped", "Not found: X") on the
// bottom frame line, in the status colour. The next call of the key handler
// puts back what they covered.
#pragma once

#include <string_view>

#include "editor/state.h"

namespace velkan {

void show_notice(Notice& n, std::string_view text);
void clear_notice(Notice& n);

// A notice for after the editor has started again (what a check or a run
// found): shown at its first idle moment, gone at the next key.
void post_notice(Notice& n, std::string_view text);
void show_posted_notice(Notice& n);

}  // namespace velkan
