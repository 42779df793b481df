#include "tables/ops/text_records.h"

#include "formats/dates.h"
#include "formats/numtext.h"
#include "formats/textfns.h"

namespace vk {

namespace {

// A field's text at its width, as the table stores it.
std::string fixed_text(const FieldDesc& f, const Value& v) {
    std::string out;
    if (!encode_field(f, v, out)) out.assign(static_cast<std::size_t>(f.length), ' ');
    return out;
}

std::string delimited_field(const TextFormat& fmt, const FieldDesc& f, const Value& v) {
    std::string text = alltrim(fixed_text(f, v));
    if (f.type == 'C') {
        text = trim(fixed_text(f, v));
        if (!fmt.blank) return std::string(1, fmt.delimiter) + text + fmt.delimiter;
    }
    return text;
}

Value field_value(const FieldDesc& f, std::string_view text) {
    std::string padded = padr(text, f.length);
    if (f.type == 'N') return Value::sized_number(val_text(alltrim(padded)).num(), f.decimals, f.length);
    return decode_field(f, padded);
}

// The fields of one DELIMITED line: texts between delimiters may hold
// commas; the rest are cut at commas (or blanks, WITH BLANK).
std::vector<std::string> split_delimited(const TextFormat& fmt, std::string_view line) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    const char sep = fmt.blank ? ' ' : ',';
    while (i <= line.size()) {
        std::string part;
        while (fmt.blank && i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        if (!fmt.blank && line[i] == fmt.delimiter) {
            std::size_t end = line.find(fmt.delimiter, i + 1);
            if (end == std::string_view::npos) end = line.size();
            part = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
            while (i < line.size() && line[i] != sep) ++i;
        } else {
            std::size_t end = line.find(sep, i);
            if (end == std::string_view::npos) end = line.size();
            part = alltrim(line.substr(i, end - i));
            i = end;
        }
        parts.push_back(std::move(part));
        ++i;  // past the separator
    }
    return parts;
}

}  // namespace

std::string text_line(const TextFormat& fmt, const std::vector<FieldDesc>& fields, const std::vector<Value>& values) {
    std::string line;
    bool first = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDesc& f = fields[i];
        if (f.type == 'M') continue;
        static const Value none;
        const Value& v = i < values.size() ? values[i] : none;
        if (fmt.kind == TextFormat::Kind::Sdf) {
            line += fixed_text(f, v);
        } else {
            if (!first) line += fmt.blank ? ' ' : ',';
            line += delimited_field(fmt, f, v);
        }
        first = false;
    }
    return line;
}

std::vector<Value> parse_text_line(const TextFormat& fmt, const std::vector<FieldDesc>& fields, std::string_view line) {
    std::vector<Value> values(fields.size());
    if (fmt.kind == TextFormat::Kind::Sdf) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const FieldDesc& f = fields[i];
            if (f.type == 'M') continue;
            if (at >= line.size()) break;
            values[i] = field_value(f, line.substr(at, static_cast<std::size_t>(f.length)));
            at += static_cast<std::size_t>(f.length);
        }
        return values;
    }
    std::vector<std::string> parts = split_delimited(fmt, line);
    std::size_t p = 0;
    for (std::size_t i = 0; i < fields.size() && p < parts.size(); ++i) {
        if (fields[i].type == 'M') continue;
        values[i] = field_value(fields[i], parts[p++]);
    }
    return values;
}

std::vector<std::string_view> text_lines(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.remove_suffix(1);
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        std::size_t nl = bytes.find('\n');
        std::string_view line = bytes.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        bytes.remove_prefix(nl + 1);
    }
    return lines;
}

}  // namespace vk
