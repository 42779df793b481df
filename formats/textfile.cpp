#include "formats/textfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "formats/binio.h"

namespace vk {

std::optional<std::string> read_whole_file(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return std::nullopt;
    }
    // Anything but a regular file is refused with EISDIR, whatever kind it is.
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    // Reads until read returns 0 instead of relying on st_size; an empty file thus gives an empty
    // string, not nullopt.
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            close(fd);
            errno = e;
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return out;
}

std::string memo_text_of(std::string bytes) {
    // One trailing 0x1A is dropped before the cut, so a text of exactly kMemoReadLimit bytes plus
    // that mark stays whole.
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
    if (bytes.size() > kMemoReadLimit) bytes.resize(kMemoReadLimit);
    return bytes;
}

namespace {

// The file a path names once links are followed; the path itself when it
// does not exist yet.
std::string target_of(const std::string& path) {
    char buf[PATH_MAX];
    struct stat st;
    // Following the link makes the later rename replace the file it leads to, not the link.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), buf)) return buf;
    return path;
}

// Writes the bytes over an existing file where it stands: its owner, its
// links and its inode stay. False, with errno set, when it cannot be
// opened for writing (the reason the temporary file failed, when it does
// not exist) or a write fails.
// Closes fd after work on it: true when the work (ok) and the close both
// succeeded, else false with errno telling the first failure.
bool closed_after(int fd, bool ok) {
    int e = errno;
    if (close(fd) != 0 && ok) return false;
    errno = e;
    return ok;
}

bool rewrite_in_place(const std::string& target, std::string_view bytes, int why_not_beside) {
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) errno = why_not_beside;
        return false;
    }
    // The file is opened without truncation: new bytes go over the old, then ftruncate cuts the
    // rest, so 40 bytes written over 100 leave 40.
    return closed_after(fd, bin::write_all(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0);
}

bool sync_directory_of(const std::string& file) {
    std::size_t slash = file.rfind('/');
    // "a.dbf" gives ".", "/a.dbf" gives "/", and "/d/a.dbf" gives "/d".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    return closed_after(fd, fsync(fd) == 0);
}

constexpr std::string_view kTempMark = ".vk";
constexpr std::size_t kTempLetters = 6;  // mkstemp's XXXXXX

}  // namespace

bool is_interrupted_write(std::string_view name) {
    const std::size_t tail = kTempMark.size() + kTempLetters;
    // At least one character must stand before the mark: "a.vkQ1w2E3" matches, ".vkQ1w2E3" does
    // not.
    if (name.size() <= tail || name.substr(name.size() - tail, kTempMark.size()) != kTempMark) return false;
    std::string_view letters = name.substr(name.size() - kTempLetters);
    return std::all_of(letters.begin(), letters.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool is_leftover_file(std::string_view name) {
    constexpr std::string_view packing = ".packing";
    return is_interrupted_write(name) ||
           (name.size() > packing.size() && name.substr(name.size() - packing.size()) == packing);
}

namespace {

// Removes the file when it is a leftover no writer holds: a live write
// keeps its temporary file locked until it is renamed.
bool remove_if_abandoned(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool gone = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0;
    close(fd);
    return gone;
}

// Calls fn(name) for each entry of the directory.
template <class F>
void each_entry(const std::string& dir, F&& fn) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) fn(std::string_view(e->d_name));
    closedir(d);
}

}  // namespace

int remove_interrupted_writes(const std::string& dir) {
    int removed = 0;
    each_entry(dir, [&](std::string_view name) {
        if (is_interrupted_write(name) && remove_if_abandoned(dir + "/" + std::string(name))) ++removed;
    });
    return removed;
}

int remove_leftovers_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    int removed = 0;
    each_entry(dir, [&](std::string_view name) {
        if (name.size() == base.size() + kTempMark.size() + kTempLetters && name.substr(0, base.size()) == base &&
            is_interrupted_write(name) && remove_if_abandoned(dir + "/" + std::string(name)))
            ++removed;
    });
    return removed;
}

bool may_write_through(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid == geteuid()) return true;
    errno = EPERM;
    return false;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path)
    : target_(target_of(path)) {
    if (!may_write_through(path)) {
        error_ = EPERM;
        return;
    }
    remove_leftovers_of(target_);
    // Locked while it is written, so that another program's clean-up of a
    // killed run's leftovers never takes a live one.
    for (int tries = 0; tries < 3; ++tries) {
        temp_ = target_ + std::string(kTempMark) + std::string(kTempLetters, 'X');
        fd_ = mkstemp(temp_.data());
        if (fd_ < 0) break;
        struct stat own;
        if (flock(fd_, LOCK_EX) == 0 && fstat(fd_, &own) == 0 && own.st_nlink > 0) break;
        close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        // A directory the user may not write can still hold a file they may.
        if (errno == EACCES || errno == EPERM) in_place_why_ = errno;
        else error_ = errno;
        temp_.clear();
        return;
    }
    struct stat st;
    mode_t mode;
    if (stat(target_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd_, mode) != 0) error_ = errno;
}

AtomicFileWriter::~AtomicFileWriter() {
    const int e = errno;  // a failed commit's reason stays for its caller
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
    errno = e;
}

void AtomicFileWriter::append(std::string_view bytes) {
    if (error_) return;
    // In place, everything is held until commit, so the target is untouched before then.
    if (in_place_why_ || pending_.size() + bytes.size() < kPiece) {
        pending_.append(bytes);
        return;
    }
    // Held bytes go out first to keep the order; a piece of kPiece or more then skips the buffer.
    write_pending();
    if (error_) return;
    if (bytes.size() >= kPiece) {
        if (!bin::write_all(fd_, bytes)) error_ = errno;
    } else {
        pending_.append(bytes);
    }
}

void AtomicFileWriter::write_pending() {
    if (!pending_.empty() && !bin::write_all(fd_, pending_)) error_ = errno;
    pending_.clear();
}

bool AtomicFileWriter::commit() {
    if (in_place_why_) return rewrite_in_place(target_, pending_, in_place_why_);
    if (!error_) write_pending();
    if (error_) {
        errno = error_;
        return false;
    }
    // Renamed before it is closed, while its lock still holds.
    const int fd = std::exchange(fd_, -1);
    if (!closed_after(fd, fsync(fd) == 0 && rename(temp_.c_str(), target_.c_str()) == 0)) return false;
    temp_.clear();
    // The rename is on the disk only once the directory is.
    return sync_directory_of(target_);
}

bool write_file_atomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter w(path);
    w.append(bytes);
    return w.commit();
}

namespace {

// Calls line(text) for each wrapped line until it returns false.
void wrapped_lines(std::string_view text, int width, const std::function<bool(std::string_view)>& line) {
    if (width < 1) width = 1;
    const std::size_t w = static_cast<std::size_t>(width);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        // A line ends at "\n", "\r\n" or byte 141 with "\n"; a lone "\r" or 141 stays in the text.
        while (end < text.size() && text[end] != '\n' &&
               !(text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') &&
               !(static_cast<unsigned char>(text[end]) == 141 && end + 1 < text.size() && text[end + 1] == '\n'))
            ++end;
        std::string_view para = text.substr(pos, end - pos);
        std::size_t next = end;
        if (next < text.size()) next += text[next] == '\n' ? 1 : 2;
        // The body runs at least once, so an empty paragraph still gives one empty line. A final
        // line break adds none, and empty text gives no lines.
        do {
            if (para.size() <= w) {
                if (!line(para)) return;
                break;
            }
            // Looking one character past the width lets a word that fills it exactly stay whole:
            // "hello world" at width 5 finds the blank at 5 and gives "hello" and "world".
            std::size_t cut = para.substr(0, w + 1).rfind(' ');
            // With no blank, or only a leading one, the text is cut at the width, so each pass
            // takes something off.
            if (cut == std::string_view::npos || cut == 0) {
                if (!line(para.substr(0, w))) return;
                para.remove_prefix(w);
            } else {
                if (!line(para.substr(0, cut))) return;
                para.remove_prefix(cut + 1);
            }
        } while (!para.empty());
        pos = next;
    }
}

}  // namespace

std::string memoline(std::string_view text, int width, int n) {
    if (width < 1) width = 1;
    std::string out;
    int i = 0;
    bool found = false;
    wrapped_lines(text, width, [&](std::string_view l) {
        // An n below 1 gives the first line, as the count is already 1 here.
        if (++i < n) return true;
        out = std::string(l);
        found = true;
        return false;
    });
    if (!found) return "";
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

int mlpos(std::string_view text, int width, int n) {
    std::size_t at = text.size();
    int i = 0;
    wrapped_lines(text, width, [&](std::string_view l) {
        if (++i < n) return true;
        at = static_cast<std::size_t>(l.data() - text.data());
        return false;
    });
    return static_cast<int>(at) + 1;
}

int mlcount(std::string_view text, int width) {
    int i = 0;
    wrapped_lines(text, width, [&](std::string_view) { return ++i, true; });
    return i;
}

std::string hardcr(std::string_view text) {
    std::string out(text);
    // Only a 141 right before "\n" changes, byte for byte, so the length and all positions stay.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (static_cast<unsigned char>(out[i]) == 141 && out[i + 1] == '\n') out[i] = '\r';
    return out;
}

}  // namespace vk
