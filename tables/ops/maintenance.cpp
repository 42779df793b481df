#include "tables/ops/maintenance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "tables/data_raise.h"
#include "formats/textfile.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "tables/ops/table_writer.h"
#include "tables/workarea.h"

namespace vk {

namespace {

constexpr const char* kPacking = ".packing";

bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

DataError write_error(const std::string& path) {
    return DataError(DataError::Kind::Write, path, "write error: " + path, dos_error_of(errno));
}

// The new file written whole under its ".packing" name, with the old
// file's permissions.
void write_beside(const std::string& target, const std::string& bytes) {
    const std::string next = target + kPacking;
    if (!write_file_atomically(next, bytes)) throw write_error(next);
    struct stat st;
    if (stat(target.c_str(), &st) == 0) chmod(next.c_str(), st.st_mode & 07777);
}

void move_into_place(const std::string& target) {
    const std::string next = target + kPacking;
    if (std::rename(next.c_str(), target.c_str()) != 0) throw write_error(target);
}

// The area's table replaced by what the writer holds. The indexes are
// marked as changing first, so that whichever pair of files a kill leaves,
// they are built again when next opened. Both new files are written in
// full, then take their places (memo first) while the old table is still
// open and locked: no other program's USE meets the packing files of a
// live PACK.
bool replace_table(Runtime& rt, const char* command, const TableWriter& out) {
    WorkAreas& w = rt.areas();
    WorkArea* a = w.current();
    const std::string path = a->table().path(), memo = memo_path_for(path);
    const std::string alias = a->alias();
    const std::string filter = w.filter_text();
    std::vector<std::string> indexes;
    for (OpenIndex& ix : a->indexes()) indexes.push_back(ix.file.path());
    bool ok = run_file_step(rt, command, [&] {
        for (OpenIndex& ix : a->indexes()) ix.file.begin_change();
        if (out.has_memo()) write_beside(memo, out.memo_bytes());
        write_beside(path, out.table_bytes());
    });
    if (!ok) {
        unlink((memo + kPacking).c_str());
        return false;
    }
    ok = run_file_step(rt, command, [&] {
        if (out.has_memo()) move_into_place(memo);
        move_into_place(path);
    });
    w.use("");
    if (!w.use(path, alias)) return false;  // finishes a move cut short
    if (!indexes.empty()) w.set_index(indexes);  // marked as changing: built again as they open
    if (!filter.empty()) w.set_filter(filter);
    w.go_top();
    return ok;
}

// The current table, for this program alone.
bool need_table(Runtime& rt, const char* command) {
    if (!rt.areas().current()) {
        raise_error(rt, RunError{kDbError, "work area not in use", command, {}});
        return false;
    }
    return rt.areas().need_exclusive(command);
}

}  // namespace

bool finish_interrupted_pack(const std::string& dbf_path) {
    const std::string memo = memo_path_for(dbf_path);
    for (const std::string& p : {dbf_path, memo, dbf_path + kPacking, memo + kPacking}) remove_leftovers_of(p);
    if (!exists(dbf_path + kPacking)) {
        // Cut short before the new table was complete: the old pair stands.
        if (exists(memo + kPacking)) unlink((memo + kPacking).c_str());
        return false;
    }
    if (exists(memo + kPacking)) std::rename((memo + kPacking).c_str(), memo.c_str());
    return std::rename((dbf_path + kPacking).c_str(), dbf_path.c_str()) == 0;
}

bool pack(Runtime& rt) {
    if (!need_table(rt, "PACK")) return false;
    WorkAreas& w = rt.areas();
    WorkArea* a = w.current();
    TableWriter out(a->table().path(), a->table().fields(), rt.clock().today());
    const bool memo = a->table().has_memo();
    const std::size_t fields = a->table().fields().size();
    bool ok = run_file_step(rt, "PACK", [&] {
        if (!memo) {
            // Records without memos are copied as they stand, read 256 KiB at a time.
            const std::size_t len = static_cast<std::size_t>(a->table().record_length());
            const uint32_t chunk = static_cast<uint32_t>(std::max<std::size_t>(1, 262144 / len));
            std::string block;
            for (uint32_t first = 1; first <= a->lastrec(); first += chunk) {
                a->table().read_records(first, std::min(chunk, a->lastrec() - first + 1), block);
                for (std::size_t at = 0; at < block.size(); at += len)
                    if (block[at] != '*') out.add_raw(std::string_view(block).substr(at, len));
            }
            return;
        }
        std::vector<Value> values(fields);
        for (uint32_t n = 1; n <= a->lastrec(); ++n) {
            w.go_to(n);
            if (a->deleted()) continue;
            for (std::size_t i = 0; i < fields; ++i) values[i] = a->field(static_cast<int>(i));
            out.add(values);
        }
    });
    return ok && replace_table(rt, "PACK", out);
}

bool zap(Runtime& rt) {
    if (!need_table(rt, "ZAP")) return false;
    WorkArea* a = rt.areas().current();
    return replace_table(rt, "ZAP", TableWriter(a->table().path(), a->table().fields(), rt.clock().today()));
}

}  // namespace vk
