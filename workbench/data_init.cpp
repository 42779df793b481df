#include "workbench/data_init.h"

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

const std::vector<vk::FieldDesc>& reference_fields() {
    static const std::vector<vk::FieldDesc> f = {
        {"COMAND", 'C', 20, 0}, {"CODE", 'C', 3, 0}, {"STRUC", 'C', 120, 0}, {"CMD_NOTE", 'M', 10, 0}};
    return f;
}

const std::vector<vk::FieldDesc>& program_fields() {
    static const std::vector<vk::FieldDesc> f = {{"PRGNAME", 'C', 8, 0}, {"PRGDES", 'C', 30, 0},
                                                 {"DATE", 'D', 8, 0},    {"PRG", 'M', 10, 0},
                                                 {"HOLDVAR", 'M', 10, 0}, {"VN", 'N', 3, 0}};
    return f;
}

std::string notes_text(const RefEntry& e) {
    std::string out;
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
    return "";
}

// Removes the file of that name in any letter case.
void remove_any_case(const fs::path& dir, const std::string& name) {
    std::error_code ec;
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
        if (fd.get() < 0 && errno == EWOULDBLOCK) return entry.path().filename().string();
    }
    return "";
}

}  // namespace

InitResult init_data_dir(const std::string& dir, bool force) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) return {1, "velkan: cannot make the directory " + dir};
    for (const char* table : {"COMAND", "FUNCT", "PRG"}) {
        if (!force && table_exists(dir, table))
            return {1, "velkan: " + dir + " already holds the table " + table +
                           "; nothing was changed (--force makes the reference tables and indexes anew and keeps the programs)"};
    }
    std::string in_use = file_in_use(dir);
    if (!in_use.empty())
        return {1, "velkan: " + in_use + " in " + dir + " is in use by another velkan; nothing was changed"};
    vk::rt().settings().default_dir = fs::absolute(dir).string();
    // Index files are built by the first start; stale ones would not match.
    for (const char* index : {"COMAND.NTX", "FUNCT.NTX", "PRGM.NTX"}) remove_any_case(dir, index);
    for (auto [table, source] : {std::pair{"COMAND", velkan::shipped::commands()},
                                 std::pair{"FUNCT", velkan::shipped::functions()}}) {
        std::string error = make_reference_table(table, source);
        if (!error.empty()) return {1, "velkan: " + error};
    }
    // The programs are the user's work: the program table is made only
    // where there is none, --force or not.
    bool kept = table_exists(dir, "PRG");
    if (!kept && !vk::DBCREATE("PRG", program_fields())) return {1, "velkan: cannot create PRG in " + dir};
    RefFile commands = parse_ref(std::string(velkan::shipped::commands()));
    RefFile functions = parse_ref(std::string(velkan::shipped::functions()));
    return {0, "velkan: made COMAND (" + std::to_string(commands.entries.size()) + " commands), FUNCT (" +
                   std::to_string(functions.entries.size()) + " functions) and " +
                   (kept ? "kept the program table PRG" : "an empty PRG") + " in " + dir};
}

}  // namespace velkan
