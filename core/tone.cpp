#include "core/tone.h"

#include "core/runtime.h"

namespace vk {

void tone(Runtime& rt, double frequency, double duration_ticks) {
    // A terminal bell has no pitch; a frequency too low to hear is silence.
    rt.present();
    if (frequency >= 20) rt.terminal().bell();
    if (duration_ticks > 0) rt.clock().sleep(duration_ticks / 18.2);
}

}  // namespace vk
