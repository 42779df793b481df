// Locks between programs: each case forks a second program that takes its
// locks on the same file, then asks what the first one may still take.
#include "formats/locks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "formats/binio.h"

namespace vk::lock {
namespace {

class LocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkan-locks-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/T.DBF";
        bin::Fd f(::open(path.c_str(), O_RDWR | O_CREAT, 0644));
        ASSERT_TRUE(f.ok());
    }
    void TearDown() override {
        if (other > 0) {
            kill(other, SIGKILL);
            waitpid(other, nullptr, 0);
        }
        std::filesystem::remove_all(dir);
    }
    int open_file() const { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }
    // Another program that takes its locks with `take`, says whether it got
    // them, and holds them until the test ends.
    bool other_program(const std::function<bool(int fd)>& take) {
        int ready[2];
        if (pipe(ready) != 0) return false;
        other = fork();
        if (other == 0) {
            close(ready[0]);
            int fd = open_file();
            char got = fd >= 0 && take(fd) ? 'y' : 'n';
            if (write(ready[1], &got, 1) != 1) _exit(2);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char got = 0;
        bool ok = read(ready[0], &got, 1) == 1 && got == 'y';
        close(ready[0]);
        return ok;
    }
    std::string dir, path;
    pid_t other = -1;
};

TEST_F(LocksTest, OpensConflictAsSharedAndExclusiveSay) {
    struct Case {
        bool other_shared, mine_shared, mine_opens;
    };
    const Case cases[] = {
        {true, true, true},     // shared beside shared
        {true, false, false},   // exclusive while another has it shared
        {false, true, false},   // shared while another has it alone
        {false, false, false},  // exclusive beside exclusive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.other_shared ? "shared" : "exclusive") + " then " + (c.mine_shared ? "shared" : "exclusive"));
        ASSERT_TRUE(other_program([&](int fd) { return take_open(fd, c.other_shared); }));
        bin::Fd mine(open_file());
        errno = 0;
        EXPECT_EQ(take_open(mine.get(), c.mine_shared), c.mine_opens);
        if (!c.mine_opens) {
            EXPECT_EQ(errno, EWOULDBLOCK);
        }
        kill(other, SIGKILL);
        waitpid(other, nullptr, 0);
        other = -1;
        // A program that dies lets go of everything.
        EXPECT_TRUE(take_open(mine.get(), c.mine_shared));
    }
}

TEST_F(LocksTest, RecordAndTableLocksStopOneAnotherAndNeverWait) {
    ASSERT_TRUE(other_program([](int fd) {
        RecordLocks l(fd);
        return l.lock_record(5) && l.lock_record(9);
    }));
    bin::Fd mine(open_file());
    RecordLocks locks(mine.get());
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(locks.lock_record(5));
    EXPECT_FALSE(locks.lock_file());  // the other's records stand in the way
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_TRUE(locks.lock_record(6));
    EXPECT_TRUE(locks.holds(6));
    EXPECT_FALSE(locks.holds(5));
    // Data bytes are never locked: the lock span lies beyond any record.
    EXPECT_TRUE(take(mine.get(), Kind::Write, 0, kOpenMode));
    release(mine.get(), 0, kOpenMode);
}

TEST_F(LocksTest, ATableLockKeepsOthersFromEveryRecordAndAFailedOneKeepsMine) {
    ASSERT_TRUE(other_program([](int fd) { return RecordLocks(fd).lock_file(); }));
    bin::Fd mine(open_file());
    RecordLocks locks(mine.get());
    EXPECT_FALSE(locks.lock_record(1));
    EXPECT_FALSE(locks.lock_record(4000000000u));  // records not yet appended too
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    other = -1;

    ASSERT_TRUE(locks.lock_record(3));
    ASSERT_TRUE(other_program([](int fd) { return RecordLocks(fd).lock_record(8); }));
    EXPECT_FALSE(locks.lock_file());
    EXPECT_TRUE(locks.holds(3));  // the refused table lock took nothing away
    EXPECT_TRUE(locks.lock_record(4));
    locks.unlock_all();
    EXPECT_FALSE(locks.holds(3));
}

TEST_F(LocksTest, ClosingAnotherDescriptorOfTheFileDropsNoLock) {
    bin::Fd mine(open_file());
    RecordLocks locks(mine.get());
    ASSERT_TRUE(locks.lock_record(2));
    {
        bin::Fd look(open_file());  // another open of the same file in this program
    }
    EXPECT_FALSE(other_program([](int fd) { return RecordLocks(fd).lock_record(2); }));
}

TEST_F(LocksTest, ANamedRecordLockTellsWhoHoldsIt) {
    ASSERT_TRUE(other_program([](int fd) { return RecordLocks(fd).lock_record(7, true); }));
    bin::Fd mine(open_file());
    EXPECT_EQ(holder(mine.get(), 7), static_cast<long>(other));
    EXPECT_EQ(holder(mine.get(), 6), 0);
    RecordLocks locks(mine.get());
    EXPECT_FALSE(locks.lock_record(7, true));
}

TEST_F(LocksTest, TheUpdateLockIsWaitedForOnlyAWhile) {
    ASSERT_TRUE(other_program([](int fd) { return take(fd, Kind::Write, kUpdate); }));
    bin::Fd mine(open_file());
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(wait_for(mine.get(), Kind::Read, kUpdate, 1, std::chrono::milliseconds(100)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    other = -1;
    EXPECT_TRUE(wait_for(mine.get(), Kind::Read, kUpdate, 1, std::chrono::milliseconds(100)));
}

}  // namespace
}  // namespace vk::lock
