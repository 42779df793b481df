// The table half of xbase_data.h: xBase-named commands over the work areas.
#include "tables/workarea.h"
#include "tables/xbase_data.h"

namespace vk {

namespace {
WorkAreas& areas() { return rt().areas(); }
// Null when the current area has no table open, so the functions below test it before each use and
// answer for that case themselves.
WorkArea* here() { return areas().current(); }
}  // namespace

void SELECT(int area) { areas().select(area); }
void SELECT(std::string_view alias) { areas().select(std::string(alias)); }
int SELECT() { return areas().selected(); }
bool USE(std::string_view table, std::string_view alias) { return areas().use(std::string(table), std::string(alias)); }
void CLOSE_DATABASES() { areas().close_all(); }
bool COMMIT() { return areas().commit(); }
bool DBCREATE(std::string_view table, const std::vector<FieldDesc>& fields) {
    return areas().create(std::string(table), fields);
}
bool INDEX_ON(std::string_view key, std::string_view file, bool unique) {
    return areas().index_on(std::string(key), std::string(file), unique);
}
bool SET_INDEX(std::string_view file) {
    // An empty name must become an empty list, which closes the indexes; a list holding "" would
    // ask for a file without a name.
    return areas().set_index(file.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::string(file)});
}
bool SET_INDEX(const std::vector<std::string>& files) { return areas().set_index(files); }
void SET_FILTER(std::string_view condition) { areas().set_filter(std::string(condition)); }
void GO_TOP() { areas().go_top(); }
void GO_BOTTOM() { areas().go_bottom(); }
void GOTO(double recno) { areas().go_to(recno); }
void SKIP(double n) { areas().skip(n); }
bool SEEK(const Value& key) { return areas().seek(key); }
bool FOUND() { return here() && here()->found(); }
// With no table open both ends count as reached, so a loop that runs until EOF_() stops at once.
bool EOF_() { return !here() || here()->eof(); }
bool BOF() { return !here() || here()->bof(); }
double RECNO() { return here() ? here()->recno() : 0; }
double LASTREC() {
    // Another program may have appended to a shared table, so the area is refreshed before its
    // count is read.
    rt().areas().refresh_current();
    return here() ? here()->lastrec() : 0;
}
bool DELETED() { return here() && here()->deleted(); }
void DELETE() { areas().delete_record(true); }
void RECALL() { areas().delete_record(false); }
void APPEND_BLANK() { areas().append_blank(); }
// False when no table is open, the field is unknown, the area is at its end or the record may not
// be changed. A value equal to the stored one gives true with nothing written; inside a
// RecordChanges the new record waits for the commit.
bool REPLACE(std::string_view field, const Value& v) { return areas().replace(std::string(field), v); }
Value FIELD_GET(std::string_view field) {
    Value out;
    // A name that is no field leaves out as it was made, which is the U the caller sees.
    areas().get_field(memvar_key(field), out);
    return out;
}
std::string INDEXKEY(int n) { return areas().indexkey(n); }
std::string DBFILTER() { return areas().filter_text(); }
std::string DBF() { return here() ? here()->alias() : ""; }
std::string ALIAS() { return DBF(); }

}  // namespace vk
