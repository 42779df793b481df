// Evaluating a parsed index key over many records' worth of field values.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "expr/expr.h"
#include "core/runtime.h"
#include "terminal/terminal_headless.h"

namespace {

// Field values of 100,000 records, served as the current work area's fields.
class RecordFields : public vk::FieldAccess {
public:
    // Record 14, for example, gets "CMD14" padded with 15 spaces to a width of 20, and "PRC" since
    // 14 divides by 7; the other codes are three spaces, so both fields keep a fixed width.
    RecordFields() {
        for (int i = 0; i < 100000; ++i) {
            std::string name = "CMD" + std::to_string(i);
            name.resize(20, ' ');
            comand.emplace_back(name);
            code.emplace_back(i % 7 == 0 ? "PRC" : "   ");
        }
    }
    bool get_field(const std::string& k, vk::Value& out) override {
        if (k == "COMAND") { out = comand[record]; return true; }
        if (k == "CODE") { out = code[record]; return true; }
        return false;
    }
    // Hands out a pointer into the vectors, where get_field assigns to the caller's value; it
    // stays good only while they are not resized.
    const vk::Value* peek_field(const std::string& k) override {
        if (k == "COMAND") return &comand[record];
        if (k == "CODE") return &code[record];
        return nullptr;
    }
    bool put_field(const std::string&, const vk::Value&) override { return false; }
    bool get_alias_field(const std::string&, const std::string&, vk::Value&) override { return false; }
    bool put_alias_field(const std::string&, const std::string&, const vk::Value&) override { return false; }
    std::vector<vk::Value> comand, code;
    // Index of the current record, used unchecked by both getters, so it must stay below
    // comand.size().
    std::size_t record = 0;
};

void BM_EvalComandPlusCode(benchmark::State& state) {
    // The terminal takes the clock by reference and the runtime takes ownership of it, hence the
    // bare pointer.
    vk::TestClock* clock = new vk::TestClock;
    vk::Runtime rt(std::make_unique<vk::HeadlessTerminal>(*clock), std::unique_ptr<vk::Clock>(clock));
    vk::RuntimeScope scope(rt);
    RecordFields fields;
    rt.vars().set_field_access(&fields);
    // Parsed once, outside the loop, so only evaluation is timed.
    vk::Expression key = vk::Expression::parse("comand+code");
    for (auto _ : state) {
        // Moves on before evaluating: record 1 comes first, and 99999 wraps to 0.
        fields.record = (fields.record + 1) % fields.comand.size();
        benchmark::DoNotOptimize(key.eval(rt));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvalComandPlusCode);

}  // namespace

BENCHMARK_MAIN();
