// Index files (.NTX): a B-tree in pages of 1024 bytes.
//
// Page 0, the header:
//   [0..1]    signature 6 (7 is read too)     [2..3]   version
//   [4..7]    file offset of the root page    [8..11]  first free page (0: none)
//   [12..13]  item size = key size + 8        [14..15] key size
//   [16..17]  key decimals                    [18..19] m, the most items a page holds
//   [20..21]  m / 2                           [22..277] key expression, NUL-terminated
//   [278]     unique flag                     [279]    set while a change is written
//   [280..283] changes made, counted, so that a program sharing the file
//             sees another's change and reads its pages afresh
// Every other page:
//   [0..1]    n, the keys in the page
//   [2..]     m + 1 uint16 offsets, each the position in the page of one item slot
//   slots     [0..3] left child page (0 in a leaf), [4..7] record number, the key
// Slots 0 .. n-1 hold the keys in ascending order (equal keys by record
// number); in an inner page slot n holds only the rightmost child. A free
// page holds the next free page's offset at [2..5]. m is even and
// 2 + 2(m + 1) + (m + 1)(key size + 8) <= 1024.
#include "formats/ntx.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "formats/binio.h"
#include "formats/data_error.h"
#include "formats/locks.h"
#include "formats/numtext.h"
#include "formats/textfile.h"

namespace vk {

namespace {

// A walk that goes deeper is taken to be in a loop. Offsets have 32 bits and pages 1024 bytes, so
// a file has at most 2^22 pages, and a tree that at least doubles at each level stays near 22
// levels.
constexpr int kMaxDepth = 64;

// Where each header field lies in page 0.
namespace header {
constexpr std::size_t kSignature = 0, kVersion = 2, kRoot = 4, kFree = 8, kItemSize = 12, kKeySize = 14,
                      kDecimals = 16, kMaxItems = 18, kHalfItems = 20, kExpr = 22, kExprRoom = 256,
                      kUnique = 278, kChanging = 279, kChanges = 280;
constexpr uint32_t kOurSignature = 6, kOurVersion = kOrderedNumbersVersion;
}  // namespace header

// Where the parts of a page lie.
constexpr int kOffsetTable = 2;
// The table has m + 1 entries because an inner page with m keys needs one more slot for its
// rightmost child. For m = 4 the slots start at 2 + 2 * 5 = 12.
constexpr int slot_table_end(int m) { return kOffsetTable + 2 * (m + 1); }
constexpr int kFreeNext = 2;  // in a free page: the next free page

// Reads errno, so it has to be called right after the write that failed, before another call can
// change it.
DataError write_failed(const std::string& path) {
    return DataError(DataError::Kind::Write, path, "write error: " + path, dos_error_of(errno));
}

}  // namespace

// Makes a text whose byte order is the order of the numbers. Blanks become zeros, and the digits
// of a negative number are turned round so that a greater amount sorts lower: at size 5 without
// decimals 12 gives "00012", -12 gives "-9987" and -13 gives "-9986". The sign sorts before the
// digits, so negatives come first.
std::string numeric_key(double n, int size, int decimals) {
    std::string shown = str_number(n, size, decimals);
    // A text with stars is kept as it is; a star sorts before both the minus sign and the digits.
    if (shown.find('*') != std::string::npos) return shown;
    // The sign is taken from the shown text and not from n, so that the key agrees with the number
    // as rounded.
    const bool negative = shown.find('-') != std::string::npos;
    std::string key = str_number(std::fabs(n), size, decimals);
    for (char& c : key) {
        if (c == ' ') c = '0';
        if (negative && c >= '0' && c <= '9') c = static_cast<char>('9' - (c - '0'));
    }
    if (negative) key[0] = '-';  // a column the sign took in shown, so never a digit
    return key;
}

// A page as it lies on disk, read in place through its offset table. The accessors check nothing:
// page() has checked the count and the offsets of what it read, and encode lays out the rest.
// Slots 0 to n() may be asked for a child, but only those below n() for a record number or key.
struct NtxFile::Page {
    unsigned char b[kIndexPage];
    int n() const { return bin::u16(b); }
    int off(int i) const { return bin::u16(b + kOffsetTable + 2 * i); }
    uint32_t child(int i) const { return bin::u32(b + off(i)); }
    uint32_t recno(int i) const { return bin::u32(b + off(i) + 4); }
    const unsigned char* key(int i) const { return b + off(i) + 8; }
    // Slot 0 answers for the whole page, even an empty one, since page() refuses a mix of zero and
    // other children.
    bool leaf() const { return child(0) == 0; }
};

// A page taken apart for editing. It is a copy, so it outlives the cached page it came from, and
// it may hold one item too many for a while during an insert; it must be down to max_items_ before
// it is stored.
struct NtxFile::Node {
    struct Item {
        uint32_t child = 0;
        uint32_t recno = 0;
        std::string key;
    };
    std::vector<Item> items;
    uint32_t right = 0;  // the rightmost child; 0 in a leaf
};

// The most items that fit, made even so that a split leaves two halves of m / 2; 0 when not even
// two fit. Each of the m + 1 slots costs its key, 8 bytes and a 2-byte offset: for a key of 10
// that is 1022 / 20 = 51, so m = 50, and 2 + 102 + 51 * 18 = 1022 bytes are used.
int NtxFile::items_per_page(int key_size) {
    if (key_size < 1) return 0;
    int m = static_cast<int>((kIndexPage - 2) / static_cast<uint32_t>(2 + key_size + 8)) - 1;
    if (m % 2) --m;
    return m >= 2 ? m : 0;
}

NtxFile::NtxFile() = default;
// Defined here, where the page type is complete.
NtxFile::NtxFile(NtxFile&&) noexcept = default;
NtxFile& NtxFile::operator=(NtxFile&&) noexcept = default;
NtxFile::~NtxFile() = default;
void NtxFile::corrupt(const std::string& why) const {
    throw DataError(DataError::Kind::CorruptIndex, path_, "index file corrupted " + path_ + ": " + why);
}

NtxFile NtxFile::open(const std::string& path, bool shared) {
    NtxFile x;
    x.path_ = path;
    bool ro = false;
    x.fd_ = bin::Fd(bin::open_locked(path, ro, shared));
    if (!x.fd_.ok()) throw open_failure(path, errno);
    remove_leftovers_of(path);  // what killed rebuilds of it left
    // Set before hold(), which does nothing for a file that is not shared.
    x.shared_ = shared;
    // Read while no other program changes it (closing the file on a
    // failure lets the lock go).
    x.hold(false);
    x.file_end_ = bin::file_size(x.fd_.get());
    unsigned char h[kIndexPage];
    if (x.file_end_ < 2 * kIndexPage || !bin::read_at(x.fd_.get(), h, kIndexPage, 0)) x.corrupt("shorter than a header and a page");
    int sig = bin::u16(h + header::kSignature);
    if (sig != 6 && sig != 7) x.corrupt("not an index file");
    x.root_ = bin::u32(h + header::kRoot);
    x.free_ = bin::u32(h + header::kFree);
    int item = bin::u16(h + header::kItemSize);
    x.key_size_ = bin::u16(h + header::kKeySize);
    x.decimals_ = bin::u16(h + header::kDecimals);
    x.max_items_ = bin::u16(h + header::kMaxItems);
    if (x.key_size_ < 1 || item != x.key_size_ + 8) x.corrupt("bad key size");
    // m is taken from the file and may differ from what items_per_page would choose, so the room
    // it needs is checked here; the page code later relies on it.
    if (x.max_items_ < 2 || slot_table_end(x.max_items_) + (x.max_items_ + 1) * item > static_cast<int>(kIndexPage))
        x.corrupt("bad items per page");
    if (!x.page_in_file(x.root_)) x.corrupt("root page outside the file");
    // Only the head of the free list is checked now; allocate checks each further page as it comes
    // up.
    if (x.free_ != 0 && (!x.page_in_file(x.free_) || x.free_ == x.root_)) x.corrupt("free page outside the file");
    const char* e = reinterpret_cast<const char*>(h + header::kExpr);
    std::size_t len = strnlen(e, header::kExprRoom);
    // A text that fills the whole field has no NUL to end it and is refused like an empty one.
    if (len == 0 || len == header::kExprRoom) x.corrupt("no key expression");
    x.key_expr_.assign(e, len);
    x.unique_ = h[header::kUnique] != 0;
    x.version_ = static_cast<int>(bin::u16(h + header::kVersion));
    // A writer on a shared file keeps the write lock while the mark is set, so a mark seen under
    // the read lock was left by a change that never ended.
    x.interrupted_ = h[header::kChanging] != 0;
    x.changes_ = bin::u32(h + header::kChanges);
    // A file that can only be read is refused after the checks, so a damaged one is reported as
    // damaged first.
    if (ro) {
        errno = EACCES;
        throw open_failure(path, EACCES);
    }
    x.let_go();
    return x;
}

// Gives the page from the cache, or reads and checks it once. The reference holds until that page
// is stored again, released or dropped with the whole cache; reading other pages leaves it alone,
// because the cache keeps pointers.
const NtxFile::Page& NtxFile::page(uint32_t offset) {
    auto it = cache_.find(offset);
    if (it != cache_.end()) return *it->second;
    if (!page_in_file(offset)) corrupt("page outside the file");
    auto p = std::make_unique<Page>();
    if (!bin::read_at(fd_.get(), p->b, kIndexPage, offset)) corrupt("unreadable page");
    int n = p->n();
    if (n > max_items_) corrupt("too many keys in a page");
    const int item = key_size_ + 8, table_end = slot_table_end(max_items_);
    // Slot n is included, since it holds the rightmost child. The offsets need not ascend; each
    // must only lie behind the table and leave room for a whole item.
    for (int i = 0; i <= n; ++i) {
        int o = p->off(i);
        if (o < table_end || o + item > static_cast<int>(kIndexPage)) corrupt("item outside its page");
    }
    bool leaf = p->child(0) == 0;
    for (int i = 1; i <= n; ++i)
        if ((p->child(i) == 0) != leaf) corrupt("a page both leaf and inner");
    return *cache_.emplace(offset, std::move(p)).first->second;
}

NtxFile::Node NtxFile::load_node(uint32_t offset) {
    const Page& p = page(offset);
    Node n;
    int count = p.n();
    n.items.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        n.items[static_cast<std::size_t>(i)] = {p.child(i), p.recno(i),
                                                std::string(reinterpret_cast<const char*>(p.key(i)), static_cast<std::size_t>(key_size_))};
    }
    // Read from slot count, one past the last key; it is 0 in a leaf.
    n.right = p.child(count);
    return n;
}

namespace {
void encode(unsigned char* b, const NtxFile::Node& n, int m, int key_size) {
    const int item = key_size + 8, base = slot_table_end(m);
    // A page holds at most m keys, and every slot lies inside the page.
    assert(n.items.size() <= static_cast<std::size_t>(m));
    assert(base + (m + 1) * item <= static_cast<int>(kIndexPage));
    // Clears what earlier use may have left, so unused slots and the tail of the page are zeros.
    std::memset(b, 0, kIndexPage);
    bin::put16(b, static_cast<uint32_t>(n.items.size()));
    // The whole table is written even when few slots are in use, with the slots in order: for a
    // key of 10 and m = 50 they lie at 104, 122, 140 and so on.
    for (int i = 0; i <= m; ++i) bin::put16(b + kOffsetTable + 2 * i, static_cast<uint32_t>(base + i * item));
    for (std::size_t i = 0; i < n.items.size(); ++i) {
        unsigned char* s = b + base + static_cast<int>(i) * item;
        bin::put32(s, n.items[i].child);
        bin::put32(s + 4, n.items[i].recno);
        // Copies key_size bytes without looking at the string's length, so each key must already
        // be padded to full size.
        std::memcpy(s + 8, n.items[i].key.data(), static_cast<std::size_t>(key_size));
    }
    bin::put32(b + base + static_cast<int>(n.items.size()) * item, n.right);
}
}  // namespace

// Writes first and caches afterwards, so a failed write leaves the cached page as it was. The old
// page object is freed here, which ends any reference page() gave for this offset.
void NtxFile::store_node(uint32_t offset, const Node& n) {
    auto p = std::make_unique<Page>();
    encode(p->b, n, max_items_, key_size_);
    if (!bin::write_at(fd_.get(), p->b, kIndexPage, offset)) throw write_failed(path_);
    cache_[offset] = std::move(p);
}

bool NtxFile::page_in_file(uint32_t offset) const {
    // The sum is made in 64 bits, as an offset near 4 GB would wrap in 32. Page 0, the header, is
    // never accepted.
    return offset >= kIndexPage && offset % kIndexPage == 0 && offset + static_cast<uint64_t>(kIndexPage) <= file_end_;
}

// The first free page, else a new one at the end. The free page must be
// one this file let go of (blank but for the next one's offset): a damaged
// free list never hands out a page that still holds keys.
uint32_t NtxFile::allocate() {
    if (free_ == 0) {
        // Only the known end moves; the file itself grows when the caller stores the page.
        uint32_t o = static_cast<uint32_t>(file_end_);
        file_end_ += kIndexPage;
        return o;
    }
    const uint32_t o = free_;
    unsigned char b[kIndexPage];
    // A cached page was reached through the tree or stored in it, and release takes a page out of
    // the cache, so a free page found there is still in use.
    if (!page_in_file(o) || o == root_ || cache_.count(o)) corrupt("free page in use");
    if (!bin::read_at(fd_.get(), b, kIndexPage, o)) corrupt("unreadable page");
    // This is just the form release writes: a count of zero, the next offset in bytes 2 to 5, and
    // zeros from byte 6 on.
    const bool blank = bin::u16(b) == 0 && std::all_of(b + kFreeNext + 4, b + kIndexPage, [](unsigned char c) { return c == 0; });
    const uint32_t next = bin::u32(b + kFreeNext);
    if (!blank || (next != 0 && (!page_in_file(next) || next == o))) corrupt("free page in use");
    // The new head is kept in memory and reaches the file with the next header.
    free_ = next;
    return o;
}

// Puts the page at the head of the free list, so the last one released is the first reused. With
// free_ at 3072, releasing 5120 writes 3072 into that page and makes free_ 5120.
void NtxFile::release(uint32_t offset) {
    unsigned char b[kIndexPage] = {};
    bin::put32(b + kFreeNext, free_);
    if (!bin::write_at(fd_.get(), b, kIndexPage, offset)) throw write_failed(path_);
    // Without this allocate would refuse the page as still in use.
    cache_.erase(offset);
    free_ = offset;
}

void NtxFile::encode_header(unsigned char* h) const {
    std::memset(h, 0, kIndexPage);
    bin::put16(h + header::kSignature, header::kOurSignature);
    bin::put16(h + header::kVersion, header::kOurVersion);
    bin::put32(h + header::kRoot, root_);
    bin::put32(h + header::kFree, free_);
    bin::put16(h + header::kItemSize, static_cast<uint32_t>(key_size_ + 8));
    bin::put16(h + header::kKeySize, static_cast<uint32_t>(key_size_));
    bin::put16(h + header::kDecimals, static_cast<uint32_t>(decimals_));
    bin::put16(h + header::kMaxItems, static_cast<uint32_t>(max_items_));
    bin::put16(h + header::kHalfItems, static_cast<uint32_t>(max_items_ / 2));
    // At most 255 bytes are copied, so the cleared last byte of the field ends the text.
    std::memcpy(h + header::kExpr, key_expr_.data(), std::min(key_expr_.size(), header::kExprRoom - 1));
    h[header::kUnique] = unique_ ? 1 : 0;
    // After an interrupted change the mark is written again with each header, so a later good
    // change does not hide the earlier one; build_in_place clears it.
    h[header::kChanging] = changing_ || interrupted_ ? 1 : 0;
    bin::put32(h + header::kChanges, changes_);
}

// Calls nest, and looking_ counts them; the lock is taken by the outermost, or again when a write
// is asked for within a read. A lock raised that way stays a write lock until the count is back at
// zero.
void NtxFile::hold(bool writing) {
    if (!shared_) return;
    // A look that turns into a change takes the write lock over its read
    // lock (a program's own locks never stop each other).
    if (looking_ > 0 && (!writing || writing_)) {
        ++looking_;
        return;
    }
    if (!lock::wait_for(fd_.get(), writing ? lock::Kind::Write : lock::Kind::Read, lock::kUpdate, 1, lock::kUpdateWait))
        throw DataError(DataError::Kind::Open, path_, "open error: " + path_ + ": held by another program too long",
                        dos_error_of(EWOULDBLOCK), true);
    writing_ = writing;
    // Only the outermost call reads afresh: a nested one is already under a lock that keeps other
    // writers out.
    if (looking_++ == 0 && root_ != 0) read_afresh();  // 0 while it opens, which reads the header itself
}

void NtxFile::let_go() {
    // A call beyond the matching hold() finds the count at zero and does nothing.
    if (shared_ && looking_ > 0 && --looking_ == 0) {
        lock::release(fd_.get(), lock::kUpdate);
        writing_ = false;
    }
}

bool NtxFile::look_afresh() {
    Looking look(*this, false);
    return interrupted_;
}

void NtxFile::read_afresh() {
    unsigned char h[header::kChanges + 4];
    if (!bin::read_at(fd_.get(), h, sizeof h, 0)) corrupt("unreadable header");
    // A writer raises the count before it touches a page, so an equal count means that the cached
    // pages still hold.
    if (bin::u32(h + header::kChanges) == changes_) return;
    changes_ = bin::u32(h + header::kChanges);
    root_ = bin::u32(h + header::kRoot);
    free_ = bin::u32(h + header::kFree);
    interrupted_ = h[header::kChanging] != 0;
    file_end_ = bin::file_size(fd_.get());
    // Which pages changed is not recorded, so all are dropped.
    cache_.clear();
    if (root_ < kIndexPage || root_ + static_cast<uint64_t>(kIndexPage) > file_end_) corrupt("root page outside the file");
}

void NtxFile::write_header() {
    unsigned char h[kIndexPage];
    encode_header(h);
    if (!bin::write_at(fd_.get(), h, kIndexPage, 0)) throw write_failed(path_);
}

// Keys lie end to end in one buffer, each of exactly key_size_ bytes, with the record numbers
// beside them in the same order. A negative size counts as 0, or it would turn into a huge
// unsigned one.
IndexKeys::IndexKeys(int key_size, std::size_t expected) : key_size_(static_cast<std::size_t>(std::max(key_size, 0))) {
    bytes_.reserve(expected * key_size_);
    recnos_.reserve(expected);
}

// Cuts or pads the key to the full size: at size 5 "AB" is kept as "AB" and three blanks,
// "ABCDEFG" as "ABCDE".
void IndexKeys::add(std::string_view key, uint32_t recno) {
    std::size_t n = std::min(key.size(), key_size_);
    bytes_.append(key.data(), n);
    bytes_.append(key_size_ - n, ' ');
    recnos_.push_back(recno);
}

IndexKeys IndexKeys::of(int key_size, std::vector<IndexEntry> entries) {
    IndexKeys keys(key_size, entries.size());
    for (const IndexEntry& e : entries) keys.add(e.key, e.recno);
    return keys;
}

namespace {

// A key's place in the sort: its first eight bytes as one number (in the
// order of the bytes), so that most comparisons need no look at the keys.
struct SortItem {
    uint64_t head;
    uint32_t index;
    uint32_t recno;
};

uint64_t head_of(std::string_view key) {
    uint64_t h = 0;
    // The first byte goes to the top, so comparing the numbers is comparing the bytes: "AB" gives
    // 0x4142 followed by six zero bytes.
    for (std::size_t i = 0; i < 8; ++i) h = h << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return h;
}

// The keys' order (by key, then by record number), without the later
// records of a key when the index is unique.
std::vector<SortItem> sorted(const IndexKeys& keys, bool unique) {
    const std::size_t n = keys.size(), size = static_cast<std::size_t>(keys.key_size());
    std::vector<SortItem> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = {head_of(keys.key(i)), static_cast<uint32_t>(i), keys.recno(i)};
    // Asked only when the heads are equal, so it starts at byte 8; for a key of 10 it compares the
    // last two bytes.
    auto rest = [&](const SortItem& a, const SortItem& b) {
        return size > 8 ? std::memcmp(keys.key(a.index).data() + 8, keys.key(b.index).data() + 8, size - 8) : 0;
    };
    std::sort(order.begin(), order.end(), [&](const SortItem& a, const SortItem& b) {
        if (a.head != b.head) return a.head < b.head;
        int c = rest(a, b);
        // Record numbers break the tie, so the unique pass below, which keeps the first of equal
        // keys, keeps the lowest record.
        return c != 0 ? c < 0 : a.recno < b.recno;
    });
    if (unique)
        order.erase(std::unique(order.begin(), order.end(),
                                [&](const SortItem& a, const SortItem& b) { return a.head == b.head && rest(a, b) == 0; }),
                    order.end());
    return order;
}

}  // namespace

NtxFile NtxFile::build(const std::string& path, const std::string& key_expr, int key_size, int decimals,
                       std::vector<IndexEntry> entries, bool unique) {
    return build(path, key_expr, key_size, decimals, IndexKeys::of(key_size, std::move(entries)), unique);
}

NtxFile NtxFile::build(const std::string& path, const std::string& key_expr, int key_size, int decimals,
                       const IndexKeys& keys, bool unique) {
    std::string bytes;
    // The whole file is made in memory first, so a key that is too long is refused before the disk
    // is touched.
    image(path, key_expr, key_size, decimals, keys, unique, bytes);
    if (!write_file_atomically(path, bytes)) throw write_failed(path);
    // Opened in the usual way, so the new file goes through the same checks as any other.
    return open(path);
}

// Builds the tree from the bottom up: the leaves first, then a level of the items left between
// them, until one page holds all that remain. The returned object has the layout and the root but
// no open file; the pages are in bytes.
NtxFile NtxFile::image(const std::string& path, const std::string& key_expr, int key_size, int decimals,
                       const IndexKeys& keys, bool unique, std::string& bytes) {
    const int m = items_per_page(key_size);
    if (m == 0) throw DataError(DataError::Kind::BadKey, path, "index key too long for a page: " + path);
    std::vector<SortItem> level = sorted(keys, unique);
    const int item = key_size + 8, base = slot_table_end(m);
    // Room for the header comes first, so that a position in bytes is also the offset in the file.
    bytes.assign(kIndexPage, '\0');
    bytes.reserve((level.size() / static_cast<std::size_t>(m) * 9 / 8 + 16) * kIndexPage);
    // One page of count items from level[first], each with the page
    // beneath it (none in a leaf), and the rightmost child after them.
    std::vector<uint32_t> below;  // pages of the level beneath: one more than the items
    // below[g] holds the keys that sort before level[g], and its last entry those after the last
    // item.
    auto child = [&](std::size_t g) { return below.empty() ? 0u : below[g]; };
    auto add_page = [&](std::size_t first, std::size_t count) {
        std::size_t at = bytes.size();
        bytes.resize(at + kIndexPage);
        // Taken after the resize, which may move the buffer.
        unsigned char* b = bin::uc(bytes) + at;
        bin::put16(b, static_cast<uint32_t>(count));
        for (int i = 0; i <= m; ++i) bin::put16(b + kOffsetTable + 2 * i, static_cast<uint32_t>(base + i * item));
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char* slot = b + base + static_cast<int>(i) * item;
            bin::put32(slot, child(first + i));
            bin::put32(slot + 4, level[first + i].recno);
            std::memcpy(slot + 8, keys.key(level[first + i].index).data(), static_cast<std::size_t>(key_size));
        }
        bin::put32(b + base + static_cast<int>(count) * item, child(first + count));
        return static_cast<uint32_t>(at);
    };
    uint32_t root = 0;
    for (;;) {
        const std::size_t n = level.size();
        if (n <= static_cast<std::size_t>(m)) {
            // Runs for no keys too, giving an empty leaf as the root, so that a file has its
            // header and one page at least.
            root = add_page(0, n);
            break;
        }
        // Pages filled evenly, one item between neighbours going up a level.
        const std::size_t pages = (n + 1 + m) / (m + 1);
        // With m = 50 and 120 items there are 171 / 51 = 3 pages; two items go up, and the other
        // 118 are spread as 40, 39 and 39.
        const std::size_t placed = n - (pages - 1), per_page = placed / pages, extra = placed % pages;
        std::vector<SortItem> up;
        std::vector<uint32_t> up_below;
        up.reserve(pages);
        up_below.reserve(pages);
        std::size_t g = 0;
        for (std::size_t p = 0; p < pages; ++p) {
            std::size_t count = per_page + (p < extra ? 1 : 0);
            up_below.push_back(add_page(g, count));
            g += count;
            // The item between two pages leaves this level altogether: a key is stored once, in an
            // inner page or in a leaf.
            if (p + 1 < pages) up.push_back(level[g++]);
        }
        // Replaced only when the level is complete, as add_page reads both lists.
        level = std::move(up);
        below = std::move(up_below);
    }
    NtxFile x;
    x.path_ = path;
    x.key_expr_ = key_expr;
    x.key_size_ = key_size;
    x.decimals_ = decimals;
    x.max_items_ = m;
    x.root_ = root;
    x.unique_ = unique;
    // The header goes into the image first, then the image replaces the file.
    x.encode_header(bin::uc(bytes));
    return x;
}

void NtxFile::build_in_place(const IndexKeys& keys) {
    Looking look(*this, true);
    // The image is made as for a new file; it is written over this one
    // under the change mark, which is cleared last.
    std::string bytes;
    NtxFile made = image(path_, key_expr_, key_size_, decimals_, keys, unique_, bytes);
    changing_ = true;
    ++changes_;
    // The mark and the new count reach the file before the first page is written over, so a
    // rebuild cut short is noticed by the next program.
    write_header();
    // The image's own header is left out, as it knows neither the mark nor the count. Cutting the
    // file drops pages of a longer former tree.
    if (!bin::write_at(fd_.get(), bytes.data() + kIndexPage, bytes.size() - kIndexPage, kIndexPage) ||
        ftruncate(fd_.get(), static_cast<off_t>(bytes.size())) != 0)
        throw write_failed(path_);
    // Taken over once the pages are written; the last header then names the new root and clears
    // the mark.
    root_ = made.root_;
    free_ = 0;
    file_end_ = bytes.size();
    cache_.clear();
    changing_ = false;
    interrupted_ = false;
    write_header();
}

namespace {
// Orders by key, then by record number, so entries with equal keys still have one fixed place.
// Only as many bytes as k has are compared, so a short k equals each key that begins with it.
int compare_item(const unsigned char* key, uint32_t recno, std::string_view k, uint32_t r, std::size_t size) {
    int c = std::memcmp(key, k.data(), std::min(size, k.size()));
    if (c != 0) return c;
    return recno < r ? -1 : recno > r ? 1 : 0;
}
// The first slot of the page whose item is not `before` the target.
template <class Page, class Before>
int bounding_slot(const Page& p, Before before) {
    // Halving needs the items that are before the target to come first. With 5 items of which 0 to
    // 2 are before, it tries 2, 4 and 3 and gives 3; when all are before, it gives n, the
    // rightmost child.
    int lo = 0, hi = p.n();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (before(p, mid)) lo = mid + 1; else hi = mid;
    }
    return lo;
}
}  // namespace

// Finds a neighbour of the target in one walk from root to leaf: the first item not before it, or
// else the last one before it. Inner pages hold entries too, so each page may offer a candidate,
// and one found deeper lies nearer the target and replaces the one from above.
template <class Before>
std::optional<IndexEntry> NtxFile::descend(Before before, bool take_bounding_slot) {
    std::optional<IndexEntry> best;
    uint32_t off = root_;
    for (int depth = 0;; ++depth) {
        if (depth > kMaxDepth) corrupt("pages in a loop");
        const Page& p = page(off);
        int lo = bounding_slot(p, before);
        int slot = take_bounding_slot ? lo : lo - 1;
        // The slot may be n or -1, when this page has no item on the wanted side; the candidate
        // from a page above then stands.
        if (slot >= 0 && slot < p.n())
            best = IndexEntry{std::string(reinterpret_cast<const char*>(p.key(slot)), static_cast<std::size_t>(key_size_)),
                              p.recno(slot)};
        if (p.leaf()) return best;
        // The child at lo holds the items between lo - 1 and lo, so it is the right way down for
        // both kinds of search.
        off = p.child(lo);
    }
}

std::optional<IndexEntry> NtxFile::first() {
    Looking look(*this, false);
    return lower_bound([](const Page&, int) { return false; });
}
std::optional<IndexEntry> NtxFile::last() {
    Looking look(*this, false);
    return upper_neighbour([](const Page&, int) { return true; });
}
std::optional<IndexEntry> NtxFile::next(std::string_view key, uint32_t recno) {
    Looking look(*this, false);
    const std::size_t ks = static_cast<std::size_t>(key_size_);
    // Equal counts as before, so the answer lies strictly after the given entry, which need not be
    // in the index any more.
    return lower_bound([&](const Page& p, int i) { return compare_item(p.key(i), p.recno(i), key, recno, ks) <= 0; });
}
std::optional<IndexEntry> NtxFile::prev(std::string_view key, uint32_t recno) {
    Looking look(*this, false);
    const std::size_t ks = static_cast<std::size_t>(key_size_);
    return upper_neighbour([&](const Page& p, int i) { return compare_item(p.key(i), p.recno(i), key, recno, ks) < 0; });
}
std::optional<IndexEntry> NtxFile::seek(std::string_view prefix) {
    Looking look(*this, false);
    std::size_t len = std::min(prefix.size(), static_cast<std::size_t>(key_size_));
    // Gives the first key that begins with the prefix or, when there is none, the next greater
    // one; the caller has to compare.
    return lower_bound([&](const Page& p, int i) { return std::memcmp(p.key(i), prefix.data(), len) < 0; });
}

bool NtxFile::contains(std::string_view key_in, uint32_t recno) {
    Looking look(*this, false);
    std::string key(key_in);
    // Padded or cut just as insert does it, or a short key would not be found again.
    key.resize(static_cast<std::size_t>(key_size_), ' ');
    const std::size_t ks = key.size();
    std::optional<IndexEntry> e =
        lower_bound([&](const Page& p, int i) { return compare_item(p.key(i), p.recno(i), key, recno, ks) < 0; });
    // The bound may be a later entry, so both key and record number are compared.
    return e && e->recno == recno && e->key == key;
}

// Opens a change: the lock, then the mark and the new count on disk, before a page is touched. A
// call within an open change does nothing, so a caller can put many inserts and removals between
// one pair of header writes.
void NtxFile::begin_change() {
    if (changing_) return;
    // Comes before the count is raised, as it may read a newer count from the file.
    hold(true);
    changing_ = true;
    ++changes_;
    write_header();
}

void NtxFile::end_change() {
    if (!changing_) return;
    changing_ = false;
    // Written before the lock goes, so the next program to look finds the new root and free page.
    write_header();
    let_go();
}

// No header is written here: the one from begin_change still carries the mark.
void NtxFile::abandon_change() {
    // The mark stays on the file until it is built again: whoever opens or
    // looks at it next does that.
    changing_ = false;
    interrupted_ = true;
    let_go();
}

// Adds the entry in a leaf and splits full pages on the way back up. The unique flag is not looked
// at, so a caller that wants one entry for each key must check first.
void NtxFile::insert(std::string_view key_in, uint32_t recno) {
    bool own = !changing_;
    if (own) begin_change();
    std::string key(key_in);
    key.resize(static_cast<std::size_t>(key_size_), ' ');
    struct Step { uint32_t off; int idx; };
    std::vector<Step> path;
    uint32_t off = root_;
    for (int depth = 0;; ++depth) {
        if (depth > kMaxDepth) corrupt("pages in a loop");
        const Page& p = page(off);
        int lo = bounding_slot(p, [&](const Page& pg, int i) {
            return compare_item(pg.key(i), pg.recno(i), key, recno, key.size()) <= 0;
        });
        // The slot taken in each page is kept, because a split below puts its middle item at that
        // very place.
        path.push_back({off, lo});
        if (p.leaf()) break;
        off = p.child(lo);
    }
    std::size_t level = path.size() - 1;
    Node node = load_node(path[level].off);
    node.items.insert(node.items.begin() + path[level].idx, Node::Item{0, recno, key});
    for (;;) {
        if (node.items.size() <= static_cast<std::size_t>(max_items_)) {
            store_node(path[level].off, node);
            break;
        }
        // Split: the left half moves to a new page, the middle item goes up,
        // the right half keeps the page its parent already points to.
        std::size_t mid = node.items.size() / 2;
        Node left, right;
        left.items.assign(node.items.begin(), node.items.begin() + static_cast<long>(mid));
        // The middle item's child holds keys between the left half and that item, so it becomes
        // the left half's rightmost.
        left.right = node.items[mid].child;
        Node::Item median = node.items[mid];
        right.items.assign(node.items.begin() + static_cast<long>(mid) + 1, node.items.end());
        right.right = node.right;
        uint32_t left_off = allocate();
        store_node(left_off, left);
        store_node(path[level].off, right);
        median.child = left_off;
        // The tree grows only here, by a new root above the old one, so the leaves stay at one
        // depth.
        if (level == 0) {
            Node r;
            r.items.push_back(median);
            r.right = path[0].off;
            root_ = allocate();
            store_node(root_, r);
            break;
        }
        --level;
        node = load_node(path[level].off);
        // Goes in before the item whose child was split: that item still points to the right half,
        // and the new one points to the left.
        node.items.insert(node.items.begin() + path[level].idx, median);
    }
    if (own) end_change();
}

bool NtxFile::remove(std::string_view key_in, uint32_t recno) {
    Looking look(*this, true);
    std::string key(key_in);
    key.resize(static_cast<std::size_t>(key_size_), ' ');
    struct Step { uint32_t off; int idx; };
    std::vector<Step> path;
    uint32_t off = root_;
    bool found = false;
    for (int depth = 0;; ++depth) {
        if (depth > kMaxDepth) corrupt("pages in a loop");
        const Page& p = page(off);
        int lo = bounding_slot(p, [&](const Page& pg, int i) {
            return compare_item(pg.key(i), pg.recno(i), key, recno, key.size()) < 0;
        });
        path.push_back({off, lo});
        // Inner pages hold entries too, so the search may end above the leaves.
        if (lo < p.n() && compare_item(p.key(lo), p.recno(lo), key, recno, key.size()) == 0) {
            found = true;
            break;
        }
        if (p.leaf()) break;
        off = p.child(lo);
    }
    // Nothing has been written yet, so a missing entry leaves the file and its change count alone.
    if (!found) return false;
    bool own = !changing_;
    if (own) begin_change();
    std::size_t level = path.size() - 1;
    Node node = load_node(path[level].off);
    if (node.right != 0) {
        // An inner item: its place is taken by the greatest item of its left
        // subtree, which leaves a leaf.
        std::size_t target = level;
        int idx = path[target].idx;
        uint32_t o = node.items[static_cast<std::size_t>(idx)].child;
        for (int depth = 0;; ++depth) {
            if (depth > kMaxDepth) corrupt("pages in a loop");
            const Page& p = page(o);
            // The way down is always the rightmost child, so n is the place to note for filling up
            // later.
            path.push_back({o, p.n()});
            if (p.leaf()) break;
            o = p.child(p.n());
        }
        level = path.size() - 1;
        Node leaf = load_node(path[level].off);
        if (leaf.items.empty()) corrupt("an empty leaf");
        Node::Item pred = leaf.items.back();
        leaf.items.pop_back();
        // The child stays: it still leads to the left subtree, now without its greatest item.
        node.items[static_cast<std::size_t>(idx)].key = pred.key;
        node.items[static_cast<std::size_t>(idx)].recno = pred.recno;
        // Stored before the filling up below, which may load this page again as a parent and must
        // find the new key.
        store_node(path[target].off, node);
        node = std::move(leaf);
    } else {
        node.items.erase(node.items.begin() + path[level].idx);
    }
    const std::size_t min = static_cast<std::size_t>(max_items_ / 2);
    for (;;) {
        uint32_t here = path[level].off;
        if (level == 0) {
            // A root without items but with one child gives way to that child, and the tree loses
            // a level. A root that is a leaf may stay empty.
            if (node.items.empty() && node.right != 0) {
                root_ = node.right;
                release(here);
            } else {
                store_node(here, node);
            }
            break;
        }
        if (node.items.size() >= min) {
            store_node(here, node);
            break;
        }
        Node parent = load_node(path[level - 1].off);
        const std::size_t i = static_cast<std::size_t>(path[level - 1].idx);
        // A parent without items has no second child to borrow from or join with, so the page
        // stays small.
        if (parent.items.empty()) {
            store_node(here, node);
            break;
        }
        // The place after the last item stands for the rightmost child, so the children can be
        // counted through as one list.
        auto child_at = [&](std::size_t j) { return j < parent.items.size() ? parent.items[j].child : parent.right; };
        auto set_child = [&](std::size_t j, uint32_t v) {
            if (j < parent.items.size()) parent.items[j].child = v; else parent.right = v;
        };
        if (i > 0) {
            uint32_t left_off = child_at(i - 1);
            Node left = load_node(left_off);
            Node::Item& sep = parent.items[i - 1];
            // The left neighbour can spare an item and still keep the minimum. The item moves by
            // way of the parent: the separator comes down in front of this page, and the
            // neighbour's last item takes its place.
            if (left.items.size() > min) {
                // The neighbour's rightmost child comes along, as its keys lie between that
                // neighbour's last item and the separator.
                node.items.insert(node.items.begin(), Node::Item{left.right, sep.recno, sep.key});
                sep.key = left.items.back().key;
                sep.recno = left.items.back().recno;
                left.right = left.items.back().child;
                left.items.pop_back();
                store_node(left_off, left);
                store_node(here, node);
                store_node(path[level - 1].off, parent);
                break;
            }
            // Both pages and the separator fit in one: for m = 4 at most 2 + 1 + 1 = 4 items.
            left.items.push_back(Node::Item{left.right, sep.recno, sep.key});
            left.items.insert(left.items.end(), node.items.begin(), node.items.end());
            left.right = node.right;
            parent.items.erase(parent.items.begin() + static_cast<long>(i) - 1);
            // Erasing the separator took the link to the left page with it, and the place behind
            // it still points to the page about to be released.
            set_child(i - 1, left_off);
            store_node(left_off, left);
            release(here);
        } else {
            // Only the leftmost child gets here, and the parent has an item, so a right neighbour
            // exists.
            uint32_t right_off = child_at(i + 1);
            Node right = load_node(right_off);
            Node::Item& sep = parent.items[i];
            if (right.items.size() > min) {
                node.items.push_back(Node::Item{node.right, sep.recno, sep.key});
                // Set after the old rightmost child has gone into the item above, or that child
                // would be lost.
                node.right = right.items.front().child;
                sep.key = right.items.front().key;
                sep.recno = right.items.front().recno;
                right.items.erase(right.items.begin());
                store_node(right_off, right);
                store_node(here, node);
                store_node(path[level - 1].off, parent);
                break;
            }
            node.items.push_back(Node::Item{node.right, sep.recno, sep.key});
            node.items.insert(node.items.end(), right.items.begin(), right.items.end());
            node.right = right.right;
            parent.items.erase(parent.items.begin() + static_cast<long>(i));
            // The erased separator held the link to this page; what moved into its place points to
            // the right page, which is released.
            set_child(i, here);
            store_node(here, node);
            release(right_off);
        }
        // The parent lost an item and may now be too small itself, so the same test runs one level
        // up; it is stored there.
        node = std::move(parent);
        --level;
    }
    if (own) end_change();
    return true;
}

// Walks the tree in key order with its own stack. Each frame counts through the children, giving
// the item before a child and then going into it: for two items that is child 0, item 0, child 1,
// item 1, child 2.
std::vector<IndexEntry> NtxFile::entries() {
    Looking look(*this, false);
    std::vector<IndexEntry> out;
    std::unordered_set<uint32_t> seen;
    struct Frame { uint32_t off; int i; };
    std::vector<Frame> stack{{root_, 0}};
    seen.insert(root_);
    while (!stack.empty()) {
        if (stack.size() > kMaxDepth) corrupt("pages too deep");
        Frame& f = stack.back();
        const Page& p = page(f.off);
        if (f.i > p.n()) {
            stack.pop_back();
            continue;
        }
        // Counted on before the push at the end, which may move the stack and leave f pointing
        // nowhere.
        int i = f.i++;
        if (i > 0)
            out.push_back({std::string(reinterpret_cast<const char*>(p.key(i - 1)), static_cast<std::size_t>(key_size_)), p.recno(i - 1)});
        if (!p.leaf()) {
            uint32_t c = p.child(i);
            // A page with two parents would have its entries listed twice, and a loop would go
            // round until the depth limit; each page may be entered once.
            if (!seen.insert(c).second) corrupt("a page reached twice");
            stack.push_back({c, 0});
        }
    }
    return out;
}

}  // namespace vk
