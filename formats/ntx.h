// Single-key index files (.NTX): a B-tree of 1024-byte pages holding
// (key, record number) items in ascending order, kept in step one change at
// a time by rewriting only the pages the change touches.
#pragma once

#include "formats/binio.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vk {

inline constexpr uint32_t kIndexPage = 1024;

struct IndexEntry {
    std::string key;  // exactly key_size bytes
    uint32_t recno = 0;
};

// The keys of a whole index as it is built: each exactly key_size bytes
// (padded with blanks or cut), one after another in one buffer, so that a
// million keys take two allocations, not a million.
class IndexKeys {
public:
    explicit IndexKeys(int key_size, std::size_t expected = 0);
    void add(std::string_view key, uint32_t recno);
    std::size_t size() const { return recnos_.size(); }
    int key_size() const { return static_cast<int>(key_size_); }
    std::string_view key(std::size_t i) const { return {bytes_.data() + i * key_size_, key_size_}; }
    uint32_t recno(std::size_t i) const { return recnos_[i]; }
    static IndexKeys of(int key_size, std::vector<IndexEntry> entries);

private:
    std::size_t key_size_;
    std::string bytes_;
    std::vector<uint32_t> recnos_;
};

// Index files from this version on hold numeric keys as numeric_key() makes them.
inline constexpr int kOrderedNumbersVersion = 2;

// A number as an index key of that size and decimals, so that keys compare
// as the numbers do byte by byte: zeros in front of the digits ("0012.0"),
// and for a negative number '-' then each digit's nines' complement
// ("-996.9" for -3.0), which puts it below every positive one and the
// larger ones first. A number too wide for the size is asterisks, as STR()
// gives.
std::string numeric_key(double n, int size, int decimals);

class NtxFile {
public:
    // Throws DataError (Open, CorruptIndex). A shared index may be open in
    // other programs at once (formats/locks.h): each look at it and each
    // change holds its update lock, and its pages are read afresh when
    // another program has changed them since.
    static NtxFile open(const std::string& path, bool shared = false);
    // Writes a whole new index of these entries (sorted here) and opens it.
    // The file is replaced at once: a failure leaves the old one whole. A
    // unique index keeps only the first record (by number) of each key.
    static NtxFile build(const std::string& path, const std::string& key_expr, int key_size, int decimals,
                         const IndexKeys& keys, bool unique = false);
    static NtxFile build(const std::string& path, const std::string& key_expr, int key_size, int decimals,
                         std::vector<IndexEntry> entries, bool unique = false);
    // The most items a page of this key size holds (even), 0 when the key
    // is too long for a page.
    static int items_per_page(int key_size);

    NtxFile(NtxFile&&) noexcept;
    NtxFile& operator=(NtxFile&&) noexcept;
    ~NtxFile();

    const std::string& path() const { return path_; }
    // The open file, for flushing and closing it with its errors seen.
    bin::Fd& descriptor() { return fd_; }
    const std::string& key_expr() const { return key_expr_; }
    int key_size() const { return key_size_; }
    int decimals() const { return decimals_; }
    bool unique() const { return unique_; }
    // The version the file was written with: before kOrderedNumbersVersion
    // numeric keys were plain STR() texts, which misorder negative numbers.
    int version() const { return version_; }
    // True when the file was left in the middle of a change: its pages may
    // not agree with the table, and it should be built again.
    bool interrupted() const { return interrupted_; }
    bool shared() const { return shared_; }
    // A shared index looked at afresh (another program may have changed it,
    // or died in the middle of a change): whether it is interrupted now.
    bool look_afresh();
    // The index built again from these entries in its own file, for an
    // index other programs hold open too (build replaces the file).
    void build_in_place(const IndexKeys& keys);

    // Positioning; each throws DataError (CorruptIndex) on a damaged page.
    std::optional<IndexEntry> first();
    std::optional<IndexEntry> last();
    std::optional<IndexEntry> next(std::string_view key, uint32_t recno);
    std::optional<IndexEntry> prev(std::string_view key, uint32_t recno);
    // The first entry whose key, over the prefix's length, is not below it.
    std::optional<IndexEntry> seek(std::string_view prefix);
    // Whether the index holds this very entry.
    bool contains(std::string_view key, uint32_t recno);

    // A change is made between begin_change and end_change: the header is
    // marked first and cleared last, so a change cut short is noticed.
    void begin_change();
    void insert(std::string_view key, uint32_t recno);
    bool remove(std::string_view key, uint32_t recno);  // false when the entry is not there
    void end_change();
    // A change that failed half way: the update lock goes, the mark stays
    // until the index is built again.
    void abandon_change();

    // Every entry in order, visiting each page at most once (for checks and
    // the fuzz target); throws DataError (CorruptIndex).
    std::vector<IndexEntry> entries();

    struct Page;
    struct Node;

private:
    NtxFile();
    // In a shared index, the update lock for one look or change (they nest),
    // with the header read afresh once it is taken.
    void hold(bool writing);
    void let_go();
    class Looking {
    public:
        Looking(NtxFile& f, bool writing) : f_(f) { f.hold(writing); }
        ~Looking() { f_.let_go(); }
        Looking(const Looking&) = delete;
        Looking& operator=(const Looking&) = delete;

    private:
        NtxFile& f_;
    };
    static NtxFile image(const std::string& path, const std::string& key_expr, int key_size, int decimals,
                         const IndexKeys& keys, bool unique, std::string& bytes);
    void read_afresh();
    const Page& page(uint32_t offset);
    Node load_node(uint32_t offset);
    void store_node(uint32_t offset, const Node& n);
    bool page_in_file(uint32_t offset) const;
    uint32_t allocate();
    void release(uint32_t offset);
    // The header page as the fields stand, into a page-sized buffer.
    void encode_header(unsigned char* h) const;
    void write_header();
    // Walks from the root to a leaf; on each page the first slot whose item
    // is not `before` the target bounds the search, and the item at that
    // slot (lower_bound) or just before it (upper_neighbour) is the best
    // found so far.
    template <class Before>
    std::optional<IndexEntry> descend(Before before, bool take_bounding_slot);
    template <class Before>
    std::optional<IndexEntry> lower_bound(Before before) { return descend(before, true); }
    template <class Before>
    std::optional<IndexEntry> upper_neighbour(Before before) { return descend(before, false); }
    [[noreturn]] void corrupt(const std::string& why) const;

    std::string path_;
    bin::Fd fd_;
    std::string key_expr_;
    int key_size_ = 0, decimals_ = 0, max_items_ = 0;
    uint32_t root_ = 0, free_ = 0;
    uint64_t file_end_ = 0;
    bool unique_ = false, interrupted_ = false, changing_ = false, shared_ = false;
    int version_ = kOrderedNumbersVersion;
    uint32_t changes_ = 0;
    int looking_ = 0;
    bool writing_ = false;

    std::unordered_map<uint32_t, std::unique_ptr<Page>> cache_;
    std::vector<uint32_t> dirty_;
};

}  // namespace vk
