// Must not compile: the entry fields and editors know nothing of the built-in functions.
#include "runtime/functions.h"
