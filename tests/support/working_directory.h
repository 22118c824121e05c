// Test support: a test that runs in a fresh temporary working directory, for
// code that writes beside the working directory (the engine's session log).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

namespace tovalix::test_support {

// SetUp makes a directory named after `prefix` under $TMPDIR (else /tmp) and
// enters it; TearDown returns to the old working directory and removes it.
class TemporaryWorkingDirectory : public ::testing::Test {
protected:
    explicit TemporaryWorkingDirectory(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        std::string tmpl = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) + "/" +
                           prefix_ + "_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        if (dir_.empty()) return;
        ASSERT_EQ(::chdir(old_cwd_.c_str()), 0);
        const std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string dir_, old_cwd_;

private:
    std::string prefix_;
};

}  // namespace tovalix::test_support
