// Tables shared between programs: each test forks another program with its
// own run time on the same data directory, and the two take turns through
// a pipe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "data_fixture.h"
#include "formats/textfns.h"
#include "tables/workarea.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "tables/ops/maintenance.h"
#include "tables/ops/scope.h"

namespace vk {
namespace {

using test::DataTest;

class SharedTest : public DataTest {
protected:
    ~SharedTest() override {
        if (other > 0) {
            kill(other, SIGKILL);
            waitpid(other, nullptr, 0);
        }
    }
    // Starts the other program: `steps` runs in it, and may call turn() to
    // hand over to this one and wait until this one calls its turn().
    void start_other(const std::function<void()>& steps) {
        ASSERT_EQ(pipe(to_other), 0);
        ASSERT_EQ(pipe(to_test), 0);
        other = fork();
        ASSERT_GE(other, 0);
        if (other == 0) {
            in_other = true;
            close(to_other[1]);
            close(to_test[0]);
            test::TestRuntime rt2;
            rt2.rt().settings().default_dir = "\\VELKAN";
            steps();
            char c = 'd';
            if (write(to_test[1], &c, 1) != 1 || read(to_other[0], &c, 1) < 0) _exit(3);
            _exit(0);
        }
        close(to_other[0]);
        close(to_test[1]);
    }
    // Hands over to the other side and waits for it to hand back.
    void turn() {
        char c = 't';
        int out = in_other ? to_test[1] : to_other[1];
        int in = in_other ? to_other[0] : to_test[0];
        if (write(out, &c, 1) != 1 || read(in, &c, 1) != 1) {
            if (in_other) _exit(3);
            ADD_FAILURE() << "the other program ended";
        }
    }
    // Waits for the other program's first hand-over.
    void wait_for_other() {
        char c;
        ASSERT_EQ(read(to_test[0], &c, 1), 1);
    }
    // Lets the other program run to its end, and waits for it.
    void end_other() {
        char c = 'e';
        if (write(to_other[1], &c, 1) != 1) ADD_FAILURE();
        close(to_other[1]);
        int status = 0;
        waitpid(other, &status, 0);
        close(to_test[0]);
        other = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    bool use_shared(const char* name) { return t.rt().areas().use(name, "", true); }
    std::string comand() { return trim(FIELD_GET("COMAND").text()); }

    pid_t other = -1;
    bool in_other = false;
    int to_other[2] = {-1, -1}, to_test[2] = {-1, -1};
};

TEST_F(SharedTest, AnOpenAnotherProgramStopsSetsNeterrAndTheProgramGoesOn) {
    comand_table({{"A", ""}});
    USE();
    struct Case {
        bool other_shared, mine_shared, opens;
    };
    for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(std::string(c.other_shared ? "shared" : "exclusive") + " then " + (c.mine_shared ? "shared" : "exclusive"));
        start_other([&] {
            if (!rt().areas().use("COMAND", "", c.other_shared)) _exit(4);
        });
        wait_for_other();
        record_errors(kOpenError);
        EXPECT_EQ(t.rt().areas().use("COMAND", "", c.mine_shared), c.opens);
        EXPECT_EQ(NETERR(), !c.opens);
        EXPECT_EQ(DOSERROR(), c.opens ? 0 : 32);
        EXPECT_EQ(t.rt().areas().current() != nullptr, c.opens);
        EXPECT_TRUE(errors.empty()) << errors.front();
        USE();
        end_other();
    }
    // SET EXCLUSIVE OFF makes a plain USE shared.
    start_other([&] {
        if (!rt().areas().use("COMAND", "", true)) _exit(4);
    });
    wait_for_other();
    EXPECT_FALSE(USE("COMAND"));
    t.rt().settings().set(Setting::Exclusive, false);
    EXPECT_TRUE(USE("COMAND"));
    EXPECT_FALSE(NETERR());
    end_other();
}

TEST_F(SharedTest, ChangesNeedTheRecordsLockAndMaintenanceNeedsTheTableAlone) {
    comand_table({{"A", ""}, {"B", ""}});
    INDEX_ON("comand", "COMAND");
    USE();
    ASSERT_TRUE(use_shared("COMAND"));
    ASSERT_TRUE(SET_INDEX("COMAND"));
    record_errors(kDbError);
    WorkAreas& w = t.rt().areas();
    GOTO(1);
    EXPECT_FALSE(REPLACE("COMAND", Value("X")));
    w.delete_record(true);
    EXPECT_EQ(comand(), "A");
    EXPECT_FALSE(DELETED());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].substr(0, errors[0].find("|")), "lock required");

    ASSERT_TRUE(w.lock_record(true));
    EXPECT_TRUE(REPLACE("COMAND", Value("C")));
    GOTO(2);
    EXPECT_FALSE(REPLACE("COMAND", Value("D")));  // RLOCK() locked record 1 only
    ASSERT_TRUE(w.lock_record(true));
    EXPECT_EQ(w.locked_records(), std::vector<uint32_t>{2});  // and let 1 go
    ASSERT_TRUE(w.lock_record(false, 1));
    EXPECT_EQ(w.locked_records(), (std::vector<uint32_t>{1, 2}));
    w.unlock();
    EXPECT_FALSE(REPLACE("COMAND", Value("D")));

    APPEND_BLANK();  // locks the new record, alone
    EXPECT_EQ(w.locked_records(), std::vector<uint32_t>{3});
    EXPECT_TRUE(REPLACE("COMAND", Value("E")));
    EXPECT_TRUE(SEEK(Value("E")));
    EXPECT_TRUE(SEEK(Value("C")));
    EXPECT_EQ(RECNO(), 1);

    errors.clear();
    ASSERT_TRUE(w.lock_table());
    EXPECT_FALSE(pack(t.rt()));
    EXPECT_FALSE(zap(t.rt()));
    EXPECT_FALSE(w.reindex());
    EXPECT_FALSE(INDEX_ON("code", "OTHER"));
    ASSERT_EQ(errors.size(), 4u);
    for (const std::string& e : errors) EXPECT_EQ(e.substr(0, e.find('|')), "exclusive use required");
    EXPECT_EQ(LASTREC(), 3);
}

TEST_F(SharedTest, AnotherProgramsLocksRefuseAtOnceAndItsTableLockStopsAppends) {
    comand_table({{"A", ""}, {"B", ""}});
    USE();
    start_other([&] {
        if (!rt().areas().use("COMAND", "", true)) _exit(4);
        rt().areas().go_to(2);
        if (!rt().areas().lock_record(true)) _exit(5);
        turn();
        if (!rt().areas().lock_table()) _exit(6);
        turn();
        // USE again closes the area first: its locks go with it.
        if (!rt().areas().use("COMAND", "", true)) _exit(7);
        turn();
    });
    wait_for_other();
    ASSERT_TRUE(use_shared("COMAND"));
    WorkAreas& w = t.rt().areas();
    GOTO(2);
    EXPECT_FALSE(w.lock_record(true));
    EXPECT_FALSE(w.lock_table());
    GOTO(1);
    EXPECT_TRUE(w.lock_record(true));
    w.unlock();
    turn();  // the other program locks the whole table
    EXPECT_FALSE(w.lock_record(true));
    APPEND_BLANK();
    EXPECT_TRUE(NETERR());
    EXPECT_EQ(LASTREC(), 2);
    turn();  // the other program opens the table again, holding no lock
    GOTO(2);
    EXPECT_TRUE(w.lock_record(true));
    end_other();
    APPEND_BLANK();
    EXPECT_FALSE(NETERR());
    EXPECT_EQ(LASTREC(), 3);
}

TEST_F(SharedTest, AnotherProgramsRecordsKeysAndMemosAreSeen) {
    comand_table({{"A", ""}});
    INDEX_ON("comand", "COMAND");
    USE();
    ASSERT_TRUE(use_shared("COMAND"));
    ASSERT_TRUE(SET_INDEX("COMAND"));
    GO_TOP();
    EXPECT_EQ(comand(), "A");
    start_other([&] {
        WorkAreas& w = rt().areas();
        if (!w.use("COMAND", "", true) || !w.set_index({"COMAND"})) _exit(4);
        for (const char* name : {"M", "B", "Z"}) {
            w.append_blank();
            w.replace("COMAND", Value(name));
            w.replace("CMD_NOTE", Value(std::string("note of ") + name));
        }
        w.go_top();  // A
        if (!w.lock_record(true)) _exit(5);
        w.replace("COMAND", Value("Q"));
        w.unlock();
    });
    wait_for_other();
    EXPECT_EQ(LASTREC(), 4);
    // The area still shows what it read; a move reads afresh.
    EXPECT_EQ(comand(), "A");
    GO_TOP();
    std::string order;
    for (; !EOF_(); SKIP()) order += comand();
    EXPECT_EQ(order, "BMQZ");
    ASSERT_TRUE(SEEK(Value("Z")));
    EXPECT_EQ(RECNO(), 4);
    EXPECT_EQ(FIELD_GET("CMD_NOTE").text(), "note of Z");
    EXPECT_FALSE(SEEK(Value("A")));

    // This program's memo and key go in beside the other's.
    ASSERT_TRUE(SEEK(Value("M")));
    ASSERT_TRUE(t.rt().areas().lock_record(true));
    ASSERT_TRUE(REPLACE("CMD_NOTE", Value(std::string(2000, 'm'))));
    ASSERT_TRUE(REPLACE("COMAND", Value("N")));
    t.rt().areas().unlock();
    end_other();
    USE();
    ASSERT_TRUE(USE("COMAND"));
    ASSERT_TRUE(SET_INDEX("COMAND"));
    order.clear();
    for (GO_TOP(); !EOF_(); SKIP()) order += comand() + ":" + FIELD_GET("CMD_NOTE").text().substr(0, 9) + " ";
    EXPECT_EQ(order, "B:note of B N:mmmmmmmmm Q: Z:note of Z ");
}

// Records this program has read and keeps are read again once another
// program has changed the table: a GOTO back and a SEEK show its change.
TEST_F(SharedTest, RecordsKeptFromAnEarlierReadGiveWayToAnotherProgramsChange) {
    comand_table({{"A", ""}, {"B", ""}, {"C", ""}});
    INDEX_ON("comand", "COMAND");
    USE();
    ASSERT_TRUE(use_shared("COMAND"));
    ASSERT_TRUE(SET_INDEX("COMAND"));
    std::string order;
    for (GO_TOP(); !EOF_(); SKIP()) order += comand();
    ASSERT_EQ(order, "ABC");
    start_other([&] {
        WorkAreas& w = rt().areas();
        if (!w.use("COMAND", "", true) || !w.set_index({"COMAND"})) _exit(4);
        w.go_to(2);
        if (!w.lock_record(true)) _exit(5);
        w.replace("COMAND", Value("D"));
        w.unlock();
    });
    wait_for_other();
    GOTO(2);
    EXPECT_EQ(comand(), "D");
    ASSERT_TRUE(SEEK(Value("D")));
    EXPECT_EQ(RECNO(), 2);
    EXPECT_EQ(comand(), "D");
    end_other();
}

// A scope's walk looks at a shared table afresh when it reads on from the
// file: records another program appends while the walk runs are walked too.
TEST_F(SharedTest, AWalkTakesTheRecordsAnotherProgramAppendsWhileItRuns) {
    comand_table({{"A", ""}, {"B", ""}});
    USE();
    ASSERT_TRUE(use_shared("COMAND"));
    start_other([&] {
        WorkAreas& w = rt().areas();
        if (!w.use("COMAND", "", true)) _exit(4);
        turn();  // until the walk stands on B
        for (const char* name : {"C", "D"}) {
            w.append_blank();
            w.replace("COMAND", Value(name));
        }
    });
    wait_for_other();
    std::string walked;
    Scope all = Scope::all();
    all.for_cond = [&] {
        walked += comand();
        if (comand() == "B") turn();
        return true;
    };
    EXPECT_EQ(walk_scope(t.rt(), all, Scope::Kind::All, [] { return true; }), 4u);
    EXPECT_EQ(walked, "ABCD");
    EXPECT_TRUE(EOF_());
    end_other();
}

// Another program's append puts its keys in while it holds the table's
// update lock, and counts the record only as it lets the lock go, so this
// program may find the key of a record it has not counted yet. A filter
// run between two steps of one move stands for that moment here: the
// other program appends B while GO TOP stands on A and reads on.
TEST_F(SharedTest, AKeyOfARecordAnotherProgramHasJustAppendedLeadsToThatRecord) {
    comand_table({{"A", ""}, {"C", ""}});
    INDEX_ON("comand", "COMAND");
    USE();
    ASSERT_TRUE(use_shared("COMAND"));
    ASSERT_TRUE(SET_INDEX("COMAND"));
    start_other([&] {
        WorkAreas& w = rt().areas();
        if (!w.use("COMAND", "", true) || !w.set_index({"COMAND"})) _exit(4);
        turn();  // until GO TOP stands on A
        w.append_blank();
        w.replace("COMAND", Value("B"));
        w.unlock();
    });
    wait_for_other();
    record_errors(kDbError);
    std::string seen;
    t.rt().procs().define("HANDOVER", [&](Args&) {
        seen += comand();
        if (comand() != "A") return Value(true);
        turn();
        return Value(false);
    });
    SET_FILTER("HANDOVER()");
    GO_TOP();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(seen, "AB");
    EXPECT_EQ(comand(), "B");
    EXPECT_EQ(RECNO(), 3);
    EXPECT_EQ(LASTREC(), 3);
    end_other();
}

// A key whose record is past the table's end even once the count is read
// afresh is a damaged index, whichever move comes to it.
TEST_F(SharedTest, AKeyOfARecordPastTheTablesEndIsADamagedIndex) {
    comand_table({{"A", ""}, {"B", ""}});
    INDEX_ON("comand", "COMAND");
    USE();
    {
        NtxFile f = NtxFile::open(home + "/COMAND.NTX");
        f.insert(std::string(20, 'Z'), 99);
        ASSERT_FALSE(f.interrupted());
    }
    ASSERT_TRUE(use_shared("COMAND"));
    ASSERT_TRUE(SET_INDEX("COMAND"));
    record_errors(kDbError);
    struct Case {
        const char* move;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"GO BOTTOM", [&] { GO_BOTTOM(); }},
        {"SEEK", [&] { SEEK(Value("Z")); }},
        {"SKIP", [&] {
             GOTO(2);
             SKIP();
         }},
    };
    for (const Case& c : cases) {
        errors.clear();
        c.run();
        ASSERT_EQ(errors.size(), 1u) << c.move;
        EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "index file corrupted (COMAND.NTX)") << c.move;
    }
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST_F(SharedTest, AnIndexAnotherProgramLeftHalfChangedIsBuiltAgainInItsOwnFile) {
    comand_table({{"A", ""}, {"B", ""}, {"C", ""}});
    INDEX_ON("comand", "COMAND");
    USE();
    ASSERT_TRUE(use_shared("COMAND"));
    ASSERT_TRUE(SET_INDEX("COMAND"));
    const std::string ntx = home + "/COMAND.NTX";
    struct stat before {};
    ASSERT_EQ(stat(ntx.c_str(), &before), 0);
    start_other([&] {
        WorkAreas& w = rt().areas();
        if (!w.use("COMAND", "", true) || !w.set_index({"COMAND"})) _exit(4);
        // Dies in the middle of a change that put in a key of no record.
        NtxFile& f = w.current()->indexes().front().file;
        f.begin_change();
        f.insert(std::string(20, 'Z'), 99);
        _exit(0);
    });
    int status = 0;
    waitpid(other, &status, 0);
    other = -1;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(SEEK(Value("Z")));
    std::string order;
    for (GO_TOP(); !EOF_(); SKIP()) order += comand();
    EXPECT_EQ(order, "ABC");
    std::vector<IndexEntry> entries = t.rt().areas().current()->indexes().front().file.entries();
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_FALSE(t.rt().areas().current()->indexes().front().file.interrupted());
    struct stat after {};
    ASSERT_EQ(stat(ntx.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, which other programs hold open
}

}  // namespace
}  // namespace vk
