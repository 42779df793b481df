// Records as lines of plain text: SDF (System Data Format, each field at
// its fixed width) and DELIMITED (fields apart by commas, texts enclosed in
// a delimiter, or fields apart by one blank WITH BLANK).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/dbf.h"
#include "formats/value.h"

namespace vk {

struct TextFormat {
    enum class Kind { Dbf, Sdf, Delimited };
    Kind kind = Kind::Dbf;
    char delimiter = '"';  // DELIMITED WITH c
    bool blank = false;    // DELIMITED WITH BLANK

    static TextFormat dbf() { return {}; }
    static TextFormat sdf() { return {Kind::Sdf, '"', false}; }
    static TextFormat delimited(char with = '"') { return {Kind::Delimited, with, false}; }
    static TextFormat delimited_blank() { return {Kind::Delimited, '"', true}; }
};

// One line of text (without its line end) for a record of these fields;
// memo fields are left out.
std::string text_line(const TextFormat& fmt, const std::vector<FieldDesc>& fields, const std::vector<Value>& values);

// The field values one line gives, one per field in order (undefined for
// memo fields and for fields the line does not reach).
std::vector<Value> parse_text_line(const TextFormat& fmt, const std::vector<FieldDesc>& fields, std::string_view line);

// The lines of a text file: CR LF or LF ends, a final ^Z dropped.
std::vector<std::string_view> text_lines(std::string_view bytes);

}  // namespace vk
