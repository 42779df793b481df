// dBASE III tables (.DBF): the header, the field descriptors and the
// fixed-width records, read and written in place under an exclusive lock.
#pragma once

#include "formats/binio.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/locks.h"
#include "formats/value.h"

namespace vk {

struct FieldDesc {
    std::string name;  // upper case, at most 10 characters
    char type = 'C';   // C N D L M
    int length = 0;
    int decimals = 0;
    int offset = 0;    // position in the record (the deletion flag is 0)
};

class DbfFile {
public:
    // Opens and checks a table; throws DataError (Open, CorruptTable).
    // Exclusive, or shared with the other programs that open it shared
    // (formats/locks.h).
    static DbfFile open(const std::string& path, bool shared = false);
    // The same to read only, without the lock (nothing is written).
    static DbfFile open_for_reading(const std::string& path);
    // Creates an empty table with these fields (offsets are filled in).
    static DbfFile create(const std::string& path, std::vector<FieldDesc> fields, Date today);
    // The header and descriptors of a table held in memory; throws
    // DataError (CorruptTable). Used by open, and by the fuzz target.
    static DbfFile parse_header(std::string_view bytes, uint64_t file_size, const std::string& path);

    DbfFile(DbfFile&& o) noexcept;
    DbfFile& operator=(DbfFile&& o) noexcept;
    // Held records still unwritten (their write failed once and was
    // reported) are tried once more.
    ~DbfFile();

    const std::string& path() const { return path_; }
    // The open file, for flushing and closing it with its errors seen.
    bin::Fd& descriptor() { return fd_; }
    const std::vector<FieldDesc>& fields() const { return fields_; }
    bool has_memo() const;
    bool read_only() const { return read_only_; }

    // Shared tables. The header's count and its change counter (bytes
    // 16..19, which other readers leave alone) are what other programs'
    // changes show in: refresh() reads them again, under the update lock,
    // and answers whether another program has changed the table since this
    // one last looked; whatever was read of its records before is stale
    // then. Every write of a shared table counts one change; records are
    // written at once, never held. Exclusive tables answer false.
    bool shared() const { return shared_; }
    bool refresh();
    // The record and table locks this program holds on a shared table.
    lock::RecordLocks& locks() { return locks_; }
    // Holds the table's update lock for a scope, count read afresh at its
    // start, so that an append and the index changes that go with it are
    // one change to other programs. Nests; nothing in an exclusive table.
    class Updating {
    public:
        explicit Updating(DbfFile& t) : t_(t) { t.begin_update(); }
        ~Updating() { t_.end_update(); }
        Updating(const Updating&) = delete;
        Updating& operator=(const Updating&) = delete;

    private:
        DbfFile& t_;
    };
    uint32_t record_count() const { return count_; }
    int record_length() const { return record_length_; }
    int header_length() const { return header_length_; }
    Date last_update() const { return updated_; }  // as the header gives it
    // Whole records found behind the header's count when the table was
    // opened (an append cut short): they are counted, and the header
    // corrected at the next write. 0 for a sound table.
    uint32_t uncounted() const { return uncounted_; }

    // A record with every field blank and no deletion mark.
    std::string blank_record() const { return std::string(static_cast<std::size_t>(record_length_), ' '); }

    // Records from 1. Throws DataError (CorruptTable) when the file ends
    // early, (Write) when a write fails.
    void read_record(uint32_t n, std::string& out) const;
    // count records from first into out, one after another.
    void read_records(uint32_t first, uint32_t count, std::string& out) const;
    void read_records(uint32_t first, uint32_t count, char* out) const;  // count records' room at out
    void write_record(uint32_t n, std::string_view rec, Date today);
    // Whether the header already carries this session's date and count, so
    // a record written needs no date (write_record's `today` goes unused).
    bool header_current() const { return touched_; }

    // Between hold_writes() and release_writes() (they nest), records written
    // one after another are held and written together, one write for each
    // run of up to kHeldBytes; reads see them. A record that does not follow
    // the held run writes the run first. write_held() writes what is held
    // now; a failed write throws DataError (Write) and keeps it held, so the
    // next write_held(), release_writes() or the table's close tries again.
    static constexpr std::size_t kHeldBytes = 256 * 1024;
    void hold_writes() { ++holding_; }
    void release_writes();
    void write_held();
    bool holds_writes() const { return !held_.empty(); }
    // Adds the record at the end; the record is written before the count,
    // so an interrupted append leaves a whole record or none behind the
    // counted ones (and opening counts a whole one).
    uint32_t append(std::string_view rec, Date today);

private:
    DbfFile() = default;
    static DbfFile from(bin::Fd fd, const std::string& path, bool read_only);
    void write_header(Date today);
    void begin_update();
    void end_update() noexcept;
    // The count the file holds now: the header's, and whole records behind
    // it that a program stopped in an append left.
    void read_count(const unsigned char* h);
    void try_held() noexcept;
    std::string path_;
    bin::Fd fd_;
    bool read_only_ = false;
    unsigned char version_ = 0x03;
    uint32_t count_ = 0;
    uint32_t uncounted_ = 0;
    int header_length_ = 0;
    int record_length_ = 0;
    std::vector<FieldDesc> fields_;
    bool touched_ = false;
    Date updated_{};
    int holding_ = 0;
    std::string held_;        // whole records from held_first_
    uint32_t held_first_ = 0;
    bool shared_ = false;
    lock::RecordLocks locks_;
    uint32_t changes_ = 0;
    int updating_ = 0;
    bool changed_in_update_ = false;
};

// The header and field descriptors of a new table of these fields, holding
// `count` records, up to its closing 0x0D. The fields are made as stored:
// names upper case and cut to ten, the lengths of D, L and M fixed, the
// offsets filled in.
std::string dbf_header_bytes(std::vector<FieldDesc>& fields, uint32_t count, Date today);

// Field text <-> value, by the field's type.
Value decode_field(const FieldDesc& f, std::string_view raw);
// The number of a numeric field's text written the way most are: blanks,
// a minus, at most 15 digits with a point among them, blanks. The same
// double decode_field gives; false for any other text.
bool plain_number(std::string_view raw, double& out);
// The field text of a value; false when the value's type does not fit the
// field (memo fields hold a block number: encode_memo_block).
bool encode_field(const FieldDesc& f, const Value& v, std::string& out);

// A memo field's text: the memo's first block right-aligned in the field,
// blanks when there is no memo (block 0).
std::string encode_memo_block(const FieldDesc& f, uint32_t block);
// The block a memo field's text names; 0 for blanks, or for text that is
// not a block number.
uint32_t decode_memo_block(std::string_view raw);

}  // namespace vk
