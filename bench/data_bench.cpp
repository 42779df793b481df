// Tables and indexes: building an index, seeking, replacing an indexed key,
// writing and reading a large memo.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/runtime.h"
#include "terminal/terminal_headless.h"
#include "tables/workarea.h"
#include "tables/xbase_data.h"

namespace {

// A run time whose default directory is a fresh temporary one holding a
// table of n records with a 20-character name and a memo.
struct Bench {
    explicit Bench(int n) : clock(new vk::TestClock), rt(std::make_unique<vk::HeadlessTerminal>(*clock), std::unique_ptr<vk::Clock>(clock)), scope(rt) {
        std::string t = (std::filesystem::temp_directory_path() / "velkan-bench-XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        dir = t;
        rt.settings().default_dir = dir;
        vk::DBCREATE("T", {{"NAME", 'C', 20, 0}, {"NOTE", 'M', 10, 0}});
        vk::USE("T");
        std::mt19937 rng(1);
        for (int i = 0; i < n; ++i) {
            vk::APPEND_BLANK();
            vk::REPLACE("NAME", vk::Value(name(rng)));
        }
    }
    ~Bench() {
        vk::CLOSE_DATABASES();
        std::filesystem::remove_all(dir);
    }
    static std::string name(std::mt19937& rng) {
        std::string s(20, ' ');
        for (int i = 0; i < 12; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>('A' + rng() % 26);
        return s;
    }
    vk::TestClock* clock;
    vk::Runtime rt;
    vk::RuntimeScope scope;
    std::string dir;
};

void BM_IndexOn100k(benchmark::State& state) {
    Bench b(100000);
    for (auto _ : state) vk::INDEX_ON("NAME", "TNAME");
}
BENCHMARK(BM_IndexOn100k)->Unit(benchmark::kMillisecond);

void BM_SeekWarm(benchmark::State& state) {
    Bench b(100000);
    vk::INDEX_ON("NAME", "TNAME");
    std::mt19937 rng(1);  // the same names as the table holds
    std::vector<vk::Value> keys;
    for (int i = 0; i < 1000; ++i) keys.emplace_back(Bench::name(rng).substr(0, 12));
    std::size_t i = 0;
    for (auto _ : state) {
        bool found = vk::SEEK(keys[i++ % keys.size()]);
        if (!found) state.SkipWithError("not found");
    }
}
BENCHMARK(BM_SeekWarm)->Unit(benchmark::kMicrosecond);

void BM_ReplaceIndexedKey(benchmark::State& state) {
    Bench b(100000);
    vk::INDEX_ON("NAME", "TNAME");
    std::mt19937 rng(2);
    for (auto _ : state) {
        vk::GOTO(1 + rng() % 100000);
        vk::REPLACE("NAME", vk::Value(Bench::name(rng)));
    }
}
BENCHMARK(BM_ReplaceIndexedKey)->Unit(benchmark::kMicrosecond);

void BM_Memo64kWriteRead(benchmark::State& state) {
    Bench b(1);
    vk::GO_TOP();
    std::string text;
    while (text.size() < 65536) text += "? 'a line of program text, ended by CR LF'\r\n";
    text.resize(65536);
    int flip = 0;
    for (auto _ : state) {
        text[0] = static_cast<char>('A' + (flip++ & 1));  // a new text each time
        vk::REPLACE("NOTE", vk::Value(text));
        vk::GOTO(1);  // drops the decoded record: the memo is read again
        benchmark::DoNotOptimize(vk::FIELD_GET("NOTE").text().size());
    }
}
BENCHMARK(BM_Memo64kWriteRead)->Unit(benchmark::kMicrosecond);

// One store as the workbench makes it at F10 or Alt-S: a program text of
// 20 KB into the memo of a record whose key is indexed, with and without
// the flush of table, memo and index to the disk that ends it.
void BM_StoreProgram(benchmark::State& state) {
    const bool commit = state.range(0) != 0;
    Bench b(1000);
    vk::INDEX_ON("NAME", "TNAME");
    vk::GOTO(500);
    std::string text(20000, 'x');
    std::size_t i = 0;
    for (auto _ : state) {
        text[i++ % text.size()] ^= 1;  // a changed text each time
        vk::REPLACE("NOTE", vk::Value::memo(text));
        if (commit) vk::COMMIT();
    }
}
BENCHMARK(BM_StoreProgram)->ArgName("commit")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A locked REPLACE as a multi-user program makes it: GOTO, RLOCK(),
// REPLACE, UNLOCK, in a table open shared (the locks, the header's change
// count read and written, the update lock) and in one open for this
// program alone (every lock held already).
void BM_LockedReplace(benchmark::State& state) {
    const bool shared = state.range(0) != 0;
    Bench b(1000);
    vk::USE();
    if (!b.rt.areas().use("T", "", shared)) std::abort();
    std::mt19937 rng(3);
    for (auto _ : state) {
        vk::GOTO(1 + rng() % 1000);
        if (!b.rt.areas().lock_record(true)) state.SkipWithError("not locked");
        vk::REPLACE("NAME", vk::Value(Bench::name(rng)));
        b.rt.areas().unlock();
    }
}
BENCHMARK(BM_LockedReplace)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
