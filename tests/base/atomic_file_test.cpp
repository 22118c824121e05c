// Replacing a file through a temporary file and rename: links are replaced, not followed; failures keep the old file.
#include "base/atomic_file.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/text_files.h"

namespace tovalix {
namespace {

void write_plain(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

using test_support::directory_entries;
using test_support::read_file;

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/tovalix_replace_file_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        for (const std::string& name : directory_entries(dir_)) {
            const std::string path = dir_ + "/" + name;
            if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
        }
        ::rmdir(dir_.c_str());
    }
    std::string dir_;
};

TEST_F(ReplaceFile, WritesWithTheUsualModeAndLeavesNoTemporaryFile) {
    const std::string path = dir_ + "/out.txt";
    write_plain(path, "old contents");
    const mode_t mask = ::umask(022);
    EXPECT_EQ(replace_file(path, "new", 0666), "");
    ::umask(mask);
    EXPECT_EQ(read_file(path), "new");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(directory_entries(dir_), std::vector<std::string>{"out.txt"});
    EXPECT_NE(replace_file(dir_ + "/", "x"), "");
    EXPECT_NE(replace_file(dir_ + "/missing/f", "x"), "");
}

TEST_F(ReplaceFile, ASymbolicLinkIsReplacedNotFollowed) {
    const std::string victim = dir_ + "/victim.txt", link = dir_ + "/out.png";
    write_plain(victim, "precious");
    ASSERT_EQ(::symlink("victim.txt", link.c_str()), 0);
    EXPECT_EQ(replace_file(link, "image"), "");
    EXPECT_EQ(read_file(victim), "precious");
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_file(link), "image");
}

// What stands at the path decides: a regular file and a link (dangling or
// not) are replaced by the new file; a FIFO, a directory or a device node
// (made only where the test runs as root) is refused by name and left as it
// was, with no temporary file left behind.
TEST_F(ReplaceFile, OnlyRegularFilesAndLinksAreReplaced) {
    const struct {
        const char* kind;
        bool replaced;
        const char* refusal;  // what the answer names
    } cases[] = {
        {"regular file", true, ""},
        {"dangling link", true, ""},
        {"FIFO", false, "is a FIFO, not a regular file"},
        {"directory", false, "is a directory, not a regular file"},
        {"character device", false, "is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = dir_ + "/target";
        const std::string kind = c.kind;
        mode_t type = S_IFREG;
        if (kind == "regular file") {
            write_plain(path, "old");
        } else if (kind == "dangling link") {
            ASSERT_EQ(::symlink("nowhere", path.c_str()), 0);
        } else if (kind == "FIFO") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            type = S_IFIFO;
        } else if (kind == "directory") {
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            type = S_IFDIR;
        } else {
            // The null device's numbers: harmless should it ever be written.
            if (::geteuid() != 0 || ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) continue;
            type = S_IFCHR;
        }
        const std::string answer = replace_file(path, "new");
        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        if (c.replaced) {
            EXPECT_EQ(answer, "");
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(read_file(path), "new");
        } else {
            EXPECT_EQ(answer, "'" + path + "' " + c.refusal);
            EXPECT_EQ(st.st_mode & S_IFMT, type);
            if (type == S_IFCHR) {
                EXPECT_EQ(st.st_rdev, makedev(1, 3));
            }
        }
        EXPECT_EQ(directory_entries(dir_), std::vector<std::string>{"target"});
        if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
    }
}

// A write that fails part way (here the file size limit stands in for a full
// disk) reports the reason, keeps the old file and removes the temporary one.
TEST_F(ReplaceFile, AFailedWriteKeepsTheOldFile) {
    const std::string path = dir_ + "/old.png";
    write_plain(path, "old image");
    struct rlimit old_limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct sigaction ignore = {}, old_action = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old_action), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string failure = replace_file(path, std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    ::sigaction(SIGXFSZ, &old_action, nullptr);
    EXPECT_NE(failure, "");
    EXPECT_EQ(read_file(path), "old image");
    EXPECT_EQ(directory_entries(dir_), std::vector<std::string>{"old.png"});
}

}  // namespace
}  // namespace tovalix
