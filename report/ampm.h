// AMPM(time): a 24-hour "HH:MM:SS" as a 12-hour time with " am" or " pm".
#pragma once

#include <string>
#include <string_view>

#include "formats/value.h"

namespace vk {

// Hours 0 to 12 keep their text; 13 to 23 lose 12 and are right-aligned in
// two characters ("14:05:09" gives " 2:05:09 pm").
std::string AMPM(std::string_view time);
Value AMPM(const Args& a);

}  // namespace vk
