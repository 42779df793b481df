#include "tables/data_raise.h"

#include "core/errors.h"
#include "core/runtime.h"
#include "tables/workarea.h"

namespace vk {

namespace {

const char* info_of(DataError::Kind k) {
    switch (k) {
        case DataError::Kind::Open: return "open error";
        case DataError::Kind::CorruptTable: return "corrupted table";
        case DataError::Kind::CorruptMemo: return "corrupted memo file";
        case DataError::Kind::CorruptIndex: return "index file corrupted";
        case DataError::Kind::CorruptMem: return "corrupted memory file";
        case DataError::Kind::Write: return "write error";
        case DataError::Kind::BadKey: return "invalid index key";
    }
    return "file error";
}

const char* handler_of(DataError::Kind k) {
    switch (k) {
        case DataError::Kind::Open: return kOpenError;
        case DataError::Kind::CorruptMem:
        case DataError::Kind::Write: return kMiscError;
        default: return kDbError;
    }
}

// "corrupted memo file (COMAND.DBT)": the handlers that show INFO alone
// name the file in it. An open error names it in _1 instead.
std::string info_naming_file(const DataError& e) {
    std::string info = info_of(e.kind);
    if (e.kind == DataError::Kind::Open || e.file.empty()) return info;
    return info + " (" + e.file.substr(e.file.find_last_of('/') + 1) + ")";
}

// While the handler runs, the area of the failing file is the current one,
// so DBF() (the error box's "Selected DBF") names the table that failed.
class FailingAreaSelected {
public:
    FailingAreaSelected(WorkAreas& areas, const std::string& file) : areas_(areas), saved_(areas.selected()) {
        if (int failing = areas.area_holding(file)) areas.select(failing);
    }
    ~FailingAreaSelected() { areas_.select(saved_); }
    FailingAreaSelected(const FailingAreaSelected&) = delete;
    FailingAreaSelected& operator=(const FailingAreaSelected&) = delete;

private:
    WorkAreas& areas_;
    int saved_;
};

}  // namespace

bool raise_data_error(Runtime& rt, const DataError& e, const char* command) {
    rt.areas().set_file_status(e.dos_error, e.net_error);
    FailingAreaSelected failing(rt.areas(), e.file);
    Value answer = raise_error(rt, RunError{handler_of(e.kind), info_naming_file(e), command, {Value(e.file)}});
    return answer.logical();
}

bool run_file_step(Runtime& rt, const char* command, const std::function<void()>& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const DataError& e) {
            bool again = raise_data_error(rt, e, command);
            if (e.kind != DataError::Kind::Open || !again) return false;
        }
    }
}

}  // namespace vk
