// MWIN: the editor's frame, its help hint and the title line.
#pragma once

namespace velkan {

void MWIN();

}  // namespace velkan
