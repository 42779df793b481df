/*
 * Formats the status texts apart from drawing them: each draw function only hands a built text to
 * SAY at a fixed cell and sets no colour, so the caller must have selected it.
 */
#include "editor/status_texts.h"

#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"

namespace velkan {

std::string insert_indicator_text(bool insert) { return insert ? "<  Insert >" : "<Overwrite>"; }
// Eleven characters whatever the number, so that "Col:" keeps its place.
std::string line_text(int line) {
    std::string n = std::to_string(line);
    if (n.size() <= 4) return "<Line: " + vk::padr(n, 4);
    if (n.size() == 5) return "<Line:" + n;
    return "<Ln: " + vk::padr(n, 6);
}
std::string column_text(int column) { return "Col: " + vk::padr(std::to_string(column), 3) + ">"; }
std::string memory_text(int kilobytes) { return "Aval Mem = " + std::to_string(kilobytes) + "K"; }

void draw_insert_indicator(bool insert) { vk::SAY(23, 34, insert_indicator_text(insert)); }

void draw_position(int line, int column) {
    vk::SAY(23, 57, line_text(line));
    vk::SAY(23, 68, column_text(column));
}

void draw_memory() { vk::SAY(0, 64, memory_text(vk::MEMORY(0))); }

}  // namespace velkan
