/*
 * Gives programs raw access to files through POSIX descriptors, and also directory listings, free
 * disk space and conversions between numbers and little-endian bytes. Opening and creating hand
 * the descriptor to the run time's FileHandles, and reading, writing and seeking first ask there
 * whether the handle is the program's own. A foreign handle gives an empty result and leaves the
 * stored error as it was; otherwise these calls record how they went, and FERROR() reads that
 * later. The byte conversions use no shared state and are the only ones registered kSafe.
 */
#include "runtime/file_functions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "formats/dates.h"
#include "formats/dospath.h"
#include "formats/textfile.h"
#include "core/runtime.h"

namespace vk {

namespace {

FileHandles& handles() { return rt().file_handles(); }

// What FOPEN and FCREATE give for the descriptor open() gave: the handle,
// now the program's own, or -1 with FERROR() telling why.
Value handed_out(int fd) { return handles().adopt(fd) ? Value(fd) : Value(-1); }
bool ours(int h) { return handles().ours(h); }
// Must come straight after the failed call, because another system call in between could replace
// errno.
void failed() { handles().failed_with(errno); }
void succeeded() { handles().succeeded(); }

bool given(const Args& a, std::size_t i) { return i < a.size() && !a[i].is_undefined(); }

// FOPEN's mode: 0 read, 1 write, 2 both (the sharing bits above are ignored).
int open_flags(int mode) {
    // Only the two lowest bits count: 66 & 3 is 2, which opens for both, while 3 falls back to
    // reading like 0.
    switch (mode & 3) {
        case 1: return O_WRONLY;
        case 2: return O_RDWR;
        default: return O_RDONLY;
    }
}

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Each match becomes {name, size, date, time, attribute}. A directory that cannot be opened gives
// an empty array, the same as one without matches.
Value directory(const std::string& wanted) {
    std::string pattern = wanted.empty() ? "*.*" : wanted;
    std::string dir = ".";
    std::size_t slash = pattern.find_last_of("/\\");
    if (slash != std::string::npos) {
        dir = pattern.substr(0, slash);
        if (dir.empty()) dir = "/";
        pattern = pattern.substr(slash + 1);
    }
    Value out = Value::array(0);
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (dos::wildcard_match(pattern, n)) names.push_back(n);
    }
    closedir(d);
    // readdir() promises no order, so sorting is what makes the listing repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        struct stat st{};
        // stat() follows symbolic links, so a dangling link is left out, as is a file removed
        // since its name was read.
        if (stat((dir + "/" + n).c_str(), &st) != 0) continue;
        std::tm t{};
        localtime_r(&st.st_mtime, &t);
        Value entry = Value::array(0);
        entry.arr().push_back(Value(n));
        entry.arr().push_back(Value(static_cast<double>(st.st_size)));
        entry.arr().push_back(Value(date_from_civil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday)));
        entry.arr().push_back(Value(two_digits(t.tm_hour) + ":" + two_digits(t.tm_min) + ":" + two_digits(t.tm_sec)));
        // access() gives 0 when writing is allowed, so "R" marks what this process may not write.
        // A directory is "D" either way.
        entry.arr().push_back(Value(S_ISDIR(st.st_mode) ? "D" : (access((dir + "/" + n).c_str(), W_OK) ? "R" : "")));
        out.arr().push_back(entry);
    }
    return out;
}

// The lowest byte goes first and higher bits are dropped: 258 in two bytes is 0x02, 0x01. Through
// the unsigned cast a negative number keeps its bit pattern, so -2 gives 0xFE, 0xFF.
std::string little_endian(long v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((static_cast<unsigned long>(v) >> (8 * i)) & 0xFF);
    return s;
}
// Bytes the text does not have count as zero, so empty text gives 0.
long from_little_endian(const std::string& s, int bytes, bool is_signed) {
    unsigned long v = 0;
    for (int i = 0; i < bytes && i < static_cast<int>(s.size()); ++i)
        v |= static_cast<unsigned long>(static_cast<unsigned char>(s[static_cast<std::size_t>(i)])) << (8 * i);
    // With the sign bit set the full range is taken off: 0xFE, 0xFF reads as 65534, and less 65536
    // that is -2.
    if (is_signed && bytes < 8 && (v & (1UL << (8 * bytes - 1)))) return static_cast<long>(v) - (1L << (8 * bytes));
    return static_cast<long>(v);
}

}  // namespace

void register_file_functions(Procedures& p) {
    p.define("FOPEN", kUnsafe, [](Args& a) {
        return handed_out(::open(arg(a, 0).text().c_str(), open_flags(arg_int(a, 1)) | O_CLOEXEC));
    });
    p.define("FCREATE", kUnsafe, [](Args& a) {
        // The mode matters only when the file is new, and the umask narrows it. The descriptor
        // from that same open() can be written even if the new file is read-only.
        mode_t mode = (arg_int(a, 1) & 1) ? 0444 : 0666;  // attribute 1: read-only
        if (!may_write_through(arg(a, 0).text())) return handed_out(-1);
        return handed_out(::open(arg(a, 0).text().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    });
    p.define("FCLOSE", kUnsafe, [](Args& a) {
        return Value(handles().close(arg_int(a, 0)));
    });
    // FREAD(h, @buffer, n): reads into the text passed by reference.
    p.define("FREAD", kUnsafe, [](Args& a) {
        int h = arg_int(a, 0);
        std::size_t n = static_cast<std::size_t>(std::max(0, arg_int(a, 2)));
        // The second argument is assigned below, so it has to exist.
        if (!ours(h) || a.size() < 2) return Value(0);
        std::string buf(n, '\0');
        ssize_t got = ::read(h, buf.data(), n);
        if (got < 0) {
            failed();
            return Value(0);
        }
        succeeded();
        std::string old = a[1].text();
        buf.resize(static_cast<std::size_t>(got));
        // A short read replaces only the front: 3 bytes read over "ABCDEF" leave "DEF" standing,
        // so the variable never gets shorter.
        if (old.size() > buf.size()) buf += old.substr(buf.size());
        a[1] = Value(buf);
        return Value(static_cast<double>(got));
    });
    p.define("FREADSTR", kUnsafe, [](Args& a) {
        int h = arg_int(a, 0);
        std::size_t n = static_cast<std::size_t>(std::max(0, arg_int(a, 1)));
        if (!ours(h)) return Value("");
        std::string buf(n, '\0');
        ssize_t got = ::read(h, buf.data(), n);
        if (got < 0) {
            failed();
            return Value("");
        }
        succeeded();
        buf.resize(static_cast<std::size_t>(got));
        // The file position has still moved past all the bytes read, including those cut off here.
        std::size_t zero = buf.find('\0');  // the text ends at a zero byte
        if (zero != std::string::npos) buf.resize(zero);
        return Value(buf);
    });
    p.define("FWRITE", kUnsafe, [](Args& a) {
        int h = arg_int(a, 0);
        const std::string& s = arg(a, 1).text();
        // The count can shorten the write but not reach past the text; a negative one counts as 0.
        std::size_t n = given(a, 2) ? std::min(s.size(), static_cast<std::size_t>(std::max(0, arg_int(a, 2)))) : s.size();
        if (!ours(h)) return Value(0);
        std::size_t done = 0;
        // write() may take only part of the bytes, so each turn goes on where the last one
        // stopped. EINTR means a signal came before anything was written, and the same stretch is
        // tried again.
        while (done < n) {
            ssize_t w = ::write(h, s.data() + done, n - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                failed();
                break;
            }
            done += static_cast<std::size_t>(w);
        }
        if (done == n) succeeded();
        // After an error this is what did get written, so a result below the count asked for shows
        // the failure.
        return Value(static_cast<double>(done));
    });
    p.define("FSEEK", kUnsafe, [](Args& a) {
        int h = arg_int(a, 0);
        if (!ours(h)) return Value(0);
        int origin = arg_int(a, 2);
        // Origins other than 1 and 2 count from the start. The new position is the result, so
        // FSEEK(h, 0, 2) tells the file's length.
        off_t at = ::lseek(h, static_cast<off_t>(arg(a, 1).num()), origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET);
        if (at < 0) {
            failed();
            return Value(0);
        }
        succeeded();
        return Value(static_cast<double>(at));
    });
    p.define("FERROR", kUnsafe, [](Args&) { return Value(handles().error()); });
    p.define("FERASE", kUnsafe, [](Args& a) {
        if (::unlink(arg(a, 0).text().c_str()) != 0) {
            failed();
            return Value(-1);
        }
        succeeded();
        return Value(0);
    });
    p.define("FRENAME", kUnsafe, [](Args& a) {
        if (std::rename(arg(a, 0).text().c_str(), arg(a, 1).text().c_str()) != 0) {
            failed();
            return Value(-1);
        }
        succeeded();
        return Value(0);
    });
    p.define("DIRECTORY", kUnsafe, [](Args& a) { return directory(arg(a, 0).text()); });
    p.define("DISKSPACE", kUnsafe, [](Args&) {
        struct statvfs s{};
        if (statvfs(".", &s) != 0) return Value(0);
        // f_bavail counts the blocks an unprivileged user may still take, in units of f_frsize.
        // Multiplying as doubles keeps large disks from overflowing an integer.
        return Value(static_cast<double>(s.f_bavail) * static_cast<double>(s.f_frsize));
    });
    p.define("I2BIN", kSafe, [](Args& a) { return Value(little_endian(arg_int(a, 0), 2)); });
    p.define("L2BIN", kSafe, [](Args& a) { return Value(little_endian(arg_int(a, 0), 4)); });
    p.define("BIN2I", kSafe, [](Args& a) { return Value(static_cast<double>(from_little_endian(arg(a, 0).text(), 2, true))); });
    // The same two bytes as BIN2I reads, but without a sign: 0xFF, 0xFF is 65535 here and -1
    // there.
    p.define("BIN2W", kSafe, [](Args& a) { return Value(static_cast<double>(from_little_endian(arg(a, 0).text(), 2, false))); });
    p.define("BIN2L", kSafe, [](Args& a) { return Value(static_cast<double>(from_little_endian(arg(a, 0).text(), 4, true))); });
}

}  // namespace vk
