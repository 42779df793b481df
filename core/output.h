// Where the run time's output goes: @ SAY to the screen or, with the device
// set to PRINT, to the printer; ? and ?? to the screen while CONSOLE is on,
// to the printer while PRINT is on and to the alternate file while
// ALTERNATE is on.
#pragma once

#include <cstdint>
#include <string_view>

namespace vk {

class Runtime;
class Screen;

// @ row, col SAY text, in the standard colour on the screen.
void say_routed(Runtime& rt, int row, int col, std::string_view text);
// ?: a new line, then the text. ??: the text where the last output ended.
void qout(Runtime& rt, std::string_view text);
void qqout(Runtime& rt, std::string_view text);
// Text that reached the console some other way (what was typed at ACCEPT
// or INPUT) copied to the alternate file while ALTERNATE is on.
void alternate_out(Runtime& rt, std::string_view text);

// Console output on the screen at the cursor: "\n" starts a new line, the
// text wraps at the right edge, and the screen scrolls up below row 24.
void console_write(Screen& s, std::string_view text, uint8_t attr);

}  // namespace vk
