// Must not compile: the run time sees nothing above it.
#include "toolkit/boxes.h"
