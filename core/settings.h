// The run time's settings: the ON/OFF switches and the valued ones.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/dates.h"

namespace vk {

// The ON/OFF settings in alphabetical order, as S_STAT numbers them.
enum class Setting {
    Alternate, Bell, Century, Confirm, Console, Cursor, Deleted, Delimiters,
    Escape, Exact, Exclusive, Fixed, Intensity, Print, Scoreboard, Softseek,
    Unique, Wrap,
    Count
};

enum class Device { Screen, Print };

class Settings {
public:
    Settings();

    bool on(Setting s) const { return flags_[static_cast<int>(s)]; }
    void set(Setting s, bool value);

    // SET DATE, SET CENTURY and SET EPOCH as one: the form DTOC, CTOD, ?,
    // the entry fields and TRANSFORM write and read dates in.
    const DateForm& date_form() const { return date_form_; }
    // SET DATE: a valid pattern; a four-digit year in it turns CENTURY on,
    // a two-digit one off. CENTURY then widens or narrows its year.
    void set_date_pattern(std::string_view pattern);
    void set_epoch(int year) { date_form_.epoch = year; }

    // S_STAT(n): 1 to 19, where 13 and 14 both name INTENSITY; false for
    // any other number.
    bool s_stat(int n) const;

    std::string default_dir;      // SET DEFAULT TO, as given ("\VELKAN")
    std::string path;             // SET PATH TO, as given ("DATA;\OLD"): where files are also read from
    Device device = Device::Screen;
    std::string printer_file;     // SET PRINTER TO; empty: the printer device
    int message_row = 0;          // SET MESSAGE TO; 0: no message row
    bool message_center = false;
    int decimals = 2;             // SET DECIMALS TO
    std::string delimiters = "::";  // SET DELIMITERS TO: left and right of each entry field
    bool insert_mode = false;     // READINSERT(): shared by entry fields and the memo editor
    bool read_exit = false;       // READEXIT(): Up on the first field and Down on the last end READ
    bool animate = true;          // boxes grow and wipe, windows zoom (VELKAN_ANIMATE)
    int still_boxes = 0;          // the workbench's own dialogs open: boxes show and go at once
    bool heading = true;          // SET HEADING: LIST and DISPLAY name their columns
    bool talk = true;             // SET TALK: COUNT without TO tells its count

private:
    std::array<bool, static_cast<int>(Setting::Count)> flags_{};
    DateForm date_form_;
};

// The animate setting a VELKAN_ANIMATE value asks for: "0", "no", "off" and
// "false" (in any case) turn the animations off; unset, empty or anything
// else leaves them on.
bool animate_from_environment(const char* value);

}  // namespace vk
