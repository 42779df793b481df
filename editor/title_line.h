// The editor's title line: "[FOO]   [Test]  [3 Variables]".
#pragma once

#include <string>
#include <string_view>

namespace velkan {

std::string title_line(std::string_view prgname, std::string_view prgdes, int variables);

// Draws it at row 0, column 2, in the status colour, over what stands there.
void draw_title_line();

}  // namespace velkan
