// Whole-file text: reading and writing a file at once, and the line
// operations on memo texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vk {

// The most text the memo editor, a memo field and a program file hold:
// the longest text a value holds (16 MiB).
inline constexpr std::size_t kTextLimit = std::size_t{16} << 20;
// MEMOREAD gives at most this much of a file.
inline constexpr std::size_t kMemoReadLimit = kTextLimit;

// The whole file; nullopt when it cannot be read (errno says why).
std::optional<std::string> read_whole_file(const std::string& path);

// MEMOREAD's text of the file's bytes: one final byte 26 dropped, then cut
// to kMemoReadLimit bytes.
std::string memo_text_of(std::string bytes);

// Replaces the file by these bytes without ever leaving it half written: a
// temporary file beside it is written, flushed and renamed over it. An
// existing file keeps its permissions (a link is followed to its target,
// when may_write_through allows it).
// False, with errno set and the old file untouched, when any step fails.
// In a directory where no file may be made, an existing file that may be
// written is rewritten in place instead (then a failed write can leave it
// part new).
bool write_file_atomically(const std::string& path, std::string_view bytes);

// A symbolic link is written through only when it belongs to the user
// running VELKAN: a link that someone else planted in a shared directory
// must not send a write into a file of its planter's choosing. False, with
// errno EPERM, for such a link; whole-file writes refuse it so.
bool may_write_through(const std::string& path);

// The same replace for a text made piece by piece (a listing TO FILE): the
// pieces go to the temporary file as they come, 64 KiB at a time, so the
// whole text is never held. commit() is write_file_atomically's last steps,
// with its answer; a writer dropped without commit() removes its temporary
// file and leaves the old file as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void append(std::string_view bytes);
    bool commit();

private:
    static constexpr std::size_t kPiece = 64 * 1024;
    void write_pending();
    std::string target_, temp_;
    int fd_ = -1;
    int error_ = 0;          // errno of the first failure
    int in_place_why_ = 0;   // no file may be made beside it (errno): kept whole, written over it at commit
    std::string pending_;
};

// NAME.vkXXXXXX: the temporary file of a whole-file write of NAME, left
// behind when the write was cut short (the program killed, the machine
// down). Never a file of the user's: directory listings leave it out.
bool is_interrupted_write(std::string_view file_name);
// Removes such files from the directory, but for those a live write holds;
// how many went.
int remove_interrupted_writes(const std::string& dir);
// The same for the leftovers of one file's writes (the file at path).
int remove_leftovers_of(const std::string& path);
// A killed run's leftover: an interrupted write, or the new files of a PACK
// (NAME.packing). Listings and FILE() never show them.
bool is_leftover_file(std::string_view file_name);

// MEMOLINE(text, width, n): line n (from 1) of the text wrapped at width,
// padded with blanks to width; "" past the last line. Lines end at CR LF or
// at a soft break (141 LF); a longer line breaks after the last blank that
// fits, or at width when it has none.
std::string memoline(std::string_view text, int width, int n);
// MLCOUNT(text, width): how many lines memoline would give.
int mlcount(std::string_view text, int width);
// MLPOS(text, width, n): where line n (from 1) of the wrapped text begins,
// counting from 1; the text's length + 1 past the last line.
int mlpos(std::string_view text, int width, int n);

// HARDCR: every soft line break (141 LF) becomes CR LF.
std::string hardcr(std::string_view text);

}  // namespace vk
