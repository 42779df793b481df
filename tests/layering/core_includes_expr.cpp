// Must not compile: the core knows nothing of the expression grammar.
#include "expr/expr.h"
