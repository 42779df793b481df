#include "formats/ntx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "data_fixture.h"
#include "formats/data_error.h"
#include "formats/textfns.h"
#include "tables/workarea.h"

namespace vk {
namespace {

using test::DataTest;
using NtxTest = DataTest;

// Walks the table in the order now in control, index or record number, and leaves it at end of
// file. A blank code gives nothing after the slash, as in "A/ ".
std::string comand_order() {
    std::string got;
    for (GO_TOP(); !EOF_(); SKIP()) got += trim(FIELD_GET("COMAND").text()) + "/" + trim(FIELD_GET("CODE").text()) + " ";
    return got;
}

TEST_F(NtxTest, SeekMatchesLeadingKeyCharactersWithAndWithoutSoftseek) {
    comand_table({{"FOOBAR", "   "}, {"CHR()", "   "}, {"FOO", "PRC"}, {"ZAP", "   "}});
    ASSERT_TRUE(INDEX_ON("comand+code", "COMAND"));
    EXPECT_EQ(INDEXKEY(0), "comand+code");
    // In key order the table reads CHR(), FOO with PRC, FOOBAR, ZAP. FOOD sorts behind FOOBAR, so
    // softseek stops at ZAP. The long keys fill the name to its 20 characters to reach the code:
    // UDF sorts behind PRC, so the next key is FOOBAR. At end of file the fields read blank, hence
    // the empty names.
    struct Case { const char* key; bool softseek; bool found; bool eof; const char* at; } cases[] = {
        {"FOO", false, true, false, "FOO"},         {"FOOB", false, true, false, "FOOBAR"},
        {"CHR()", false, true, false, "CHR()"},     {"FOOD", false, false, true, ""},
        {"FOOD", true, false, false, "ZAP"},        {"ZZZ", true, false, true, ""},
        {"", false, true, false, "CHR()"},          {"FOO                 PRC", false, true, false, "FOO"},
        {"FOO                 UDF", true, false, false, "FOOBAR"},
    };
    for (const Case& c : cases) {
        t.rt().settings().set(Setting::Softseek, c.softseek);
        EXPECT_EQ(SEEK(Value(c.key)), c.found) << c.key;
        EXPECT_EQ(FOUND(), c.found) << c.key;
        EXPECT_EQ(EOF_(), c.eof) << c.key;
        EXPECT_EQ(trim(FIELD_GET("COMAND").text()), c.at) << c.key;
    }
}

TEST_F(NtxTest, IndexOrdersMovesAndIsFoundAgainBySetIndex) {
    comand_table({{"B", ""}, {"A", "UDF"}, {"C", ""}, {"A", ""}});
    INDEX_ON("comand+code", "CMD");
    // The index visits records 4, 2, 1, 3: the two A names are told apart by the code, and a blank
    // sorts before a letter.
    EXPECT_EQ(comand_order(), "A/ A/UDF B/ C/ ");
    USE();
    USE("COMAND");
    EXPECT_EQ(comand_order(), "B/ A/UDF C/ A/ ");  // natural order without it
    ASSERT_TRUE(SET_INDEX("cmd"));
    EXPECT_EQ(INDEXKEY(0), "comand+code");
    EXPECT_EQ(RECNO(), 4);  // SET INDEX goes to the first record in its order
    GO_BOTTOM();
    EXPECT_EQ(RECNO(), 3);
    SKIP(-1);
    EXPECT_EQ(RECNO(), 1);
    SET_INDEX();
    EXPECT_EQ(INDEXKEY(0), "");
}

TEST_F(NtxTest, KeptInStepOverRandomAppendsAndReplaces) {
    comand_table({});
    INDEX_ON("comand+code", "COMAND");
    // A fixed seed gives the same run of changes each time, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::string> keys;  // by record number - 1
    auto random_name = [&] {
        std::string s;
        int n = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < n; ++i) s += static_cast<char>('A' + rng() % 5);  // few letters: many equal keys
        return s;
    };
    for (int op = 0; op < 10000; ++op) {
        // The first pass must append: the other branch takes a remainder by the number of records,
        // which may not be zero.
        if (keys.empty() || rng() % 3 == 0) {
            APPEND_BLANK();
            // The key of a blank record is 23 blanks, 20 for the name and 3 for the code; the
            // entry is overwritten below once the name is replaced.
            keys.push_back(padr("", 23));
        } else {
            uint32_t r = 1 + rng() % static_cast<uint32_t>(keys.size());
            GOTO(r);
        }
        std::string name = random_name();
        REPLACE("COMAND", Value(name));
        keys[static_cast<std::size_t>(RECNO()) - 1] = padr(name, 20) + "   ";
    }
    std::vector<std::pair<std::string, uint32_t>> want;
    for (std::size_t i = 0; i < keys.size(); ++i) want.emplace_back(keys[i], static_cast<uint32_t>(i + 1));
    // Pairs sort by key and then by record number, so this also demands that equal keys stand in
    // record order in the index.
    std::sort(want.begin(), want.end());
    NtxFile& f = t.rt().areas().current()->indexes().front().file;
    std::vector<IndexEntry> got = f.entries();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].key, want[i].first) << i;
        ASSERT_EQ(got[i].recno, want[i].second) << i;
    }
    // The file as left on disk reads the same, and moving through it agrees.
    USE();
    USE("COMAND");
    SET_INDEX("COMAND");
    std::size_t i = 0;
    for (GO_TOP(); !EOF_(); SKIP(), ++i) ASSERT_EQ(RECNO(), want[i].second);
    EXPECT_EQ(i, want.size());
    // The walk forward left i at the number of records, so stepping it down before each use starts
    // at the last entry and goes back to the first.
    for (GO_BOTTOM(); !BOF(); SKIP(-1)) ASSERT_EQ(RECNO(), want[--i].second);
}

// A whole index built at once holds its keys in order, equal keys by
// record number, one of each for a unique index: keys shorter than, as long
// as and longer than the eight bytes compared first, many sharing them, over
// enough pages for three levels.
TEST_F(NtxTest, ABuiltIndexHoldsItsKeysInOrderOfKeyThenRecord) {
    std::mt19937 rng(11);
    for (int size : {3, 8, 20}) {
        for (bool unique : {false, true}) {
            IndexKeys keys(size);
            std::vector<std::pair<std::string, uint32_t>> want;
            for (uint32_t r = 1; r <= 5000; ++r) {
                std::string k(static_cast<std::size_t>(size), 'A');
                for (int i = 0; i < size; ++i)
                    if (i == 1 || i >= 8) k[static_cast<std::size_t>(i)] = static_cast<char>('A' + rng() % 3);
                keys.add(k, r);
                want.emplace_back(k, r);
            }
            std::sort(want.begin(), want.end());
            if (unique)
                want.erase(std::unique(want.begin(), want.end(), [](auto& a, auto& b) { return a.first == b.first; }),
                           want.end());
            NtxFile f = NtxFile::build(dir.file("K.NTX"), "k", size, 0, keys, unique);
            std::vector<IndexEntry> got = f.entries();
            ASSERT_EQ(got.size(), want.size()) << size << unique;
            for (std::size_t i = 0; i < want.size(); ++i) {
                ASSERT_EQ(got[i].key, want[i].first) << size << unique << i;
                ASSERT_EQ(got[i].recno, want[i].second) << size << unique << i;
            }
        }
    }
}

// A key that is a character field alone is taken from the record as it
// stands; the same key through an expression gives the same index.
TEST_F(NtxTest, AFieldKeyAndAnExpressionOfItBuildTheSameIndex) {
    comand_table({{"beta", "x"}, {"alpha", "y"}, {"", "z"}, {"beta", "a"}, {"Alpha", "b"}});
    INDEX_ON("comand", "BYFIELD");
    std::vector<IndexEntry> by_field = t.rt().areas().current()->indexes().front().file.entries();
    INDEX_ON("comand + ''", "BYEXPR");
    std::vector<IndexEntry> by_expr = t.rt().areas().current()->indexes().front().file.entries();
    ASSERT_EQ(by_field.size(), 5u);
    ASSERT_EQ(by_field.size(), by_expr.size());
    for (std::size_t i = 0; i < by_field.size(); ++i) {
        EXPECT_EQ(by_field[i].key, by_expr[i].key) << i;
        EXPECT_EQ(by_field[i].recno, by_expr[i].recno) << i;
    }
    EXPECT_EQ(by_field[0].recno, 3u);  // the blank name first
}

uint32_t u16_of(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

TEST_F(NtxTest, HeaderFollowsTheLayout) {
    comand_table({{"X", ""}});
    INDEX_ON("comand+code", "COMAND");
    std::string b = test::read_file(home + "/COMAND.NTX");
    ASSERT_EQ(b.size() % 1024, 0u);
    auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8); };
    EXPECT_EQ(u16(0), 6);
    EXPECT_EQ(u16(12), 23 + 8);
    EXPECT_EQ(u16(14), 23);
    int m = u16(18);
    EXPECT_EQ(m % 2, 0);
    EXPECT_LE(2 + 2 * (m + 1) + (m + 1) * 31, 1024);
    EXPECT_GT(2 + 2 * (m + 3) + (m + 3) * 31, 1024);  // and as many as fit
    EXPECT_EQ(u16(20), m / 2);
    EXPECT_EQ(b.substr(22, 12), std::string("comand+code\0", 12));
    EXPECT_EQ(b[279], 0);  // not in the middle of a change

    // A change in place writes the same header but for the root, the first
    // free page and the count of changes, which other programs watch.
    APPEND_BLANK();
    REPLACE("COMAND", Value("Y"));
    std::string after = test::read_file(home + "/COMAND.NTX");
    ASSERT_GE(after.size(), 1024u);
    auto u32 = [](const std::string& s, std::size_t at) { return static_cast<uint32_t>(u16_of(s, at) | (u16_of(s, at + 2) << 16)); };
    EXPECT_EQ(u32(after, 280), u32(b, 280) + 2);  // the append, then the key's move
    for (std::size_t at : {4, 5, 6, 7, 8, 9, 10, 11, 280, 281, 282, 283}) after[at] = b[at];
    EXPECT_TRUE(after.substr(0, 1024) == b.substr(0, 1024));
}

TEST_F(NtxTest, DamagedIndexFilesGiveIndexFileCorrupted) {
    comand_table({{"A", ""}, {"B", ""}});
    INDEX_ON("comand+code", "COMAND");
    USE();
    std::string good = test::read_file(home + "/COMAND.NTX");
    // Byte 6 is the third of the root's offset, so 0x7f there points more than 8 million bytes
    // into a tiny file. Bytes 1024 and 1025 are the key count of the first page, which becomes
    // 65535. The bracket replaces the first letter of the key and is not closed.
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"empty", ""},
        {"cut to the header", good.substr(0, 1024)},
        {"not an index", std::string(2048, 'x')},
        {"root outside", [&] { std::string s = good; s[6] = 0x7f; return s; }()},
        {"too many keys", [&] { std::string s = good; s[1024] = s[1025] = static_cast<char>(0xff); return s; }()},
        {"bad expression", [&] { std::string s = good; s[22] = '('; return s; }()},
    };
    record_errors("DB_ERROR");
    for (const Case& c : cases) {
        errors.clear();
        test::write_file(home + "/COMAND.NTX", c.bytes);
        USE("COMAND");
        SET_INDEX("COMAND");
        // Some damage may show only when a page is read, so the test also moves before it looks
        // for an error.
        GO_TOP();
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "index file corrupted (COMAND.NTX)") << c.what;
        USE();
    }
}

// An index file's key is run on every record; one that calls a function that
// writes a file or changes state is taken for a damaged index, even when the
// file is marked as changing (which would build it again at once).
TEST_F(NtxTest, AKeyReadFromTheFileMayOnlyRead) {
    comand_table({{"B", ""}, {"A", ""}});
    INDEX_ON("comand+code", "COMAND");
    USE();
    const std::string good = test::read_file(home + "/COMAND.NTX");
    auto with_key = [&](const std::string& key) {
        std::string b = good;
        // The whole field is cleared first, or the end of the old key would remain behind a
        // shorter one.
        b.replace(22, 256, std::string(256, '\0'));
        b.replace(22, key.size(), key);
        b[279] = 1;  // marked as changing: opening it runs the key at once
        return b;
    };
    // The refused keys include a call in an IIF branch that would not be taken and one inside the
    // text given to TYPE, so running the key once and watching what happens would not be enough.
    // An unknown function is refused as well.
    struct Case { const char* key; bool accepted; } cases[] = {
        {"UPPER(comand)+code", true},
        {"SUBSTR(TRIM(comand),1,3)+DTOS(DATE())+STR(LEN(code),2)+IIF(EMPTY(code),'x','y')", true},
        {"MEMOWRIT('WRITTEN.TXT', comand)", false},
        {"comand+IIF(.T., '', MEMOWRIT('WRITTEN.TXT', 'x'))", false},
        {"comand+TYPE(\"MEMOWRIT('WRITTEN.TXT','x')\")", false},
        {"comand+SETCOLOR('W/R')", false},
        {"comand+NOSUCHFUNC()", false},
    };
    record_errors("DB_ERROR");
    for (const Case& c : cases) {
        errors.clear();
        test::write_file(home + "/COMAND.NTX", with_key(c.key));
        USE("COMAND");
        SET_INDEX("COMAND");
        // A refused index is not attached, so there is no key to report.
        EXPECT_EQ(INDEXKEY(0), c.accepted ? c.key : "") << c.key;
        EXPECT_EQ(errors.empty(), c.accepted) << c.key;
        if (!c.accepted && !errors.empty()) {
            EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "index file corrupted (COMAND.NTX)") << c.key;
        }
        // Both the working directory and the data directory are looked at, since a file written by
        // the key could land in either.
        EXPECT_FALSE(FILE("WRITTEN.TXT")) << c.key;
        EXPECT_FALSE(FILE("\\VELKAN\\WRITTEN.TXT")) << c.key;
        USE();
    }
}

TEST_F(NtxTest, AChangeCutShortIsNoticedAndTheIndexBuiltAgain) {
    comand_table({{"B", ""}, {"A", ""}});
    INDEX_ON("comand+code", "COMAND");
    USE();
    std::string b = test::read_file(home + "/COMAND.NTX");
    b[279] = 1;        // marked as changing
    // This sets the low byte of the page's key count, 2 before, to 0. Used as it is, the index
    // would show an empty table, so the order below can only come from a rebuild.
    b[1024] = 0;       // and its page emptied: the pages no longer agree with the table
    test::write_file(home + "/COMAND.NTX", b);
    USE("COMAND");
    SET_INDEX("COMAND");
    EXPECT_EQ(comand_order(), "A/ B/ ");
    // The rebuilt file must have its mark cleared, or the next opening would build it once more.
    EXPECT_EQ(test::read_file(home + "/COMAND.NTX")[279], 0);
}

// A rebuild killed before its rename leaves its temporary file; the next
// open of the index takes it away.
TEST_F(NtxTest, OpeningAnIndexRemovesWhatAKilledRebuildOfItLeft) {
    comand_table({{"A", ""}});
    INDEX_ON("comand+code", "COMAND");
    USE();
    test::write_file(home + "/COMAND.NTX.vkQ1w2E3", "half an index");
    USE("COMAND");
    ASSERT_TRUE(SET_INDEX("COMAND"));
    EXPECT_FALSE(std::ifstream(home + "/COMAND.NTX.vkQ1w2E3").good());
}

TEST_F(NtxTest, NumericAndDateKeysOrderAsTheirText) {
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    for (int vn : {30, 5, 100, 7}) {
        APPEND_BLANK();
        REPLACE("VN", Value(vn));
    }
    // Compared as bare digits 100 would come before 5; the expected order needs the numbers lined
    // up on the right to one width. SEEK has to turn 30 into the same form to find record 1.
    INDEX_ON("VN", "PVN");
    std::string got;
    for (GO_TOP(); !EOF_(); SKIP()) got += std::to_string(static_cast<int>(FIELD_GET("VN").num())) + " ";
    EXPECT_EQ(got, "5 7 30 100 ");
    EXPECT_TRUE(SEEK(Value(30)));
    EXPECT_EQ(RECNO(), 1);
}

// Keys changed while the index was closed: walks follow the index's own
// order and end, and a change through the stale entry is refused before
// anything is written.
TEST_F(NtxTest, AWalkOverAnIndexThatDisagreesWithItsTableEnds) {
    comand_table({});
    for (int i = 1; i <= 40; ++i) {
        APPEND_BLANK();
        REPLACE("COMAND", Value(std::string(i < 10 ? "  " : " ") + std::to_string(i)));
    }
    INDEX_ON("comand+code", "COMAND");
    USE();
    USE("COMAND");
    GOTO(30);
    REPLACE("COMAND", Value("  1"));  // sorts first, filed last but ten
    GOTO(5);
    REPLACE("COMAND", Value("999"));  // sorts last, filed fifth
    USE();
    USE("COMAND");
    SET_INDEX("COMAND");
    int n = 0;
    for (GO_TOP(); !EOF_() && n < 100; SKIP()) ++n;
    EXPECT_EQ(n, 40);
    n = 0;
    for (GO_BOTTOM(); !BOF() && n < 100; SKIP(-1)) ++n;
    EXPECT_EQ(n, 40);
    GOTO(30);
    SKIP();
    EXPECT_EQ(alltrim(FIELD_GET("COMAND").text()), "2") << "from a record reached by number, its own key leads";

    record_errors("DB_ERROR");
    GOTO(30);
    REPLACE("COMAND", Value("abc"));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "index file corrupted (COMAND.NTX)");
    USE();
    USE("COMAND");
    GOTO(30);
    EXPECT_EQ(alltrim(FIELD_GET("COMAND").text()), "1");
}

TEST_F(NtxTest, ADamagedFreePagePointerNeverHandsOutALivePage) {
    comand_table({});
    for (int i = 10; i < 70; ++i) {
        APPEND_BLANK();
        REPLACE("COMAND", Value("K" + std::to_string(i)));
    }
    INDEX_ON("comand+code", "COMAND");
    USE();
    const std::string good = test::read_file(home + "/COMAND.NTX");
    auto u32 = [&](std::size_t at) {
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(good[at + static_cast<std::size_t>(k)]);
        return v;
    };
    struct Case { const char* what; uint32_t free_page; } cases[] = {
        {"the root", u32(4)},
        {"a leaf", 1024},
        {"inside a page", 1024 + 100},
        {"past the end", static_cast<uint32_t>(good.size())},
    };
    record_errors("DB_ERROR");
    for (const Case& c : cases) {
        errors.clear();
        std::string bad = good;
        for (int k = 0; k < 4; ++k) bad[8 + static_cast<std::size_t>(k)] = static_cast<char>(c.free_page >> (8 * k));
        test::write_file(home + "/COMAND.NTX", bad);
        USE("COMAND");
        SET_INDEX("COMAND");
        for (int i = 0; i < 12 && errors.empty(); ++i) {  // into the last leaf, until it splits
            APPEND_BLANK();
            REPLACE("COMAND", Value("K99" + std::to_string(i)));
        }
        USE();
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "index file corrupted (COMAND.NTX)") << c.what;
        EXPECT_TRUE(test::read_file(home + "/COMAND.NTX").substr(1024, 1024) == good.substr(1024, 1024)) << c.what;
    }
}

}  // namespace
}  // namespace vk
