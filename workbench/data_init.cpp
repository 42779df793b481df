#include "workbench/data_init.h"

#include <filesystem>
#include <system_error>

#include "data/reference_source.h"
#include "data/shipped_data.h"
#include "formats/dbf.h"
#include "formats/textfns.h"
#include "runtime/xbase.h"
#include "runtime/xbase_data.h"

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

bool table_exists(const fs::path& dir, const char* table) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (vk::upper(entry.path().filename().string()) == std::string(table) + ".DBF") return true;
    return false;
}

}  // namespace

InitResult init_data_dir(const std::string& dir, bool force) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) return {1, "velkan: cannot make the directory " + dir};
    for (const char* table : {"COMAND", "FUNCT", "PRG"}) {
        if (!force && table_exists(dir, table))
            return {1, "velkan: " + dir + " already holds the table " + table +
                           "; nothing was changed (use --force to make the tables anew)"};
    }
    vk::rt().settings().default_dir = fs::absolute(dir).string();
    // Index files are built by the first start; stale ones would not match.
    for (const char* index : {"COMAND.NTX", "FUNCT.NTX", "PRGM.NTX"}) fs::remove(fs::path(dir) / index, ec);
    for (auto [table, source] : {std::pair{"COMAND", velkan::shipped::commands()},
                                 std::pair{"FUNCT", velkan::shipped::functions()}}) {
        std::string error = make_reference_table(table, source);
        if (!error.empty()) return {1, "velkan: " + error};
    }
    if (!vk::DBCREATE("PRG", program_fields())) return {1, "velkan: cannot create PRG in " + dir};
    RefFile commands = parse_ref(std::string(velkan::shipped::commands()));
    RefFile functions = parse_ref(std::string(velkan::shipped::functions()));
    return {0, "velkan: made COMAND (" + std::to_string(commands.entries.size()) + " commands), FUNCT (" +
                   std::to_string(functions.entries.size()) + " functions) and an empty PRG in " + dir};
}

}  // namespace velkan
