// dBASE III tables (.DBF).
//
// Header, 32 bytes:
//   [0]      0x03, or 0x83 when the table has memo fields
//   [1..3]   date of the last update: year - 1900, month, day
//   [4..7]   record count                   [8..9]   header length = 32 + 32 x fields + 1
//   [10..11] record length = 1 + the field lengths, the rest zero
// Then one 32-byte descriptor per field: [0..10] name, upper case, NUL-padded;
// [11] type C N D L M; [16] length; [17] decimals (for C, the high byte of
// the length); the rest zero. Then 0x0D.
// Then the records: a deletion flag (' ' or '*') and the fields as
// fixed-width text: C blank-padded on the right; N right-aligned, blanks
// when empty; D "YYYYMMDD" or blanks; L 'T' or 'F' ('Y', 'N', '?', ' ' read
// too); M the memo's first block right-aligned in 10, blanks for none.
// 0x1A follows the last record. Header and record lengths are read as
// stored, so a table with room to spare in either still opens.
#include "formats/dbf.h"

#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <utility>

#include "formats/binio.h"
#include "formats/data_error.h"
#include "formats/dates.h"
#include "formats/numtext.h"
#include "formats/textfns.h"

namespace vk {

namespace {

constexpr int kDescriptor = 32;
constexpr std::size_t kChangesAt = 16;  // the change counter of a shared table

DataError corrupt(const std::string& path, const std::string& why) {
    return DataError(DataError::Kind::CorruptTable, path, "corrupted table " + path + ": " + why);
}

DataError write_failed(const std::string& path) {
    return DataError(DataError::Kind::Write, path, "write error: " + path, dos_error_of(errno));
}

bool known_type(char t) { return t == 'C' || t == 'N' || t == 'D' || t == 'L' || t == 'M' || t == 'F'; }

}  // namespace

DbfFile DbfFile::parse_header(std::string_view bytes, uint64_t file_size, const std::string& path) {
    if (bytes.size() < 32) throw corrupt(path, "shorter than a header");
    auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    DbfFile t;
    t.path_ = path;
    t.version_ = h[0];
    // dBASE IV and later keep other things in the same bytes (0x8B memo
    // files, 0x30 with a container behind the header): refused, not guessed.
    if (h[0] != 0x03 && h[0] != 0x83) throw corrupt(path, "not a dBASE III table");
    t.count_ = bin::u32(h + 4);
    t.header_length_ = bin::u16(h + 8);
    t.record_length_ = bin::u16(h + 10);
    t.updated_ = h[2] >= 1 && h[2] <= 12 && h[3] >= 1 && h[3] <= 31 ? date_from_civil(1900 + h[1], h[2], h[3]) : Date{};
    if (t.header_length_ < 32 + kDescriptor + 1) throw corrupt(path, "header too short");
    if (static_cast<std::size_t>(t.header_length_) > bytes.size()) throw corrupt(path, "header cut short");
    int offset = 1;
    for (int pos = 32; pos + kDescriptor <= t.header_length_ && h[pos] != 0x0D; pos += kDescriptor) {
        const unsigned char* d = h + pos;
        FieldDesc f;
        for (int i = 0; i < 11 && d[i]; ++i) f.name += static_cast<char>(d[i]);
        f.name = upper(trim(f.name));
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        if (f.type == 'C') {  // long character fields keep the high byte of the length in the decimals
            f.length |= f.decimals << 8;
            f.decimals = 0;
        }
        if (f.type == 'F') f.type = 'N';
        if (f.name.empty() || !known_type(f.type) || f.length == 0)
            throw corrupt(path, "bad field descriptor " + std::to_string((pos - 32) / kDescriptor + 1));
        f.offset = offset;
        offset += f.length;
        t.fields_.push_back(std::move(f));
    }
    if (t.fields_.empty()) throw corrupt(path, "no fields");
    if (offset > t.record_length_) throw corrupt(path, "fields longer than the record");
    uint64_t needed = static_cast<uint64_t>(t.header_length_) + static_cast<uint64_t>(t.count_) * t.record_length_;
    if (needed > file_size) throw corrupt(path, "fewer records than the header counts");
    // Whole records behind the counted ones (an append cut short before its
    // header was written) are records: counted, so that nothing is written
    // over them. The header takes the count at the next write.
    uint64_t whole = (file_size - t.header_length_) / t.record_length_;
    if (whole > t.count_) {
        uint32_t held = static_cast<uint32_t>(std::min<uint64_t>(whole, UINT32_MAX));
        t.uncounted_ = held - t.count_;
        t.count_ = held;
    }
    return t;
}

DbfFile DbfFile::open(const std::string& path, bool shared) {
    bool ro = false;
    bin::Fd fd(bin::open_locked(path, ro, shared));
    if (!fd.ok()) throw open_failure(path, errno);
    if (!shared) return from(std::move(fd), path, ro);
    // Read while no other program appends.
    lock::Update reading(fd.get(), lock::Kind::Read, path.c_str());
    DbfFile t = from(std::move(fd), path, ro);
    t.shared_ = true;
    t.locks_.set_descriptor(t.fd_.get());
    unsigned char h[20];
    if (!bin::read_at(t.fd_.get(), h, sizeof h, 0)) throw corrupt(path, "unreadable header");
    t.changes_ = bin::u32(h + kChangesAt);
    return t;
}

bool DbfFile::refresh() {
    if (!shared_) return false;
    // Inside an update this program holds the write lock: a read lock taken
    // over it would replace it, and its release let it go.
    std::optional<lock::Update> reading;
    if (updating_ == 0) reading.emplace(fd_.get(), lock::Kind::Read, path_.c_str());
    unsigned char h[20];
    if (!bin::read_at(fd_.get(), h, sizeof h, 0)) throw corrupt(path_, "unreadable header");
    const uint32_t changes = bin::u32(h + kChangesAt), count = bin::u32(h + 4);
    if (changes == changes_ && count == count_) return false;
    changes_ = changes;
    count_ = std::max(count, count_);  // records once counted stay, whatever a damaged header says
    return true;
}

void DbfFile::read_count(const unsigned char* h) {
    uint32_t count = bin::u32(h + 4);
    uint64_t size = bin::file_size(fd_.get());
    uint64_t whole = size > static_cast<uint64_t>(header_length_) ? (size - header_length_) / record_length_ : 0;
    count_ = std::max({count, count_, static_cast<uint32_t>(std::min<uint64_t>(whole, UINT32_MAX))});
}

void DbfFile::begin_update() {
    if (!shared_ || updating_++ > 0) return;
    if (!lock::wait_for(fd_.get(), lock::Kind::Write, lock::kUpdate, 1, lock::kUpdateWait)) {
        updating_ = 0;
        throw DataError(DataError::Kind::Open, path_, "open error: " + path_ + ": held by another program too long",
                        dos_error_of(EWOULDBLOCK), true);
    }
    unsigned char h[20];
    if (!bin::read_at(fd_.get(), h, sizeof h, 0)) {
        lock::release(fd_.get(), lock::kUpdate);
        updating_ = 0;
        throw corrupt(path_, "unreadable header");
    }
    changes_ = bin::u32(h + kChangesAt);
    read_count(h);
    changed_in_update_ = false;
}

void DbfFile::end_update() noexcept {
    if (!shared_ || updating_ == 0 || --updating_ > 0) return;
    if (changed_in_update_) {
        // The count and the changes go out together, once, for all that the
        // update wrote; a failure shows at the table's next write.
        unsigned char n[4], c[4];
        bin::put32(n, count_);
        bin::put32(c, ++changes_);
        (void)(bin::write_at(fd_.get(), n, sizeof n, 4) && bin::write_at(fd_.get(), c, sizeof c, kChangesAt));
    }
    changed_in_update_ = false;
    lock::release(fd_.get(), lock::kUpdate);
}

DbfFile DbfFile::open_for_reading(const std::string& path) {
    bin::Fd fd(bin::open_unlocked_for_reading(path));
    if (!fd.ok()) throw open_failure(path, errno);
    return from(std::move(fd), path, true);
}

DbfFile DbfFile::from(bin::Fd fd, const std::string& path, bool ro) {
    uint64_t size = bin::file_size(fd.get());
    std::string head(static_cast<std::size_t>(std::min<uint64_t>(size, 65536)), '\0');
    if (!bin::read_at(fd.get(), head.data(), head.size(), 0)) throw corrupt(path, "unreadable header");
    DbfFile t = parse_header(head, size, path);
    t.fd_ = std::move(fd);
    t.read_only_ = ro;
    return t;
}

std::string dbf_header_bytes(std::vector<FieldDesc>& fields, uint32_t count, Date today) {
    int offset = 1;
    bool memo = false;
    for (FieldDesc& f : fields) {
        f.name = upper(f.name).substr(0, 10);
        if (f.type == 'D') f.length = 8;
        if (f.type == 'L') f.length = 1;
        if (f.type == 'M') f.length = 10;
        memo = memo || f.type == 'M';
        f.offset = offset;
        offset += f.length;
    }
    const std::size_t header_length = 32 + kDescriptor * fields.size() + 1;
    std::string h(header_length, '\0');
    unsigned char* b = bin::uc(h);
    CivilDate c = civil_from_date(today);
    b[0] = memo ? 0x83 : 0x03;
    b[1] = static_cast<unsigned char>(c.year >= 1900 ? c.year - 1900 : 0);
    b[2] = static_cast<unsigned char>(c.month);
    b[3] = static_cast<unsigned char>(c.day);
    bin::put32(b + 4, count);
    bin::put16(b + 8, static_cast<uint32_t>(header_length));
    bin::put16(b + 10, static_cast<uint32_t>(offset));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDesc& f = fields[i];
        unsigned char* d = b + 32 + kDescriptor * i;
        std::copy(f.name.begin(), f.name.end(), d);
        d[11] = static_cast<unsigned char>(f.type);
        d[16] = static_cast<unsigned char>(f.length & 0xFF);
        d[17] = static_cast<unsigned char>(f.type == 'C' ? f.length >> 8 : f.decimals);
    }
    h.back() = 0x0D;
    return h;
}

DbfFile DbfFile::create(const std::string& path, std::vector<FieldDesc> fields, Date today) {
    DbfFile t;
    t.path_ = path;
    std::string h = dbf_header_bytes(fields, 0, today);
    t.version_ = static_cast<unsigned char>(h[0]);
    t.fields_ = std::move(fields);
    t.record_length_ = bin::u16(bin::uc(h) + 10);
    t.header_length_ = static_cast<int>(h.size());
    t.updated_ = today;
    t.fd_ = bin::Fd(bin::create_locked(path));
    if (!t.fd_.ok()) throw open_failure(path, errno);
    h += '\x1a';
    if (!bin::write_at(t.fd_.get(), h.data(), h.size(), 0)) throw write_failed(path);
    t.touched_ = true;
    return t;
}

bool DbfFile::has_memo() const {
    for (const FieldDesc& f : fields_)
        if (f.type == 'M') return true;
    return false;
}

void DbfFile::write_header(Date today) {
    unsigned char h[12];
    CivilDate c = civil_from_date(today);
    h[0] = version_;
    h[1] = static_cast<unsigned char>(c.year >= 1900 ? c.year - 1900 : 0);
    h[2] = static_cast<unsigned char>(c.month);
    h[3] = static_cast<unsigned char>(c.day);
    bin::put32(h + 4, count_);
    bin::put16(h + 8, static_cast<uint32_t>(header_length_));
    bin::put16(h + 10, static_cast<uint32_t>(record_length_));
    if (!bin::write_at(fd_.get(), h, sizeof h, 0)) throw write_failed(path_);
    touched_ = true;
}

DbfFile::DbfFile(DbfFile&& o) noexcept { *this = std::move(o); }

DbfFile& DbfFile::operator=(DbfFile&& o) noexcept {
    if (this == &o) return *this;
    try_held();
    path_ = std::move(o.path_);
    fd_ = std::move(o.fd_);
    read_only_ = o.read_only_;
    version_ = o.version_;
    count_ = o.count_;
    uncounted_ = o.uncounted_;
    header_length_ = o.header_length_;
    record_length_ = o.record_length_;
    fields_ = std::move(o.fields_);
    touched_ = o.touched_;
    updated_ = o.updated_;
    holding_ = std::exchange(o.holding_, 0);
    held_ = std::exchange(o.held_, std::string());
    held_first_ = std::exchange(o.held_first_, 0);
    shared_ = o.shared_;
    locks_ = std::exchange(o.locks_, lock::RecordLocks());
    locks_.set_descriptor(fd_.get());
    changes_ = o.changes_;
    updating_ = std::exchange(o.updating_, 0);
    changed_in_update_ = std::exchange(o.changed_in_update_, false);
    return *this;
}

DbfFile::~DbfFile() { try_held(); }

void DbfFile::try_held() noexcept {
    if (held_.empty() || !fd_.ok()) return;
    try {
        write_held();
    } catch (const DataError&) {
        // Reported when the write first failed; nothing more can be done.
    }
}

void DbfFile::write_held() {
    if (held_.empty()) return;
    uint64_t at = static_cast<uint64_t>(header_length_) + static_cast<uint64_t>(held_first_ - 1) * record_length_;
    if (!bin::write_at(fd_.get(), held_.data(), held_.size(), at)) throw write_failed(path_);
    held_.clear();
}

void DbfFile::release_writes() {
    if (holding_ > 0) --holding_;
    if (holding_ == 0) write_held();
}

void DbfFile::read_record(uint32_t n, std::string& out) const {
    read_records(n, 1, out);
}

void DbfFile::read_records(uint32_t first, uint32_t count, std::string& out) const {
    out.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(record_length_));
    read_records(first, count, out.data());
}

void DbfFile::read_records(uint32_t first, uint32_t count, char* out) const {
    const std::size_t len = static_cast<std::size_t>(record_length_);
    uint64_t at = static_cast<uint64_t>(header_length_) + static_cast<uint64_t>(first - 1) * record_length_;
    if (!bin::read_at(fd_.get(), out, count * len, at)) throw corrupt(path_, "record " + std::to_string(first) + " unreadable");
    // Held records are newer than the file's.
    if (held_.empty()) return;
    const uint32_t held_end = held_first_ + static_cast<uint32_t>(held_.size() / len);
    const uint32_t from = std::max(first, held_first_), to = std::min(first + count, held_end);
    if (from < to) std::memcpy(out + (from - first) * len, held_.data() + (from - held_first_) * len, (to - from) * len);
}

void DbfFile::write_record(uint32_t n, std::string_view rec, Date today) {
    if (read_only_) {
        errno = EACCES;
        throw write_failed(path_);
    }
    Updating update(*this);
    changed_in_update_ = true;
    if (!touched_) write_header(today);
    if (!shared_ && (holding_ > 0 || !held_.empty())) {
        const std::size_t len = static_cast<std::size_t>(record_length_);
        const uint32_t held_end = held_first_ + static_cast<uint32_t>(held_.size() / len);
        if (!held_.empty() && n >= held_first_ && n < held_end) {
            held_.replace((n - held_first_) * len, len, rec);
            return;
        }
        const bool follows = !held_.empty() && n == held_end;
        if (!follows || held_.size() + len > kHeldBytes) write_held();
        if (holding_ > 0) {
            if (held_.empty()) {
                held_first_ = n;
                held_.reserve(kHeldBytes);
            }
            held_.append(rec);
            return;
        }
    }
    uint64_t at = static_cast<uint64_t>(header_length_) + static_cast<uint64_t>(n - 1) * record_length_;
    if (!bin::write_at(fd_.get(), rec.data(), rec.size(), at)) throw write_failed(path_);
}

uint32_t DbfFile::append(std::string_view rec, Date today) {
    if (read_only_) {
        errno = EACCES;
        throw write_failed(path_);
    }
    write_held();
    Updating update(*this);
    changed_in_update_ = true;
    std::string bytes(rec);
    bytes += '\x1a';
    uint64_t at = static_cast<uint64_t>(header_length_) + static_cast<uint64_t>(count_) * record_length_;
    if (!bin::write_at(fd_.get(), bytes.data(), bytes.size(), at)) throw write_failed(path_);
    ++count_;
    write_header(today);
    return count_;
}

// The digits make an exact whole number and a power of ten up to 10^15 is
// exact, so their quotient is the double nearest the text, as a full parse
// gives.
bool plain_number(std::string_view raw, double& out) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = raw.data();
    const char* end = p + raw.size();
    while (p != end && *p == ' ') ++p;
    while (end != p && end[-1] == ' ') --end;
    if (p == end) return false;
    const bool minus = *p == '-';
    if (minus) ++p;
    uint64_t digits = 0;
    const char* point = nullptr;
    for (const char* c = p; c != end; ++c) {
        const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(*c)) - '0';
        if (d < 10) {
            digits = digits * 10 + d;
        } else if (*c == '.' && !point) {
            point = c;
        } else {
            return false;
        }
    }
    // Past 15 digits the whole number may not be exact (and may wrap).
    const std::ptrdiff_t count = (end - p) - (point ? 1 : 0);
    if (count == 0 || count > 15) return false;
    const std::ptrdiff_t after_point = point ? end - point - 1 : 0;
    const double whole = static_cast<double>(digits);
    const double v = after_point > 0 ? whole / kTens[after_point] : whole;
    out = minus ? -v : v;
    return true;
}

Value decode_field(const FieldDesc& f, std::string_view raw) {
    switch (f.type) {
        case 'N': {
            // The number keeps the field's width, which is how it shows.
            double plain;
            if (plain_number(raw, plain)) return Value::sized_number(plain, f.decimals, f.length);
            std::string s(raw);
            std::size_t b = s.find_first_not_of(' ');
            if (b == std::string::npos) return Value::sized_number(0, f.decimals, f.length);
            return Value::sized_number(number_from_text(std::string_view(s).substr(b)), f.decimals, f.length);
        }
        case 'D': return Value(date_from_dtos(raw));
        case 'L': return Value(!raw.empty() && (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y'));
        default: return Value(std::string(raw));
    }
}

std::string encode_memo_block(const FieldDesc& f, uint32_t block) {
    if (block == 0) return std::string(static_cast<std::size_t>(f.length), ' ');
    return padl(std::to_string(block), f.length);
}

uint32_t decode_memo_block(std::string_view raw) {
    while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    uint64_t block = 0;
    for (char c : raw) {
        if (c < '0' || c > '9') return 0;
        block = block * 10 + static_cast<uint64_t>(c - '0');
        if (block > UINT32_MAX) return 0;
    }
    return static_cast<uint32_t>(block);
}

bool encode_field(const FieldDesc& f, const Value& v, std::string& out) {
    switch (f.type) {
        case 'C':
            if (!v.is_text()) return false;
            out = padr(v.text(), f.length);
            return true;
        case 'N':
            if (!v.is_number()) return false;
            out = str_number(v.num(), f.length, f.decimals);
            return true;
        case 'D':
            if (!v.is_date()) return false;
            out = dtos(v.date());
            return true;
        case 'L':
            if (!v.is_logical()) return false;
            out = v.logical() ? "T" : "F";
            return true;
        default:
            return false;
    }
}

}  // namespace vk
