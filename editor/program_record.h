// The fields of the current program record that the editor shows.
#pragma once

#include <string>

namespace velkan {

std::string program_name();         // PRGNAME without trailing blanks
std::string program_description();  // PRGDES without trailing blanks
int variable_count();               // VN

}  // namespace velkan
