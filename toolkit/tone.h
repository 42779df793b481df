// TONE(frequency, duration): a sound of duration/18.2 seconds. The
// terminal can only ring its bell, so the frequency is not heard.
#pragma once

namespace vk {

void toolkit_tone(double frequency, double duration);

}  // namespace vk
