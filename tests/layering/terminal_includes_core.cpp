// Must not compile: the terminal knows nothing of the run time's core.
#include "core/runtime.h"
