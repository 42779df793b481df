// SET ALTERNATE TO file [ADDITIVE]: a copy of the console output (?, ??,
// the listings, the prompts and what is typed at them) kept in a text file
// while SET ALTERNATE is ON.
#pragma once

#include <string>
#include <string_view>

#include "formats/binio.h"

namespace vk {

class AlternateFile {
public:
    // Opens the file, closing any open before: made empty, or with
    // `additive` kept and written on at its end (a final ^Z dropped, so the
    // text goes on where it stopped). False when it cannot be opened.
    bool open(const std::string& host_path, bool additive);
    // SET ALTERNATE TO with no file, CLOSE ALTERNATE, the end of a run.
    void close();
    bool is_open() const { return fd_.ok(); }
    const std::string& path() const { return path_; }
    // Bytes as the console shows them, CP437 with CR LF line ends; false
    // when they could not be written.
    bool write(std::string_view bytes);

private:
    bin::Fd fd_;
    std::string path_;
};

}  // namespace vk
