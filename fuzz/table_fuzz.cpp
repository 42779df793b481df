// A table with its memo file and index opened together, as USE and SET
// INDEX open them: the input holds all three (two 16-bit lengths, then the
// .DBF, the .DBT and the .NTX). Every record is visited in index order with
// every field read, memos included; then a seek, a change of the first
// character and memo field, and a new record, each keeping the index in
// step. Damage ends in a run-time error, never a crash.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/data_error.h"
#include "formats/dbf.h"
#include "fuzz_runtime.h"
#include "tables/xbase_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    size_t dbf_len = data[0] | (data[1] << 8), dbt_len = data[2] | (data[3] << 8);
    in.remove_prefix(4);
    std::string_view dbf = in.substr(0, dbf_len);
    in.remove_prefix(dbf.size());
    std::string_view dbt = in.substr(0, dbt_len);
    in.remove_prefix(dbt.size());
    fuzz_write("FUZZ.DBF", dbf);
    fuzz_write("FUZZ.DBT", dbt);
    fuzz_write("FUZZ.NTX", in);

    std::vector<vk::FieldDesc> fields;
    try {
        fields = vk::DbfFile::parse_header(dbf, dbf.size(), "FUZZ.DBF").fields();
    } catch (const vk::DataError&) {
    }
    FuzzRuntime f;
    try {
        if (!vk::USE("FUZZ")) return 0;
        vk::SET_INDEX("FUZZ");
        int visited = 0;
        for (vk::GO_TOP(); !vk::EOF_() && visited < 1000; vk::SKIP(), ++visited)
            for (const vk::FieldDesc& fd : fields) vk::FIELD_GET(fd.name);
        for (vk::GO_BOTTOM(); !vk::BOF() && visited > 0; vk::SKIP(-1), --visited) {
        }
        vk::SEEK(vk::Value("M"));
        vk::GO_TOP();
        for (const vk::FieldDesc& fd : fields) {
            if (fd.type == 'C' || fd.type == 'M') vk::REPLACE(fd.name, vk::Value("changed by the fuzzer"));
        }
        vk::APPEND_BLANK();
        vk::CLOSE_DATABASES();
    } catch (const vk::QuitSignal&) {
    }
    return 0;
}
