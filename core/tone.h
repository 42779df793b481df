// TONE(frequency, duration): the terminal's bell, and a wait of the
// duration in PC clock ticks (18.2 a second), never longer.
#pragma once

namespace vk {

class Runtime;

void tone(Runtime& rt, double frequency, double duration_ticks);

}  // namespace vk
