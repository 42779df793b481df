// The expression parser on any text; texts that parse and may only read
// (the function set an index key read from a file is held to) are
// evaluated against a small table, and built into an index that is then
// opened again, so that the key is read back from the file and checked.
// Texts that may write files or change state are only parsed: evaluating
// them would let the fuzzer write where it likes.
#include <cstdint>
#include <string_view>

#include "formats/dates.h"
#include "fuzz_runtime.h"
#include "expr/expr.h"
#include "tables/xbase_data.h"

namespace {
void make_table() {
    vk::DBCREATE("EXPR", {{"COMAND", 'C', 20, 0}, {"CODE", 'C', 3, 0}, {"VN", 'N', 6, 2}, {"DATE", 'D', 8, 0},
                          {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}});
    vk::USE("EXPR");
    const char* names[] = {"USE", "SEEK", ""};
    for (int i = 0; i < 3; ++i) {
        vk::APPEND_BLANK();
        vk::REPLACE("COMAND", vk::Value(names[i]));
        vk::REPLACE("CODE", vk::Value(std::string(1, static_cast<char>('A' + i))));
        vk::REPLACE("VN", vk::Value::number(i * 12.5 - 3, 2));
        vk::REPLACE("DATE", vk::Value(vk::date_from_civil(1999 + i, 12, 31)));
        vk::REPLACE("OK", vk::Value(i % 2 == 0));
        vk::REPLACE("NOTE", vk::Value(std::string("memo ") + names[i]));
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vk::Expression e = vk::Expression::parse(text);
    FuzzRuntime f;
    if (!e.is_safe(f.rt().procs())) return 0;
    try {
        make_table();
        for (vk::GO_TOP(); !vk::EOF_(); vk::SKIP()) e.eval(f.rt());
        if (vk::INDEX_ON(text, "EXPR")) {
            vk::USE("EXPR");
            vk::SET_INDEX("EXPR");
            for (vk::GO_TOP(); !vk::EOF_(); vk::SKIP()) {
            }
            vk::SEEK(vk::Value("S"));
        }
        vk::CLOSE_DATABASES();
    } catch (const vk::QuitSignal&) {
    }
    return 0;
}
