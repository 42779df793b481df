// Must not compile: the lexer stands on nothing of ours.
#include "formats/value.h"
