#include "formats/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vk {
namespace {

// A directory of its own for each test, removed at its end.
struct Dir {
    std::string path_;
    Dir() {
        char name[] = "/tmp/velkan-textfile-XXXXXX";
        path_ = mkdtemp(name) ? name : "";
    }
    ~Dir() {
        chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
};

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string read_text(const std::string& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
}

// A writable file in a directory its user may not write: rewritten where
// it stands, same inode and links. Run as an unprivileged user, since root
// may write any directory.
TEST(WriteFileAtomically, RewritesInPlaceWhereNoFileMayBeMadeBeside) {
    Dir dir;
    std::string file = dir.file("X.PRG"), link = dir.file("LINK.PRG");
    write_text(file, "old text");
    ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        _exit(write_file_atomically(file, "new") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not become an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_text(file), "new");
    EXPECT_EQ(read_text(link), "new");
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
}

TEST(WriteFileAtomically, ANewFileInSuchADirectoryIsRefusedWithTheReason) {
    Dir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        bool ok = write_file_atomically(dir.file("NEW.PRG"), "x");
        _exit(!ok && errno == EACCES ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vk
