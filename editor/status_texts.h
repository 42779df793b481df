// The status texts of the editing screen, drawn in the status colour.
#pragma once

#include <string>

namespace velkan {

std::string insert_indicator_text(bool insert);  // "<  Insert >" / "<Overwrite>"
std::string line_text(int line);                 // "<Line: 12  ", "<Line:12345"
std::string column_text(int column);             // "Col: 5  >"
std::string memory_text(int kilobytes);          // "Aval Mem = 640K"

void draw_insert_indicator(bool insert);  // row 23, column 34
void draw_position(int line, int column); // row 23, columns 57 and 68
void draw_memory();                       // row 0, column 64

}  // namespace velkan
