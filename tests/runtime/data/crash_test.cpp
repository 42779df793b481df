// A program killed at any moment while it appends and replaces leaves a
// table and index that open, holding every record whose write completed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>

#include "data_fixture.h"
#include "tables/workarea.h"
#include "formats/textfns.h"

namespace vk {
namespace {

using test::DataTest;
using CrashTest = DataTest;

// Scatters the names so that new keys land all over the index instead of at its end: record 1
// gives R7919, record 13 gives R2944. 100003 is prime, so names do not repeat below that record
// number.
std::string name_of(uint32_t recno) { return "R" + std::to_string(recno * 7919 % 100003); }

TEST_F(CrashTest, KilledWritersLeaveTablesAndIndexesWithEveryCompletedRecord) {
    comand_table({});
    INDEX_ON("comand+code", "COMAND");
    // Closed before the fork, so that the child opens the files itself and shares no open table
    // with the parent.
    USE();
    std::mt19937 rng(11);
    // Kept across rounds: a record finished in round 0 must survive the later kills as well.
    std::set<uint32_t> completed;  // records whose writes all finished
    for (int round = 0; round < 8; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            test::TestRuntime other;
            other.rt().settings().default_dir = "\\VELKAN";
            if (!USE("COMAND") || !SET_INDEX("COMAND")) _exit(3);
            for (;;) {
                APPEND_BLANK();
                uint32_t r = static_cast<uint32_t>(RECNO());
                REPLACE("COMAND", Value(name_of(r)));
                // Note lengths run from 300 to 1199 and follow from the record number, so the
                // parent can work them out again.
                REPLACE("CMD_NOTE", Value(std::string(300 + r % 900, 'n')));
                if (r > 1) {  // and a key of an older record changes twice
                    GOTO(r / 2);
                    REPLACE("CODE", Value("UDF"));
                    REPLACE("CODE", Value("   "));
                }
                // Sent only after the writes above have returned, so a number in the pipe vouches
                // for its record.
                if (write(fds[1], &r, sizeof r) != sizeof r) _exit(4);
            }
        }
        // The parent's copy of the write end must go, or the read loop below would never see the
        // end of the pipe.
        close(fds[1]);
        usleep(2000 + rng() % 40000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        uint32_t r;
        while (read(fds[0], &r, sizeof r) == sizeof r) completed.insert(r);
        close(fds[0]);

        ASSERT_TRUE(USE("COMAND")) << round;
        ASSERT_TRUE(SET_INDEX("COMAND")) << round;
        if (!completed.empty()) {
            ASSERT_GE(LASTREC(), *completed.rbegin()) << round;
        }
        // The expected index comes from the table as found, because a kill can leave an unfinished
        // record or a CODE still at UDF.
        std::vector<std::pair<std::string, uint32_t>> want;
        for (uint32_t n = 1; n <= LASTREC(); ++n) {
            GOTO(n);
            if (completed.count(n)) {
                ASSERT_EQ(trim(FIELD_GET("COMAND").text()), name_of(n)) << round << " record " << n;
                ASSERT_EQ(FIELD_GET("CMD_NOTE").text().size(), 300 + n % 900) << round;
            }
            want.emplace_back(FIELD_GET("COMAND").text() + FIELD_GET("CODE").text(), n);
        }
        // Sorting the pairs puts equal keys in record order, which the index has to follow too.
        std::sort(want.begin(), want.end());
        std::vector<IndexEntry> got = t.rt().areas().current()->indexes().front().file.entries();
        ASSERT_EQ(got.size(), want.size()) << round;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].key, want[i].first) << round;
            ASSERT_EQ(got[i].recno, want[i].second) << round;
        }
        USE();
    }
    // Without one finished record the rounds would have proved nothing.
    EXPECT_FALSE(completed.empty());
}

}  // namespace
}  // namespace vk
