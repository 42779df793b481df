// Low-level files for programs: FOPEN, FCREATE, FREAD, FREADSTR, FWRITE,
// FSEEK, FCLOSE, FERROR, FERASE, FRENAME, DIRECTORY, DISKSPACE and the
// binary number conversions I2BIN ... BIN2W.
#pragma once

#include "core/procedures.h"

namespace vk {

void register_file_functions(Procedures& procs);

}  // namespace vk
