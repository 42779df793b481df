#include "workbench/program_store.h"

#include "dialogs/message_boxes.h"
#include "dialogs/pick_lists.h"
#include "runtime/runtime.h"
#include "formats/textfns.h"
#include "runtime/xbase_data.h"
#include "editor/state.h"

namespace velkan {

namespace {
constexpr int kNameWidth = 8;  // PRGNAME
}

std::string program_key(const std::string& name) {
    // Stored in upper case so that the next start, which seeks the name in
    // upper case, finds it; DOS names have eight characters.
    return vk::upper(vk::left(vk::alltrim(name), kNameWidth));
}

void IMPRT() {
    vk::SELECT("PRG");
    vk::APPEND_BLANK();
    std::string directory = "\\" + vk::CURDIR();
    std::string name = vk::POPEX(directory + "\\*.PRG");
    if (!name.empty()) vk::REPLACE("PRG", vk::Value::memo(vk::MEMOREAD(directory + "\\" + name)));
}

void find_or_create_program(const std::string& memname) {
    if (vk::SEEK(vk::Value(program_key(memname)))) return;
    vk::rt().vars().declare_private("XPRGNAME", vk::Value(memname));
    vk::rt().vars().declare_private("XPRGDES", vk::Value(std::string(30, ' ')));
    vk::Value create = vk::MESSYN({"File name not in database.  Do you wish to:", "Create it", "Import it"});
    if (create.logical())
        vk::APPEND_BLANK();
    else
        IMPRT();
    vk::ONE_READ({"PROGRAM NAME: ", "XPRGNAME", "AAAAAAAA", "DESCRIPTION: ", "XPRGDES",
                  std::string(30, 'X')});
    if (vk::FIELD_GET("PRG").text().empty())
        vk::REPLACE("PRG", vk::Value::memo("* " + text_var("XPRGNAME") + "\r\n"));
    // A name blanked in the entry box would leave a program without a file name.
    std::string key = program_key(text_var("XPRGNAME"));
    vk::REPLACE("PRGNAME", vk::Value(key.empty() ? program_key(memname) : key));
    vk::REPLACE("PRGDES", var("XPRGDES"));
}

}  // namespace velkan
