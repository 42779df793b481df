// velkan --from-editor --run FILE: the child that the editor's Alt-R
// starts. The program's text comes from the editor (descriptor 4), the
// whole screen is the program's, and how it ended goes back through the
// report pipe (descriptor 3).
#pragma once

#include <string>

namespace velkan {

int editor_run_command(const std::string& file);

}  // namespace velkan
