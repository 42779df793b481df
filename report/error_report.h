// The error report "err.rep" in the current directory: entries of six
// lines ending in CR LF, one byte 26 after the last.
#pragma once

#include <string>
#include <string_view>

namespace vk {

inline constexpr std::string_view kReportFile = "err.rep";

// What one entry records, each part already as its text.
struct ReportEntry {
    std::string when;        // DTOC(DATE()) + " " + AMPM(TIME())
    std::string procedure;
    std::string line;        // without leading blanks
    std::string info;        // INFO and the three details, joined by blanks
    std::string memory;      // MEMORY(0) without leading blanks
    std::string alias;       // DBF() of the moment
};

// The six CR LF lines of an entry.
std::string report_entry_text(const ReportEntry& e);

// Whether err.rep is a symbolic link. The report is never written through
// one: a link planted in a shared directory would send the entries into
// any file its planter chose.
bool report_is_link();
// What the user is told when it is one.
inline constexpr std::string_view kReportLinkRefused = "err.rep is a symbolic link: the error is not added to it";

// Creates the report empty (only its end-of-file byte) when it is missing.
void ensure_report_exists();

// Appends the entry. A report that a whole-file read can take is read and
// written back whole; a larger one gets the entry written in place of its
// end-of-file byte, so that nothing already in it is cut. A failure goes
// unnoticed, and the status of the last file operation (DOSERROR(),
// NETERR()) is that of before. False, with nothing written, when the
// report is a symbolic link.
bool append_report_entry(std::string_view entry);

}  // namespace vk
