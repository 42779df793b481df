#include "formats/dbt.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <optional>
#include <utility>

#include "formats/binio.h"
#include "formats/data_error.h"
#include "formats/locks.h"
#include "formats/textfns.h"

namespace vk {

namespace {

DataError corrupt(const std::string& path, const std::string& why) {
    return DataError(DataError::Kind::CorruptMemo, path, "corrupted memo file " + path + ": " + why);
}

// Rounds up, so a partly filled last block counts as taken.
uint32_t blocks_in(uint64_t size) { return static_cast<uint32_t>((size + kMemoBlock - 1) / kMemoBlock); }

}  // namespace

// Even an empty text takes one block, for its marks. The marks count towards the size: a text of
// kMemoBlock - 2 bytes still fits one block, one byte more needs two.
std::string memo_blocks(std::string_view text) {
    std::string bytes(text);
    bytes += "\x1a\x1a";
    bytes.resize((bytes.size() + kMemoBlock - 1) / kMemoBlock * kMemoBlock, '\0');
    return bytes;
}

DbtFile DbtFile::open(const std::string& path, bool shared) {
    bool ro = false;
    bin::Fd fd(bin::open_locked(path, ro, shared));
    if (!fd.ok()) throw open_failure(path, errno);
    DbtFile m = from(std::move(fd), path, ro);
    m.shared_ = shared;
    return m;
}

DbtFile DbtFile::open_for_reading(const std::string& path) {
    bin::Fd fd(bin::open_unlocked_for_reading(path));
    if (!fd.ok()) throw open_failure(path, errno);
    return from(std::move(fd), path, true);
}

DbtFile DbtFile::from(bin::Fd fd, const std::string& path, bool read_only) {
    DbtFile m;
    m.path_ = path;
    m.fd_ = std::move(fd);
    m.read_only_ = read_only;
    unsigned char h[4];
    if (!bin::read_at(m.fd_.get(), h, 4, 0)) throw corrupt(path, "no header");
    // Another writer may have left the counter behind the end of the file:
    // the free space never starts before the file's end.
    uint64_t size = bin::file_size(m.fd_.get());
    // With a counter of 3 and a file of five and a half blocks this gives 6. The 1 keeps the
    // header block from ever being handed out.
    m.next_free_ = std::max<uint32_t>({bin::u32(h), blocks_in(size), 1u});
    if (m.next_free_ > (1u << 23)) throw corrupt(path, "next free block out of range");
    return m;
}

DbtFile DbtFile::create(const std::string& path) {
    DbtFile m;
    m.path_ = path;
    m.fd_ = bin::Fd(bin::create_locked(path));
    if (!m.fd_.ok()) throw open_failure(path, errno);
    std::string h(kMemoBlock, '\0');
    bin::put32(bin::uc(h), 1);
    h[16] = 0x03;
    if (!bin::write_at(m.fd_.get(), h.data(), h.size(), 0))
        throw DataError(DataError::Kind::Write, path, "write error: " + path, dos_error_of(errno));
    return m;
}

namespace {

// Where the text ends in these bytes: its end mark, or a NUL byte.
const char* text_end(const char* bytes, std::size_t n) {
    const void* eof = std::memchr(bytes, '\x1a', n);
    std::size_t before_eof = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - bytes) : n;
    const void* nul = std::memchr(bytes, '\0', before_eof);
    return static_cast<const char*>(nul ? nul : eof);
}

}  // namespace

std::string DbtFile::read(uint32_t block) const {
    std::optional<lock::Update> reading;
    if (shared_) reading.emplace(fd_.get(), lock::Kind::Read, path_.c_str());
    uint64_t size = bin::file_size(fd_.get());
    const uint64_t start = static_cast<uint64_t>(block) * kMemoBlock;
    if (block == 0 || start >= size) throw corrupt(path_, "memo block " + std::to_string(block) + " outside the file");
    auto unreadable = [&] { return corrupt(path_, "unreadable block"); };
    // Most memos are short: a few blocks read into the text hold them.
    std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(4 * kMemoBlock, size - start));
    std::string text(n, '\0');
    if (!bin::read_at(fd_.get(), text.data(), n, start)) throw unreadable();
    if (const char* end = text_end(text.data(), n)) {
        text.resize(static_cast<std::size_t>(end - text.data()));
        return text;
    }
    // A longer one is looked through for its end first, so that the text
    // is made once at its length and read into in one go.
    std::size_t length = n;
    char buf[64 * 1024];
    for (uint64_t at = start + n; length <= kMaxTextLength; at += n, length += n) {
        if (at >= size) break;
        n = static_cast<std::size_t>(std::min<uint64_t>(sizeof buf, size - at));
        if (!bin::read_at(fd_.get(), buf, n, at)) throw unreadable();
        if (const char* end = text_end(buf, n)) {
            length += static_cast<std::size_t>(end - buf);
            break;
        }
    }
    // A text runs to its end mark, and no text is longer than a text may
    // be: a file without the mark is damaged, not read whole.
    if (length > kMaxTextLength) throw corrupt(path_, "memo at block " + std::to_string(block) + " has no end");
    std::size_t had = text.size();
    text.resize(length);
    if (!bin::read_at(fd_.get(), text.data() + had, length - had, start + had)) throw unreadable();
    return text;
}

uint32_t DbtFile::write(std::string_view text) {
    auto failed = [&] { return DataError(DataError::Kind::Write, path_, "write error: " + path_, dos_error_of(errno)); };
    if (read_only_) {
        errno = EACCES;
        throw failed();
    }
    std::optional<lock::Update> writing;
    if (shared_) {
        writing.emplace(fd_.get(), lock::Kind::Write, path_.c_str());
        unsigned char h[4];
        if (!bin::read_at(fd_.get(), h, 4, 0)) throw corrupt(path_, "no header");
        next_free_ = std::max<uint32_t>({bin::u32(h), blocks_in(bin::file_size(fd_.get())), 1u});
    }
    std::string bytes = memo_blocks(text);
    const uint32_t blocks = static_cast<uint32_t>(bytes.size() / kMemoBlock);
    auto run = std::find_if(released_.begin(), released_.end(), [&](const Run& r) { return r.count >= blocks; });
    uint32_t block = run != released_.end() ? run->first : next_free_;
    if (!bin::write_at(fd_.get(), bytes.data(), bytes.size(), static_cast<uint64_t>(block) * kMemoBlock)) throw failed();
    if (run != released_.end()) {
        run->first += blocks;
        run->count -= blocks;
        if (run->count == 0) released_.erase(run);
        return block;
    }
    next_free_ = block + blocks;
    unsigned char h[4];
    bin::put32(h, next_free_);
    if (!bin::write_at(fd_.get(), h, 4, 0)) throw failed();
    return block;
}

void DbtFile::release(uint32_t block, std::size_t text_length) {
    // The text fills these blocks whoever wrote it; its end mark may lie in
    // one more, which is left alone.
    uint32_t count = static_cast<uint32_t>((text_length + kMemoBlock - 1) / kMemoBlock);
    if (shared_ || block == 0 || count == 0 || block >= next_free_ || count > next_free_ - block) return;
    released_.push_back(Run{block, count});
}

}  // namespace vk
