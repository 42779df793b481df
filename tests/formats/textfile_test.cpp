#include "formats/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// A text written piece by piece, across the writer's 64 KiB pieces: the
// old file stands until the commit, and a writer dropped before it leaves
// the old file and no temporary one.
TEST(AtomicFileWriter, PiecesReplaceTheFileOnlyAtTheCommit) {
    Dir dir;
    const std::string file = dir.file("LIST.TXT");
    write_text(file, "old");
    auto files_in_dir = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) n += e.is_regular_file();
        return n;
    };
    std::string expected;
    {
        AtomicFileWriter w(file);
        for (int i = 0; i < 20000; ++i) {
            const std::string line = "line " + std::to_string(i) + "\r\n";
            w.append(line);
            expected += line;
        }
        w.append(std::string(200000, 'x'));  // one piece larger than the buffer
        expected += std::string(200000, 'x');
        EXPECT_EQ(read_text(file), "old");
        EXPECT_EQ(files_in_dir(), 2);
        EXPECT_TRUE(w.commit());
    }
    EXPECT_EQ(read_text(file), expected);
    EXPECT_EQ(files_in_dir(), 1);
    {
        AtomicFileWriter w(file);
        w.append(std::string(100000, 'y'));
    }
    EXPECT_EQ(read_text(file), expected);
    EXPECT_EQ(files_in_dir(), 1);

    AtomicFileWriter nowhere(dir.file("NO/SUCH/DIR.TXT"));
    nowhere.append("text");
    EXPECT_FALSE(nowhere.commit());
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace vk
