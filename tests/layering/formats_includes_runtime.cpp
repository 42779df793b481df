// Must not compile: the file formats know nothing of the run time.
#include "runtime/runtime.h"
