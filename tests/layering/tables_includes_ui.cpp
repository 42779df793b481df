// Must not compile: the tables know nothing of entry fields, menus or the memo editor.
#include "ui/getread.h"
