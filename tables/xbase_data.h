// xBase-named commands and functions over files and tables, for
// application code: MEMOREAD("HLP.PRG"), FILE("PRGM.NTX"), USE("PRG"),
// SEEK(name), REPLACE("PRG", text).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/dbf.h"
#include "core/runtime.h"
#include "core/source_file.h"

namespace vk {

// Whole-file text, names relative to the current directory.
std::string MEMOREAD(std::string_view file);            // "" when unreadable
bool MEMOWRIT(std::string_view file, std::string_view text);  // adds one byte 26
std::string MEMOLINE(std::string_view text, int width = 79, int n = 1);
int MLCOUNT(std::string_view text, int width = 79);
std::string HARDCR(std::string_view text);
// A program source file, named relative to the current directory: read as
// the editor's text (UTF-8 or CP437, CR LF lines), or refused with why; and
// written in the form of the file it replaces (source_file.h). The write
// sets DOSERROR() as MEMOWRIT does.
SourceText read_source(std::string_view file);
bool write_source(std::string_view file, std::string_view text);

// FILE(name): a name with a path is looked for there; a plain name in the
// SET DEFAULT directory, then in the current one.
bool FILE(std::string_view name);
// ADIR(pattern[, names[, sizes[, dates[, times[, attributes]]]]]): the
// number of files matching the pattern ("*.*" when it is empty); the arrays
// given are filled as far as they reach: names, sizes in bytes, dates and
// times ("hh:mm:ss") of the last change, attributes ("A", "D" for a
// directory, "RA" when it cannot be written).
int ADIR(std::string_view pattern, const Value& names = Value(), const Value& sizes = Value(),
         const Value& dates = Value(), const Value& times = Value(), const Value& attributes = Value());
std::string CURDIR();
int MEMORY(int n = 0);  // free memory in kilobytes, at most 9999
int DOSERROR();
bool NETERR();

// RESTORE FROM file (.MEM): adds its variables; a visible variable of the
// same name takes the value, any other becomes a private of the caller.
// SAVE TO file [ALL LIKE pattern]: writes the public variables.
// A plain name lies in the SET DEFAULT directory.
void RESTORE_FROM(std::string_view file);
// RESTORE without an error: false, and nothing restored, when the file is
// missing, unreadable or damaged (an optional settings file).
bool RESTORE_IF_READABLE(std::string_view file);
// SAVE TO file [ALL LIKE | ALL EXCEPT skeleton]: every public and private
// variable visible now whose name matches the skeleton (without regard to
// case), or with except true does not; only texts, numbers, dates and
// logicals can be written, so other values are left out.
void SAVE_TO(std::string_view file, std::string_view skeleton = "*", bool except = false);

// Tables. Names without a path lie in the SET DEFAULT directory; errors go
// to the run time's handlers (an open error may be answered "try again").
void SELECT(int area);                  // 0: the first free area
void SELECT(std::string_view alias);
int SELECT();                           // the current area's number
bool USE(std::string_view table = "", std::string_view alias = "");  // "" closes
void CLOSE_DATABASES();
// COMMIT: every open table, memo and index file flushed to the disk; false
// (after the write error was raised) when one could not be.
bool COMMIT();
bool DBCREATE(std::string_view table, const std::vector<FieldDesc>& fields);
bool INDEX_ON(std::string_view key, std::string_view file, bool unique = false);
bool SET_INDEX(std::string_view file = "");                 // "" closes the indexes
bool SET_INDEX(const std::vector<std::string>& files);      // the first controls the order
void SET_FILTER(std::string_view condition = "");           // "" removes the filter
void GO_TOP();
void GO_BOTTOM();
void GOTO(double recno);
void SKIP(double n = 1);
bool SEEK(const Value& key);
bool FOUND();
bool EOF_();  // EOF clashes with the C library's macro
bool BOF();
double RECNO();
double LASTREC();
bool DELETED();
void DELETE();
void RECALL();
void APPEND_BLANK();
bool REPLACE(std::string_view field, const Value& v);
Value FIELD_GET(std::string_view field);  // the field of the current area; U when none
std::string INDEXKEY(int n = 0);
std::string DBFILTER();
std::string DBF();    // the current area's alias, "" when none is open
std::string ALIAS();

}  // namespace vk
