// Tests of LaTeX to PNG rendering: the file appears, hostile paths stay file names, failures leave nothing behind.
#include "expr/text/latex_png.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "expr/text/parser.h"
#include "tests/support/text_files.h"

namespace tovalix {
namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

using test_support::directory_entries;

bool is_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    return in.gcount() == 8 && std::string(magic, 8) == "\x89PNG\r\n\x1a\n";
}

bool have_program(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Sets an environment variable (or unsets it) for the lifetime of the scope.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = std::string(old);
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Each test gets its own output directory and its own TMPDIR, both emptied
// and removed afterwards, so leftovers of the renderer can be seen.
class LatexPng : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/tovalix_png_test_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        root_ = templ;
        out_ = root_ + "/out";
        tmp_ = root_ + "/tmp";
        ASSERT_EQ(::mkdir(out_.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(tmp_.c_str(), 0700), 0);
        tmpdir_.emplace("TMPDIR", tmp_.c_str());
    }
    void TearDown() override {
        tmpdir_.reset();
        for (const std::string& d : {out_, tmp_}) {
            for (const std::string& name : directory_entries(d)) ::unlink((d + "/" + name).c_str());
            ::rmdir(d.c_str());
        }
        ::rmdir(root_.c_str());
    }

    std::string root_, out_, tmp_;
    std::optional<EnvOverride> tmpdir_;
};

TEST_F(LatexPng, RefusesWithoutSideEffects) {
    EXPECT_FALSE(render_latex_png("x^{2}", "", 200));
    for (int dpi : {-5, 0, 9, 4801, 1 << 30}) {
        SCOPED_TRACE(dpi);
        EXPECT_FALSE(render_latex_png("x^{2}", out_ + "/f.png", dpi));
    }
    EXPECT_TRUE(directory_entries(out_).empty());
    EXPECT_TRUE(directory_entries(tmp_).empty());
    EnvOverride missing("TMPDIR", (root_ + "/missing").c_str());
    EXPECT_FALSE(render_latex_png("x", out_ + "/f.png", 200));
}

// A FIFO at the path (a device node alike) is refused with an error before
// anything is rendered, and stays a FIFO; nothing is left in the temporary
// directory.
TEST_F(LatexPng, AFifoAtThePathIsRefusedAndLeftAlone) {
    const std::string path = out_ + "/fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    try {
        render_latex_png("x^{2}", path, 200);
        ADD_FAILURE() << "a FIFO was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
        EXPECT_NE(std::string(e.what()).find("is a FIFO, not a regular file"), std::string::npos) << e.what();
    }
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(directory_entries(tmp_).empty());
}

TEST_F(LatexPng, TemporaryDirectoryFromTheEnvironment) {
    EnvOverride a("TMPDIR", nullptr), b("TMP", ""), c("TEMP", "/some/dir"), d("TEMPDIR", "/other");
    EXPECT_EQ(latex_temp_directory(), "/some/dir");
    EnvOverride e("TEMP", nullptr), f("TEMPDIR", nullptr);
    EXPECT_EQ(latex_temp_directory(), "/tmp");
}

TEST_F(LatexPng, MissingLatexIsAFailureNotACrash) {
    EnvOverride path("PATH", (root_ + "/no-such-bin").c_str());
    EXPECT_FALSE(render_latex_png("x^{2}", out_ + "/f.png", 200));
    EXPECT_TRUE(directory_entries(out_).empty());
    EXPECT_TRUE(directory_entries(tmp_).empty());
}

TEST_F(LatexPng, RendersAFormula) {
    if (!have_program("latex") || !have_program("dvipng")) GTEST_SKIP() << "latex or dvipng not installed";
    Context ctx;
    const std::string png = out_ + "/formula.png";
    EXPECT_TRUE(expr_to_latex_png(parse_expression(ctx, "sin(x)^2 + x^(1/2)/(y + 1)"), png, 150));
    EXPECT_TRUE(is_png(png));
    EXPECT_TRUE(directory_entries(tmp_).empty()) << "temporary files left behind";
}

// With the temporary directory on another file system the image is copied:
// through a temporary file and a rename, so a link at the target is replaced
// and the file it points to stays as it was.
TEST_F(LatexPng, CopyAcrossFileSystemsDoesNotFollowALink) {
    if (!have_program("latex") || !have_program("dvipng")) GTEST_SKIP() << "latex or dvipng not installed";
    char templ[] = "/dev/shm/tovalix_png_test_XXXXXX";
    if (::mkdtemp(templ) == nullptr) GTEST_SKIP() << "no /dev/shm";
    const std::string other = templ;
    struct stat a, b;
    const bool apart = ::stat(other.c_str(), &a) == 0 && ::stat(out_.c_str(), &b) == 0 && a.st_dev != b.st_dev;
    bool rendered = false;
    const std::string victim = out_ + "/victim.txt", link = out_ + "/out.png";
    if (apart) {
        std::ofstream(victim) << "precious";
        ASSERT_EQ(::symlink("victim.txt", link.c_str()), 0);
        EnvOverride t("TMPDIR", other.c_str());
        rendered = render_latex_png("x^{2}", link, 150);
        EXPECT_TRUE(directory_entries(other).empty()) << "temporary files left behind";
    }
    ::rmdir(other.c_str());
    if (!apart) GTEST_SKIP() << "/dev/shm is on the same file system";
    EXPECT_TRUE(rendered);
    std::ifstream in(victim);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "precious");
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(is_png(link));
    EXPECT_EQ(directory_entries(out_).size(), 2u);
}

TEST_F(LatexPng, RejectedFormulaLeavesNothingBehind) {
    if (!have_program("latex") || !have_program("dvipng")) GTEST_SKIP() << "latex or dvipng not installed";
    EXPECT_FALSE(render_latex_png("\\frac{", out_ + "/bad.png", 200));
    EXPECT_FALSE(render_latex_png("\\undefinedcommand{x}", out_ + "/bad.png", 200));
    EXPECT_TRUE(directory_entries(out_).empty());
    EXPECT_TRUE(directory_entries(tmp_).empty());
}

// Shell syntax in the path is part of the file name, never a command.
TEST_F(LatexPng, HostilePathsAreOnlyFileNames) {
    if (!have_program("latex") || !have_program("dvipng")) GTEST_SKIP() << "latex or dvipng not installed";
    const std::string marker = "pwned_" + std::to_string(::getpid());
    char cwd_buf[4096];
    ASSERT_NE(::getcwd(cwd_buf, sizeof cwd_buf), nullptr);
    const std::string cwd = cwd_buf;
    ASSERT_EQ(::chdir(out_.c_str()), 0);
    const std::string names[] = {"a.png; touch " + marker, "$(touch " + marker + ").png", "`touch " + marker + "`",
                                 "-o.png", "%s%n%d.png", "b.png | touch " + marker};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(render_latex_png("x^{2}", name, 100));
        EXPECT_TRUE(is_png(out_ + "/" + name));
    }
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    EXPECT_FALSE(exists(out_ + "/" + marker));
    EXPECT_FALSE(exists(cwd + "/" + marker));
    EXPECT_TRUE(directory_entries(tmp_).empty());
}

// The path from the report of the fault, taken literally: a directory named
// "a.png; touch " with a subdirectory "tmp" and the file "pwned" in it.
TEST_F(LatexPng, ShellCommandInAnAbsolutePathIsNotRun) {
    if (!have_program("latex") || !have_program("dvipng")) GTEST_SKIP() << "latex or dvipng not installed";
    if (exists("/tmp/pwned")) GTEST_SKIP() << "/tmp/pwned exists already";
    const std::string hostile = out_ + "/a.png; touch /tmp/pwned";
    EXPECT_FALSE(render_latex_png("x", hostile, 100));  // its directory does not exist
    EXPECT_FALSE(exists("/tmp/pwned"));
    const std::string dir1 = out_ + "/a.png; touch ", dir2 = dir1 + "/tmp";
    ASSERT_EQ(::mkdir(dir1.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir2.c_str(), 0700), 0);
    EXPECT_TRUE(render_latex_png("x", hostile, 100));
    EXPECT_TRUE(is_png(hostile));
    EXPECT_FALSE(exists("/tmp/pwned"));
    ::unlink(hostile.c_str());
    ::rmdir(dir2.c_str());
    ::rmdir(dir1.c_str());
}

TEST_F(LatexPng, TemporaryDirectoryWithBlanksAndShellCharacters) {
    if (!have_program("latex") || !have_program("dvipng")) GTEST_SKIP() << "latex or dvipng not installed";
    const std::string odd = tmp_ + "/odd dir;$x";
    ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
    {
        EnvOverride t("TMPDIR", odd.c_str());
        EXPECT_TRUE(render_latex_png("\\frac{1}{2}", out_ + "/half.png", 120));
    }
    EXPECT_TRUE(directory_entries(odd).empty());
    ::rmdir(odd.c_str());
    EXPECT_TRUE(is_png(out_ + "/half.png"));
}

}  // namespace
}  // namespace tovalix
