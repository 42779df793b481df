// Must not compile: the toolkit sees nothing of the folders that call it.
#include "workbench/velkan.h"
