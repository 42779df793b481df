// Must not compile: the file formats know nothing of the terminal or the run time.
#include "terminal/screen.h"
