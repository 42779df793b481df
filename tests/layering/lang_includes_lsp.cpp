// Must not compile: the language knows nothing of the language server.
#include "lsp/features.h"
