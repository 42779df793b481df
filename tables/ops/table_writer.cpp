#include "tables/ops/table_writer.h"

#include <cctype>
#include <algorithm>
#include <cerrno>

#include "formats/binio.h"
#include "formats/data_error.h"
#include "formats/dbt.h"
#include "formats/textfile.h"
#include "formats/dates.h"
#include "formats/numtext.h"
#include "formats/textfns.h"

namespace vk {

std::string memo_path_for(const std::string& dbf_path) {
    std::size_t slash = dbf_path.find_last_of('/');
    std::size_t dot = dbf_path.rfind('.');
    std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dbf_path.substr(0, dot)
                                                                                                : dbf_path;
    bool lower_ext = dot != std::string::npos && dot + 1 < dbf_path.size() && std::islower(static_cast<unsigned char>(dbf_path[dot + 1]));
    return base + (lower_ext ? ".dbt" : ".DBT");
}

Value fit_to_field(const FieldDesc& f, const Value& v) {
    switch (f.type) {
        case 'C':
            if (v.is_text()) return Value(v.text());
            if (v.is_number()) return Value(alltrim(str_number(v)));
            if (v.is_date()) return Value(dtos(v.date()));
            if (v.is_logical()) return Value(v.logical() ? "T" : "F");
            return Value();
        case 'M': return v.is_text() ? Value(v.text()) : Value();
        case 'N':
            if (v.is_number()) return v;
            if (v.is_text()) return val_text(v.text());
            return Value();
        case 'D':
            if (v.is_date()) return v;
            if (v.is_text()) return Value(date_from_dtos(v.text()));
            return Value();
        case 'L': return v.is_logical() ? v : Value();
        default: return Value();
    }
}

TableWriter::TableWriter(std::string dbf_path, std::vector<FieldDesc> fields, Date today)
    : path_(std::move(dbf_path)), fields_(std::move(fields)), today_(today) {
    header_ = dbf_header_bytes(fields_, 0, today_);
    for (const FieldDesc& f : fields_) {
        record_length_ += f.length;
        has_memo_ = has_memo_ || f.type == 'M';
    }
    if (has_memo_) {
        memo_.assign(kMemoBlock, '\0');
        memo_[16] = 0x03;
    }
}

void TableWriter::add(const std::vector<Value>& values, bool deleted) {
    std::string rec(static_cast<std::size_t>(record_length_), ' ');
    if (deleted) rec[0] = '*';
    for (std::size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
        const FieldDesc& f = fields_[i];
        Value v = fit_to_field(f, values[i]);
        std::string text;
        if (f.type == 'M') {
            if (v.text().empty()) continue;
            const uint32_t block = static_cast<uint32_t>(memo_.size() / kMemoBlock);
            memo_ += memo_blocks(v.text());
            text = padl(std::to_string(block), f.length);
        } else if (v.is_undefined() || !encode_field(f, v, text)) {
            continue;
        }
        rec.replace(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length), text);
    }
    room_for(rec.size()) += rec;
    ++count_;
}

void TableWriter::add_raw(std::string_view record) {
    const std::size_t length = static_cast<std::size_t>(record_length_);
    std::string& piece = room_for(length);
    piece.append(record.substr(0, length));
    piece.resize(piece.size() + length - std::min(length, record.size()), ' ');
    ++count_;
}

std::string& TableWriter::room_for(std::size_t bytes) {
    constexpr std::size_t kPiece = 1u << 20;
    if (records_.empty() || records_.back().size() + bytes > records_.back().capacity()) {
        records_.emplace_back();
        records_.back().reserve(std::max(kPiece, bytes));
    }
    return records_.back();
}

std::string TableWriter::header_with_count() const {
    std::string bytes = header_;
    bin::put32(bin::uc(bytes) + 4, count_);
    return bytes;
}

std::string TableWriter::table_bytes() const {
    std::string bytes = header_with_count();
    for (const std::string& piece : records_) bytes += piece;
    bytes += '\x1a';
    return bytes;
}

std::string TableWriter::memo_bytes() const {
    if (!has_memo_) return "";
    std::string memo = memo_;
    bin::put32(bin::uc(memo), static_cast<uint32_t>(memo.size() / kMemoBlock));
    return memo;
}

void TableWriter::commit() const {
    auto fail = [](const std::string& p) {
        return DataError(DataError::Kind::Write, p, "write error: " + p, dos_error_of(errno));
    };
    if (has_memo_) {
        const std::string mpath = memo_path_for(path_);
        if (!write_file_atomically(mpath, memo_bytes())) throw fail(mpath);
    }
    // The pieces go to the file as they are, without the whole table made
    // in one text first.
    AtomicFileWriter table(path_);
    table.append(header_with_count());
    for (const std::string& piece : records_) table.append(piece);
    table.append("\x1a");
    if (!table.commit()) throw fail(path_);
}

}  // namespace vk
