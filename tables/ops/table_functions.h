// The table functions of programs that the work areas answer: FIELDGET,
// FIELDPUT, DBSTRUCT, AFIELDS, HEADER, RECSIZE, LUPDATE, INDEXORD, USED,
// DBUSEAREA and the DB... forms of the table commands.
#pragma once

namespace vk {

class Procedures;

void register_table_functions(Procedures& procs);

}  // namespace vk
