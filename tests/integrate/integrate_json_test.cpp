// Engine::integrate_json: the front door's record as JSON, behind the antiderivative check.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "tests/support/working_directory.h"

namespace tovalix {
namespace {

// The engine keeps its session log in the working directory: the test runs in
// a temporary one.
class IntegrateJson : public test_support::TemporaryWorkingDirectory {
protected:
    IntegrateJson() : TemporaryWorkingDirectory("tovalix_integrate") {}
    void SetUp() override {
        TemporaryWorkingDirectory::SetUp();
        register_library_services();
    }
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
