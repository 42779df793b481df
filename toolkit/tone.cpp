/*
 * Presents the screen, rings the bell, then waits: a duration of 18.2 lasts one second.
 */
#include "toolkit/tone.h"

#include "runtime/runtime.h"

namespace vk {

void toolkit_tone(double /*frequency*/, double duration) {
    rt().present();
    rt().terminal().bell();
    if (duration > 0) rt().clock().sleep(duration / 18.2);
}

}  // namespace vk
