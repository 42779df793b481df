#include "workbench/program_store.h"

#include "dialogs/message_boxes.h"
#include "dialogs/pick_lists.h"
#include "editor/state.h"
#include "core/errors.h"
#include "core/keyboard.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/workarea.h"
#include "tables/xbase_data.h"
#include "workbench/here.h"

namespace velkan {

namespace {

constexpr int kNameWidth = 8;  // PRGNAME
// The entry box's fields: the new program's name and description.
constexpr const char* kNameField = "XPRGNAME";
constexpr const char* kDescriptionField = "XPRGDES";

bool left_with_esc() { return vk::LASTKEY() == vk::key::Esc; }

// Nothing is stored when the user backs out of making a program.
[[noreturn]] void back_out(const std::string& name) {
    throw vk::QuitSignal{0, "velkan: nothing was made; " + name + " is not in the program table"};
}

// The directory the import pick list shows, in the form POPEX and
// MEMOREAD take: a backslash and the current directory, or the
// directory the command line named.
std::string import_directory(const std::string& dir) {
    if (dir.empty()) return "\\" + vk::CURDIR();
    return dir.substr(0, dir.size() - 1);
}

// The name and description of a new program, asked until the name is one
// not yet stored. False when the user left the box with Esc.
bool ask_name_and_description(const std::string& memname) {
    for (;;) {
        vk::ONE_READ({"PROGRAM NAME: ", kNameField, "AAAAAAAA", "DESCRIPTION: ", kDescriptionField,
                      std::string(30, 'X')});
        if (left_with_esc()) return false;
        std::string key = program_key(entry_value(kNameField).text());
        // A name blanked in the entry box would leave a program without a file name.
        if (key.empty()) key = program_key(memname);
        if (!seek_program(key)) return true;
        vk::MSG({key + " is already in the program table"});
    }
}

}  // namespace

std::string program_key(const std::string& name) {
    // Stored in upper case so that the next start, which seeks the name in
    // upper case, finds it; DOS names have eight characters.
    return vk::upper(vk::left(vk::alltrim(name), kNameWidth));
}

bool seek_program(const std::string& key) {
    // The whole field's width: "AB" is not the first name that begins with AB.
    return vk::SEEK(vk::Value(vk::padr(key, kNameWidth)));
}

std::string program_file(const std::string& dir, const std::string& prgname) { return dir + vk::trim(prgname) + ".PRG"; }

std::optional<std::string> IMPRT(const std::string& dir, const std::string& memname) {
    std::string directory = import_directory(dir);
    // The file named like the program is the likely choice.
    std::string name = vk::POPEX(directory + "\\*.PRG", memname + ".PRG");
    if (name.empty()) {
        if (left_with_esc()) return std::nullopt;
        return std::string();
    }
    vk::SourceText file = vk::read_source(directory + "\\" + name);
    // A file that cannot come in whole is not imported in part, nor
    // replaced later by an empty program of its name: nothing is made.
    if (file.refusal) {
        std::string advice = file.refusal.what_to_do();
        throw vk::QuitSignal{1, "velkan: " + name + ": " + file.refusal.utf8_text() + "; nothing was imported" +
                                    (advice.empty() ? "" : " (" + advice + ")")};
    }
    return file.text;
}

bool find_or_create_program(const std::string& dir, const std::string& memname) {
    vk::SELECT("PRG");
    std::string key = program_key(memname);
    if (seek_program(key)) return true;
    entry_var(kNameField, vk::Value(memname));
    entry_var(kDescriptionField, vk::Value(std::string(30, ' ')));
    // Creating would replace the file on export: importing it is the safe choice.
    int safe_choice = exists_here(program_file(dir, key)) ? 2 : 1;
    vk::Value create =
        vk::MESSYN_ON(safe_choice, {"File name not in database.  Do you wish to:", "Create it", "Import it"});
    if (left_with_esc()) back_out(key);
    std::string text;
    if (!create.logical()) {
        std::optional<std::string> imported = IMPRT(dir, memname);
        if (!imported) back_out(key);
        text = *imported;
    }
    if (!ask_name_and_description(memname)) back_out(key);
    std::string typed = vk::trim(entry_value(kNameField).text());
    if (typed.empty()) typed = memname;
    // The header line keeps the name as typed, without the field's blanks.
    if (text.empty()) text = "* " + typed + "\r\n";
    // Another VELKAN may have made a program of that name since it was
    // asked for: the look and the append are one change of the table.
    vk::DbfFile::Updating adding(vk::rt().areas().current()->table());
    if (seek_program(program_key(typed)))
        throw vk::QuitSignal{1, "velkan: " + program_key(typed) + " was just made in another VELKAN; nothing was made"};
    vk::APPEND_BLANK();
    vk::REPLACE("PRG", vk::Value::memo(text));
    vk::REPLACE("PRGNAME", vk::Value(program_key(typed)));
    vk::REPLACE("PRGDES", entry_value(kDescriptionField));
    vk::REPLACE("VN", vk::Value(0));
    return false;
}

}  // namespace velkan
