// Must not compile: expressions reach fields through the memory variables, not the work areas.
#include "tables/workarea.h"
