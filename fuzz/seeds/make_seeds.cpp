// Writes the fuzz targets' seed files made by our own writers: a table with
// memos and its index, saved variables, the toolkit's colour file, and the
// three together as table_fuzz reads them. Usage: fuzz_seeds CORPUS_DIR
// (one folder per target below it).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/dates.h"
#include "terminal/clock.h"
#include "core/runtime.h"
#include "terminal/terminal_headless.h"
#include "tables/xbase_data.h"
#include "toolkit/colours.h"
#include "toolkit/register.h"

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// mkdir makes one level only, so the corpus folder must exist before the first call. Its failure
// is ignored, which lets several seeds share one target's folder.
void put(const std::string& corpus, const std::string& target, const std::string& name, const std::string& bytes) {
    std::string dir = corpus + "/" + target;
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

// Low byte first, the order in which table_fuzz puts the lengths together again: 1000 (0x03E8)
// becomes E8 03. Higher bits are dropped, so the caller has to check the size.
std::string le16(std::size_t n) { return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_DIR\n");
        return 2;
    }
    mkdir(argv[1], 0755);
    // Made absolute before the chdir below, since a relative corpus path would afterwards lead
    // into the scratch directory.
    std::string corpus = std::filesystem::absolute(argv[1]);
    char scratch[] = "/tmp/velkan-seeds-XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0) return 1;
    setenv("VELKAN_HOME", scratch, 1);

    // The terminal is built on the clock, so the clock comes first. Moving the two pointers into
    // the Runtime leaves the objects where they are, so a reference to the clock stays good.
    auto clock = std::make_unique<vk::TestClock>();
    auto term = std::make_unique<vk::HeadlessTerminal>(*clock, true);
    vk::Runtime rt(std::move(term), std::move(clock));
    vk::RuntimeScope scope(rt);
    vk::register_toolkit(rt.procs());

    // The program table's shape, a few programs, and the index on names.
    vk::DBCREATE("PRG", {{"PRGNAME", 'C', 8, 0}, {"PRGDES", 'C', 30, 0}, {"DATE", 'D', 8, 0},
                         {"PRG", 'M', 10, 0}, {"VN", 'N', 3, 0}, {"OK", 'L', 1, 0}});
    vk::USE("PRG");
    const char* names[] = {"MAIN", "INVOICE", "AB", "ZED"};
    for (int i = 0; i < 4; ++i) {
        vk::APPEND_BLANK();
        vk::REPLACE("PRGNAME", vk::Value(names[i]));
        vk::REPLACE("PRGDES", vk::Value(std::string("program ") + names[i]));
        vk::REPLACE("DATE", vk::Value(vk::date_from_civil(2024, 1 + i, 9)));
        // With i from 0 to 3 this is 5, 305, 605 and 905 filler characters plus an ending of 10,
        // so memos of 15, 315, 615 and 915 bytes.
        vk::REPLACE("PRG", vk::Value(std::string(static_cast<std::size_t>(300 * i + 5), 'x') + "\r\nRETURN\r\n"));
        vk::REPLACE("VN", vk::Value(i * 7));
        vk::REPLACE("OK", vk::Value(i % 2 == 1));
    }
    // The keys sort as AB, INVOICE, MAIN, ZED, while the records were added as MAIN, INVOICE, AB,
    // ZED, so index order differs from record order.
    vk::INDEX_ON("UPPER(PRGNAME)", "PRG");
    vk::CLOSE_DATABASES();
    std::string dbf = read("PRG.DBF"), dbt = read("PRG.DBT"), ntx = read("PRG.NTX");
    put(corpus, "dbf_fuzz", "prg.dbf", dbf);
    put(corpus, "dbt_fuzz", "prg.dbt", dbt);
    put(corpus, "ntx_fuzz", "prg.ntx", ntx);
    // The joined seed has 16 bits for each of these two lengths: 65536 bytes would be written as
    // length 0 and split in the wrong place. The index needs no length, being whatever follows the
    // memos.
    if (dbf.size() > 0xFFFF || dbt.size() > 0xFFFF) return 1;
    put(corpus, "table_fuzz", "prg", le16(dbf.size()) + le16(dbt.size()) + dbf + dbt + ntx);

    // Saved variables of every type, and the colour file of the defaults.
    rt.vars().assign("NAME", vk::Value("text"));
    rt.vars().assign("COUNT", vk::Value::number(12.5, 1));
    rt.vars().assign("WHEN", vk::Value(vk::date_from_civil(1999, 12, 31)));
    rt.vars().assign("FLAG", vk::Value(true));
    vk::SAVE_TO("VARS.MEM");
    put(corpus, "memfile_fuzz", "vars.mem", read("VARS.MEM"));
    vk::INITCOL();
    vk::SAVE_TO("COLORS.MEM", "C_*");
    put(corpus, "colours_mem_fuzz", "colors.mem", read("COLORS.MEM"));
    put(corpus, "memfile_fuzz", "colors.mem", read("COLORS.MEM"));
    vk::CLOSE_DATABASES();
    std::filesystem::remove_all(scratch);
    std::printf("fuzz seeds written below %s\n", corpus.c_str());
    return 0;
}
