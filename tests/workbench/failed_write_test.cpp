// Writes that fail while the workbench stores or exports a program: the
// user is told which file and why, the typed text is not lost, and the run
// does not end as if all were well.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "core/keyboard.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using test::screen_has;

// Files may grow no further than they are (as on a full disk) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit now = old_;
        now.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~FileSizeLimit() { lift(); }
    void lift() {
        if (lifted_) return;
        lifted_ = true;
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = SIG_DFL;
    bool lifted_ = false;
};

class FailedWrite : public test::Session {
protected:
    std::unique_ptr<FileSizeLimit> limit;
    // A text longer than the memo file, so that storing it or writing it
    // anywhere needs room.
    const std::string typed = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += "? 'line " + std::to_string(i) + "'\r";
        return s;
    }();

    void create_and_type() {
        keys().key(key::Enter).key(key::Enter).key(key::Enter).key(' ').keys(typed);
    }
    void disk_full() {
        keys().then([&] {
            limit = std::make_unique<FileSizeLimit>(std::filesystem::file_size(data.file("PRG.DBT")));
        });
    }
    std::string stored_text() {
        vk::SELECT("PRG");
        return vk::FIELD_GET("PRG").text();
    }
};

TEST_F(FailedWrite, AFailedStoreKeepsTheTypedTextInTheEditorAndF10DoesNotEnd) {
    create_and_type();
    disk_full();
    keys().key(key::F10)
        .then([&] { EXPECT_TRUE(screen_has(t.screen(), "write error")); })
        .key(' ')  // the run time's error box
        .then([&] { EXPECT_TRUE(screen_has(t.screen(), "The text of FOO could not be stored")); })
        .key(' ')
        .then([&] {
            EXPECT_TRUE(screen_has(t.screen(), "? 'line 99'"));  // the typed text, not the stored one
            EXPECT_TRUE(screen_has(t.screen(), "<  Insert >"));  // the status line whole again
            EXPECT_EQ(stored_text(), "* foo\r\n");
            limit->lift();  // room is made
        })
        .key(key::F10);
    Ending end = run(std::string("foo"));
    EXPECT_EQ(end.status, 0) << end.message;
    EXPECT_EQ(stored_text().substr(0, 10), "? 'line 0'");
    EXPECT_EQ(work_file("FOO.PRG").substr(0, 10), "? 'line 0'");
    EXPECT_TRUE(keys().script_done());
}

TEST_F(FailedWrite, AbandoningWhatCouldNotBeStoredEndsWithStatusOne) {
    create_and_type();
    disk_full();
    keys().key(key::F10).key(' ').key(' ')  // the error box, the notice
        .key(key::Esc).keys("Y")
        .key(' ').key(' ')  // the store is tried once more: the error box, the notice
        .then([&] { EXPECT_TRUE(screen_has(t.screen(), "FOO.PRG was not written:")); })
        .key(' ');
    Ending end = run(std::string("foo"));
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.message.find("could not be stored"), std::string::npos) << end.message;
    EXPECT_EQ(stored_text(), "* foo\r\n");
    EXPECT_TRUE(keys().script_done());
}

TEST_F(FailedWrite, AFailedExportIsReportedAndEndsWithStatusOne) {
    std::filesystem::create_directory(work.file("FOO.PRG"));  // no file can be written by that name
    create_and_type();
    keys().key(key::F10)
        .then([&] { EXPECT_TRUE(screen_has(t.screen(), "FOO.PRG was not written:")); })
        .key(' ');
    Ending end = run(std::string("foo"));
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.message.find("FOO.PRG was not written"), std::string::npos) << end.message;
    EXPECT_EQ(stored_text().substr(0, 10), "? 'line 0'");  // the text stays stored
}

TEST_F(FailedWrite, AFailedBlockFileIsReportedAndEditingGoesOn) {
    keys().key(key::Enter).key(key::Enter).key(key::Enter).key(' ')
        .key(key::AltM).key(key::Right).key(key::AltM)
        .key(key::alt_f(8)).keys("nodir/B.TXT").key(key::Enter)
        .then([&] {
            EXPECT_TRUE(screen_has(t.screen(), "nodir/B.TXT was not written:"));
            EXPECT_TRUE(screen_has(t.screen(), "No such file or directory"));
        })
        .key(' ')
        .key(key::F10);
    Ending end = run(std::string("foo"));
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(work_file("FOO.PRG"), "* foo\r\n\x1a");
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan
