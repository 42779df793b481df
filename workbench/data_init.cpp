#include "workbench/data_init.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/reference_source.h"
#include "data/shipped_data.h"
#include "formats/binio.h"
#include "formats/dbf.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"

namespace velkan {

namespace {

namespace fs = std::filesystem;

// make_reference_table fills these fields by name, so a name changed here must change there too.
const std::vector<vk::FieldDesc>& reference_fields() {
    static const std::vector<vk::FieldDesc> f = {
        {"COMAND", 'C', 20, 0}, {"CODE", 'C', 3, 0}, {"STRUC", 'C', 120, 0}, {"CMD_NOTE", 'M', 10, 0}};
    return f;
}

// PRGNAME is 8 wide, the longest name program_argument accepts.
const std::vector<vk::FieldDesc>& program_fields() {
    static const std::vector<vk::FieldDesc> f = {{"PRGNAME", 'C', 8, 0}, {"PRGDES", 'C', 30, 0},
                                                 {"DATE", 'D', 8, 0},    {"PRG", 'M', 10, 0},
                                                 {"HOLDVAR", 'M', 10, 0}, {"VN", 'N', 3, 0}};
    return f;
}

std::string notes_text(const RefEntry& e) {
    std::string out;
    // Every line gets its own CR LF, the last one too: notes "a" and "b" give "a\r\nb\r\n", and no
    // notes give an empty memo.
    for (const std::string& line : e.notes) out += line + "\r\n";
    return out;
}

// Builds one reference table from its source; an error text, or "".
std::string make_reference_table(const char* table, std::string_view source) {
    RefFile ref = parse_ref(std::string(source));
    if (!ref.errors.empty()) return std::string(table) + ": " + ref.errors.front();
    if (!vk::DBCREATE(table, reference_fields())) return std::string("cannot create ") + table;
    vk::USE(table);
    for (const RefEntry& e : ref.entries) {
        vk::APPEND_BLANK();
        vk::REPLACE("COMAND", vk::Value(e.name));
        vk::REPLACE("CODE", vk::Value(e.code));
        vk::REPLACE("STRUC", vk::Value(e.syntax));
        vk::REPLACE("CMD_NOTE", vk::Value::memo(notes_text(e)));
    }
    vk::USE();
    // Read back as the workbench will read it: every entry there.
    const bool whole = vk::USE(table) && vk::LASTREC() == static_cast<double>(ref.entries.size());
    vk::USE();
    return whole ? "" : std::string("cannot write ") + table;
}

// Removes the file of that name in any letter case.
void remove_any_case(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    // Only the file's own name is put in upper case, so the name passed in must already be.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (vk::upper(entry.path().filename().string()) == name) fs::remove(entry.path(), ec);
}

bool table_exists(const fs::path& dir, const char* table) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (vk::upper(entry.path().filename().string()) == std::string(table) + ".DBF") return true;
    return false;
}

// A table, memo or index file of the directory that another program holds
// open (VELKAN locks each one it opens); "" when none is.
std::string file_in_use(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string ext = vk::upper(entry.path().extension().string());
        if (ext != ".DBF" && ext != ".DBT" && ext != ".NTX") continue;
        bool read_only = false;
        vk::bin::Fd fd(vk::bin::open_locked(entry.path().string(), read_only));
        // Only a lock held elsewhere counts as in use; a file that cannot be opened for another
        // reason is passed over.
        if (fd.get() < 0 && errno == EWOULDBLOCK) return entry.path().filename().string();
    }
    return "";
}

// The directory the tables are made in before they are moved in whole:
// inside the target, so that the moves are renames on one disk. It goes
// with everything in it, made or not; so do those a killed run left.
class Staging {
public:
    explicit Staging(const fs::path& dir) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().filename().string().rfind(kPrefix, 0) == 0) fs::remove_all(entry.path(), ec);
        std::string templ = (dir / (std::string(kPrefix) + "XXXXXX")).string();
        if (mkdtemp(templ.data())) path_ = templ;
    }
    ~Staging() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    const fs::path& path() const { return path_; }

private:
    static constexpr const char* kPrefix = ".init.vk";
    fs::path path_;
};

// Moves a made table into the directory: its memo file first, so that a
// table file there always has its memo beside it. A table it replaces is
// taken away first: a kill between the moves leaves the table missing,
// which the next --init makes, never a table with another's memo file.
bool move_table(const fs::path& from, const fs::path& dir, const char* table) {
    std::error_code ec;
    remove_any_case(dir, std::string(table) + ".DBF");
    for (const char* ext : {".DBT", ".DBF"}) {
        fs::path made = from / (std::string(table) + ext);
        if (!fs::exists(made)) continue;
        remove_any_case(dir, std::string(table) + ext);
        fs::rename(made, dir / made.filename(), ec);
        if (ec) return false;
    }
    return true;
}

}  // namespace

InitResult init_data_dir(const std::string& dir, bool force) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) return {1, "velkan: cannot make the directory " + dir};
    const bool all_there = table_exists(dir, "COMAND") && table_exists(dir, "FUNCT") && table_exists(dir, "PRG");
    if (!force && all_there)
        return {1, "velkan: " + dir +
                       " already holds the tables COMAND, FUNCT and PRG; nothing was changed (--force makes the reference "
                       "tables and indexes anew and keeps the programs)"};
    std::string in_use = file_in_use(dir);
    if (!in_use.empty())
        return {1, "velkan: " + in_use + " in " + dir + " is in use by another velkan; nothing was changed"};
    Staging staging(dir);
    if (staging.path().empty()) return {1, "velkan: cannot write in " + dir + "; nothing was changed"};
    // The tables are made in the staging directory; whatever happens, the
    // data directory is the default one again afterwards, as callers expect.
    struct DefaultDirBack {
        std::string dir;
        ~DefaultDirBack() { vk::rt().settings().default_dir = dir; }
    } back{fs::absolute(dir).string()};
    vk::rt().settings().default_dir = fs::absolute(staging.path()).string();
    // Without --force only what is missing is made: a table there is kept.
    std::vector<const char*> made;
    for (auto [table, source] : {std::pair{"COMAND", velkan::shipped::commands()},
                                 std::pair{"FUNCT", velkan::shipped::functions()}}) {
        if (!force && table_exists(dir, table)) continue;
        std::string error = make_reference_table(table, source);
        if (!error.empty()) return {1, "velkan: " + error + "; nothing was changed in " + dir};
        made.push_back(table);
    }
    // The programs are the user's work: the program table is made only
    // where there is none, --force or not.
    bool kept = table_exists(dir, "PRG");
    if (!kept) {
        if (!vk::DBCREATE("PRG", program_fields())) return {1, "velkan: cannot create PRG; nothing was changed in " + dir};
        made.push_back("PRG");
    }
    // Every table is whole: now the old indexes go (the first start builds
    // them again) and the tables move in.
    for (const char* index : {"COMAND.NTX", "FUNCT.NTX", "PRGM.NTX"}) remove_any_case(dir, index);
    for (const char* table : made)
        if (!move_table(staging.path(), dir, table)) return {1, std::string("velkan: cannot move ") + table + " into " + dir};
    RefFile commands = parse_ref(std::string(velkan::shipped::commands()));
    RefFile functions = parse_ref(std::string(velkan::shipped::functions()));
    auto is_made = [&](const char* t) { return std::find(made.begin(), made.end(), std::string_view(t)) != made.end(); };
    std::string what;
    if (is_made("COMAND")) what += "COMAND (" + std::to_string(commands.entries.size()) + " commands), ";
    else what += "kept COMAND, ";
    if (is_made("FUNCT")) what += "FUNCT (" + std::to_string(functions.entries.size()) + " functions) and ";
    else what += "kept FUNCT and ";
    return {0, "velkan: made " + what + (kept ? "kept the program table PRG" : "an empty PRG") + " in " + dir};
}

}  // namespace velkan
