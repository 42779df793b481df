// SET(n [, value]): the run time's settings by the numbers the language
// gives them, read and changed from a program.
#pragma once

namespace vk {

class Procedures;

void register_set_function(Procedures& procs);

}  // namespace vk
