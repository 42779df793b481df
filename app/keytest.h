// velkan --keytest: shows, for every key pressed, its inkey code and the
// bytes the terminal sent, until Esc is pressed twice in a row. Users run
// it when a key does not work in their terminal.
#pragma once

#include "core/runtime.h"

namespace velkan {

void keytest(vk::Runtime& rt);

// The bytes of a key as a person reads them: "ESC [ 1 9 ; 3 ~", "^B", "a".
std::string readable_bytes(const std::string& bytes);

}  // namespace velkan
