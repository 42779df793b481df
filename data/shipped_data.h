// The data VELKAN ships, as the files in data/ hold it.
#pragma once

#include <string_view>

namespace velkan::shipped {

std::string_view commands();   // commands.ref: the COMAND table's source
std::string_view functions();  // functions.ref: the FUNCT table's source
std::string_view help();       // HLP.PRG, with LF line ends

}  // namespace velkan::shipped
