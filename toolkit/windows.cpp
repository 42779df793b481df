/*
 * Opens and closes framed windows by saving the screen and colour in two public variables and
 * putting them back. MAKEWIND saves first, then sets the colour, optionally zooms out, and draws
 * the final box; KILLWIND optionally zooms in, restores both and releases the variables. The two
 * share nothing but those variables, so KILLWIND depends on being given the same name and corners.
 */
#include "toolkit/windows.h"

#include <vector>

#include "core/errors.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "toolkit/colours.h"
#include "toolkit/pause.h"
#include "toolkit/vars.h"
#include "toolkit/video.h"
#include "toolkit/zoom.h"

namespace vk {

std::string window_image_var(std::string_view name) { return "W__" + upper(name); }
std::string window_colour_var(std::string_view name) { return "O__" + upper(name); }

Value MAKEWIND(const Args& a) {
    const std::string& name = arg(a, 0).text();
    int top = arg_int(a, 1), left = arg_int(a, 2), bottom = arg_int(a, 3), right = arg_int(a, 4);
    Memvars& vars = rt().vars();
    const std::string image_var = window_image_var(name), colour_var = window_colour_var(name);
    vars.declare_public(image_var);
    vars.declare_public(colour_var);
    // The saved area reaches one column left and one row down to take in the shadow, and must be
    // saved before anything is drawn. KILLWIND restores with the same offsets.
    vars.assign(image_var, Value(SAVESCREEN(top, left - 1, bottom + 1, right)));
    std::string colour;
    if (a.size() < 6) {
        INITCOL();
        colour = var_text("C_POPCOL");
    } else {
        colour = arg(a, 5).text();
    }
    // SETCOLOR hands back the colour that was in force, so setting the new one and saving the old
    // is a single step.
    vars.assign(colour_var, Value(SETCOLOR(colour)));

    if (var_true("XPLODE")) {
        int s = STANDARD();
        std::vector<ZoomFrame> frames = zoom_out_frames(top, left, bottom, right, 2);
        Pacer pacer(kZoomStepSeconds, static_cast<long>(frames.size()));
        for (const ZoomFrame& f : frames) {
            BXX(f.cut_top(), f.cut_left(), f.cut_bottom(), f.cut_right(), s, 0, 0, "");
            pacer.pause(1);
        }
        pacer.finish();
    }
    // A window always has the plain frame and a lower-left shadow of 7,
    // whatever the toolkit variables say.
    BXX(top, left, bottom, right, STANDARD(), 1, 7, "");
    return Value("");
}

void MAKEWIND(std::string_view name, int top, int left, int bottom, int right) {
    MAKEWIND(Args{Value(name), top, left, bottom, right});
}

void MAKEWIND(std::string_view name, int top, int left, int bottom, int right, std::string_view colour) {
    MAKEWIND(Args{Value(name), top, left, bottom, right, Value(colour)});
}

Value KILLWIND(const Args& a) {
    const std::string& name = arg(a, 0).text();
    int top = arg_int(a, 1), left = arg_int(a, 2), bottom = arg_int(a, 3), right = arg_int(a, 4);
    Memvars& vars = rt().vars();
    const std::string image_var = window_image_var(name), colour_var = window_colour_var(name);
    if (!vars.exists(image_var)) {
        raise_error(rt(), RunError{kUndefError, "undefined identifier", "_1", {Value(image_var)}});
        return Value("");
    }
    std::string image = var_text(image_var);
    if (var_true("XPLODE")) {
        std::vector<Rect> frames = zoom_in_frames(top, left, bottom, right);
        Pacer pacer(kZoomStepSeconds, static_cast<long>(frames.size()));
        for (const Rect& f : frames) {
            // The window's inner part is lifted off before the background covers it, then laid
            // back on top. Each frame works on the previous one's result, so the window seems to
            // close in.
            std::string inner = SAVESCREEN(f.top, f.left, f.bottom, f.right);
            RESTSCREEN(top, left - 1, bottom + 1, right, image);
            RESTSCREEN(f.top, f.left, f.bottom, f.right, inner);
            pacer.pause(1);
        }
        pacer.finish();
    }
    // Clears what the last frame left showing, and is the only restore when XPLODE is off.
    RESTSCREEN(top, left - 1, bottom + 1, right, image);
    SETCOLOR(var_text(colour_var));
    vars.release(colour_var);
    vars.release(image_var);
    return Value("");
}

void KILLWIND(std::string_view name, int top, int left, int bottom, int right) {
    KILLWIND(Args{Value(name), top, left, bottom, right});
}

}  // namespace vk
