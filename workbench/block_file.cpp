#include "workbench/block_file.h"

#include "core/errors.h"
#include "ui/getread.h"
#include "core/keyboard.h"
#include "core/procedures.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "toolkit/windows.h"
#include "workbench/here.h"
#include "workbench/write_report.h"
#include "editor/state.h"

namespace velkan {

namespace {

// The dialog's fields: the file's name and the answer to overwrite it.
constexpr const char* kFileField = "PPFILE";
constexpr const char* kOverwriteField = "OVER";

// The existence question and the write: one recoverable block.
void write_unless_refused(const std::string& block) {
    std::string name = entry_value(kFileField).text();
    if (name.empty() || name[0] == ' ') {
        // A name that begins with a blank skips the question; blanks only write nothing.
        std::string trimmed = vk::alltrim(name);
        if (!trimmed.empty()) write_reporting(trimmed, block);
        return;
    }
    std::string file = vk::trim(name);
    if (exists_here(file)) {
        vk::rt().terminal().bell();
        std::string question = file + " already exists.  OVERWRITE? (Y/N) ";
        vk::SAY(22, 7, question);
        vk::GET(22, 7 + static_cast<int>(question.size()), kOverwriteField, "Y");
        vk::READ();
        // Esc cancels the question: the field would still say Y, but
        // overwriting a file nobody agreed to lose is the wrong answer.
        if (vk::LASTKEY() == vk::key::Esc) return;
    }
    if (!entry_value(kOverwriteField).logical()) return;
    write_reporting(file, block);
}

}  // namespace

void write_block_file(const std::string& block) {
    vk::ProcFrame frame(vk::rt(), "EDPRG");
    frame.private_var(kFileField, vk::Value(std::string(55, ' ')));
    frame.private_var(kOverwriteField, vk::Value(true));
    vk::MAKEWIND("WN", 16, 5, 23, 75);
    vk::SAY(17, 7, "WRITE MARKED TEXT TO FILE");
    vk::SAY(19, 7, "Enter Drive/Path/Filename");
    vk::GET(20, 7, kFileField);
    vk::READ();
    vk::begin_sequence([&] { write_unless_refused(block); });
    vk::KILLWIND("WN", 16, 5, 23, 75);
}

}  // namespace velkan
