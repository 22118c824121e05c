// Engine::integrate_json: the front door's record as JSON, behind the antiderivative check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "engine/engine.h"

namespace tovalix {
namespace {

// The engine keeps its session log in the working directory: the test runs in
// a temporary one.
class IntegrateJson : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        std::string tmpl = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                           "/tovalix_integrate_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
        register_library_services();
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(old_cwd_.c_str()), 0);
        const std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string dir_, old_cwd_;
};

TEST_F(IntegrateJson, ElementaryAnswersAndFailuresWithTheirMethod) {
    Engine engine;
    const std::string ok = engine.integrate_json("1/(x^2 - 1)", "x");
    EXPECT_EQ(ok.rfind("{\"elementary\":true,\"expression\":", 0), 0u) << ok;
    EXPECT_NE(ok.find("\"diagnostic\":\"Hermite + RT/partial fraction\"}"), std::string::npos) << ok;
    const std::string failed = engine.integrate_json("sin(sin(x))", "x");
    EXPECT_EQ(failed.rfind("{\"elementary\":false,\"expression\":", 0), 0u) << failed;
    EXPECT_NE(failed.find("\"diagnostic\":\"requires deeper Risch implementation\"}"), std::string::npos) << failed;
    // A verdict names what was proved.
    const std::string verdict = engine.integrate_json("x^x", "x");
    EXPECT_NE(verdict.find("\"diagnostic\":\"∫x^x dx is non-elementary (no elementary closed form)\"}"), std::string::npos)
        << verdict;
    // The engine's own answer for the same integrals: the antiderivative, and Int.
    EXPECT_EQ(engine.integrate("sin(sin(x))", "x").name(), "Int");
    EXPECT_EQ(engine.integrate("x^x", "x").name(), "Int");
}

}  // namespace
}  // namespace tovalix
