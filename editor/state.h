// The workbench's own state: what the editing loop and the key handler
// tell each other, and what lives for the whole run. The workbench owns one
// and passes it down; the build checks every use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/value.h"

namespace velkan {

// The colour schemes of the workbench, chosen by the display type: the
// base colour, the editor's and the delete-variable window's.
struct Schemes {
    const char* sc0;
    const char* sc4;
    const char* sc6;
};
const Schemes& schemes_for(bool color_display);

// Where the memo editor resumes: text line and column, the cursor's row
// within the window and its screen column.
struct EditPosition {
    int line = 0;
    int col = 0;
    int window_row = 0;
    int window_col = 0;
};

// What becomes of the marked block once the editor has ended; the markers
// go in every case.
enum class BlockWork {
    None,
    Copy,    // to the clipboard (F8)
    ToFile,  // to a file (Alt-F8)
    Cut,     // to the clipboard, and out of the text (Alt-Z)
    Delete,  // out of the text (Alt-Y)
};

// What a key asks the editing loop to do once the editor has ended.
struct Requests {
    BlockWork block = BlockWork::None;
    bool check = false;  // check the program (Alt-K)
    bool run = false;    // run it (Alt-R)
};

// A notice on the bottom frame line and the cells it covers; a posted one
// waits for the editor's first idle moment.
struct Notice {
    std::string under;
    std::string posted;
};

// A file's version as the workbench saw it; any part changed means the
// file was written since.
struct FileSeen {
    long long modified_ns = -1;
    long long size = -1;
    unsigned long long inode = 0;
    bool exists() const { return size >= 0; }
    friend bool operator==(const FileSeen&, const FileSeen&) = default;
};

// Which reference table the last pick came from, for F7.
enum class LastPick { None, Command, Function };

struct WorkbenchState {
    // For the whole run.
    Schemes schemes = schemes_for(false);
    bool insert_on = true;                // the insert state the indicator shows
    LastPick last_pick = LastPick::None;
    std::string find_text, replace_text;  // what find and replace used last
    std::optional<std::string> clipboard; // none before the first copy
    std::optional<std::string> help;      // HLP.PRG's text when it was there
    std::string program_dir;              // where NAME.PRG lives ("" the current directory)
    FileSeen file_seen;                   // NAME.PRG as it was when the editor opened
    bool file_refused = false;            // ... and it could not be read

    // For one editing loop.
    bool first_start = true;  // the editor's insert state not yet brought in line
    bool altered = false;     // the text changed since the loop began
    bool go_on = true;        // the loop starts the editor again
    bool abandoned = false;   // the user chose to drop the text
    EditPosition restart;
    Requests requests;
    Notice notice;
    bool key_just_handled = false;  // the next idle call comes straight after a key of the handler
};

// The name the memo editor calls the key handler by.
inline constexpr const char* kKeyHandler = "MFUNC";

// Puts the run time's insert state back to the workbench's. Ins in a
// dialog's entry field switches the shared state; the editor must go on
// in the state its indicator shows.
void insert_state_back(const WorkbenchState& s);

// A variable an entry box or pick list reaches by name, private to the
// procedure running now.
void entry_var(std::string_view name, vk::Value v);
vk::Value entry_value(std::string_view name);

// The colour string the key handler draws its status texts in.
inline constexpr const char* kStatusColour = "W+/RB";

}  // namespace velkan
