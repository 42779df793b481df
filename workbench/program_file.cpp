#include "workbench/program_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>

#include "dialogs/message_boxes.h"
#include "editor/program_record.h"
#include "formats/dospath.h"
#include "formats/textfile.h"
#include "core/errors.h"
#include "core/source_file.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "workbench/data_check.h"
#include "tables/workarea.h"
#include "workbench/here.h"
#include "workbench/program_store.h"
#include "workbench/write_report.h"

namespace velkan {

namespace {

// When VELKAN last stored each program's text or wrote its file: one line
// "NAME SECONDS" each, in the data directory.
constexpr const char* kStoreTimes = "PRGTIMES.TXT";

double seconds_of(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }

std::map<std::string, double> store_times() {
    std::map<std::string, double> out;
    std::optional<std::string> text = vk::read_whole_file(data_file(kStoreTimes));
    if (!text) return out;
    std::istringstream in(*text);
    std::string name;
    double at = 0;
    while (in >> name >> at) out[name] = at;
    return out;
}

// The time of the last store; without a note, the program table's own.
double last_stored(const std::string& program) {
    std::map<std::string, double> times = store_times();
    if (auto it = times.find(vk::upper(program)); it != times.end()) return it->second;
    struct stat st{};
    if (stat(data_file("PRG.DBT").c_str(), &st) == 0) return seconds_of(st.st_mtim);
    return 0;
}

std::string host_file(const std::string& dos_name) { return vk::dos::host_path(dos_name); }

// Whether the file, as read, already holds the text: it reads back as the
// text, or writing the text would give its very bytes (a last line end the
// project's rule adds, say).
bool holds(const std::string& dos_name, const vk::SourceText& file, const std::string& text) {
    if (file.refusal) return false;
    if (file.text == vk::without_soft_breaks(text)) return true;
    std::string host = host_file(dos_name);
    std::optional<std::string> bytes = vk::read_whole_file(host);
    return bytes && *bytes == vk::encode_source(text, vk::form_for_writing(host));
}

// The stored text replaced by the file's, as an import takes it; the
// variables list stays. False when the record could not take it.
bool use_file(const std::string& text) {
    try {
        return vk::REPLACE("PRG", vk::Value::memo(text)) && vk::COMMIT();
    } catch (const vk::BreakSignal&) {
        return false;
    }
}

}  // namespace

FileSeen file_seen(const std::string& dos_name) {
    struct stat st{};
    if (stat(host_file(dos_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return FileSeen{static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                    static_cast<long long>(st.st_size), static_cast<unsigned long long>(st.st_ino)};
}

void note_stored(const std::string& program) {
    // Other VELKANs note their stores in the same file: the read and the
    // rewrite are made under the program table's update lock, so that no
    // note is written over.
    std::optional<vk::DbfFile::Updating> alone;
    try {
        if (vk::WorkArea* prg = vk::rt().areas().find("PRG")) alone.emplace(prg->table());
    } catch (const vk::DataError&) {
        // Held too long elsewhere: the note is written all the same.
    }
    std::map<std::string, double> times = store_times();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    times[vk::upper(program)] = seconds_of(now);
    std::string out;
    char line[64];
    for (const auto& [name, at] : times) {
        std::snprintf(line, sizeof line, " %.9f\n", at);
        out += name + line;
    }
    (void)vk::write_file_atomically(data_file(kStoreTimes), out);  // without it the next start asks the table's time
}

void take_in_outside_edit(WorkbenchState& s, bool stored_before) {
    const std::string name = program_file(s.program_dir, program_name());
    s.file_seen = file_seen(name);
    s.file_refused = false;
    if (!stored_before || !s.file_seen.exists()) return;
    vk::SourceText file = vk::read_source(name);
    if (file.refusal) {
        // Neither used nor written over unasked: leaving asks with Abort first.
        s.file_refused = true;
        vk::Args lines{vk::Value(name + ": " + file.refusal.cp437_text())};
        if (std::string advice = file.refusal.what_to_do(); !advice.empty()) lines.push_back(vk::Value("(" + advice + ")"));
        lines.push_back(vk::Value("The stored text is edited; " + name + " stays as it is."));
        vk::MSG(lines);
        return;
    }
    const std::string stored = vk::FIELD_GET("PRG").text();
    if (holds(name, file, stored)) return;
    struct stat st{};
    bool file_newer = stat(host_file(name).c_str(), &st) == 0 && seconds_of(st.st_mtim) > last_stored(program_name());
    std::string question = file_newer ? name + " is newer than the stored text.  Use:" :
                                        "The stored text is newer than " + name + ".  Use:";
    vk::Value use = vk::MESSYN_ON(file_newer ? 1 : 2, {question, "Use the file", "Keep the stored text"});
    if (vk::LASTKEY() == vk::key::Esc || !use.logical()) return;
    if (use_file(file.text)) note_stored(program_name());
}

bool write_program_file(const WorkbenchState& s, const std::string& text) {
    const std::string name = program_file(s.program_dir, program_name());
    if (exists_here(name)) {
        vk::SourceText file = vk::read_source(name);
        if (holds(name, file, text)) return true;  // nothing to write, nothing to ask
        bool changed = s.file_refused || file_seen(name) != s.file_seen;
        std::string question = changed ? " " + name + " changed on disk since it was opened..do you wish to"
                                       : " " + name + " exists..do you wish to";
        vk::Value overwrite = vk::MESSYN_ON(changed ? 2 : 1, {question, "Overwrite", "Abort"});
        if (!overwrite.logical()) return true;
    }
    if (!write_reporting(name, text)) return false;
    note_stored(program_name());
    return true;
}

}  // namespace velkan
