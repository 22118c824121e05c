// The engine's members that hand a layer's computation on: limits, sums, PDE
// types, Lie symmetries, integrals and equations, with their JSON replies and
// the engine's assumptions.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/error.h"
#include "calculus/summation_recurrence.h"
#include "calculus/infinity.h"
#include "engine/engine.h"
#include "engine/json_serialize.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "ode/lie_symmetry.h"
#include "tests/support/working_directory.h"

namespace tovalix {
namespace {

// The engine keeps its session log in the working directory: the tests run in
// a temporary one.
class EngineServices : public test_support::TemporaryWorkingDirectory {
protected:
    EngineServices() : TemporaryWorkingDirectory("tovalix_engine_services") {}
    void SetUp() override {
        TemporaryWorkingDirectory::SetUp();
        register_library_services();
    }
    Engine engine;
};

TEST_F(EngineServices, LimitAndItsJsonReply) {
    EXPECT_EQ(expr_to_string(engine.limit("sin(x)/x", "x", "0")), "1");
    EXPECT_EQ(infinity_sign(engine.limit("x^3", "x", "-inf")), std::optional<int>(-1));
    EXPECT_EQ(engine.limit_json("(x^2 - 1)/(x - 1)", "x", "1"),
              "{\"result\":" + serialize_expr_json(make_small_integer(engine.context(), 2)) + "}");
    EXPECT_THROW(engine.limit("x", "x", "NaN"), Error);
    EXPECT_THROW(engine.limit_json("sin(x)", "x", "inf"), Error);
}

TEST_F(EngineServices, GosperSumPassesTheRecordOn) {
    const SummationRecurrence r = engine.gosper_sum("1/(k*(k+3))", "n", "k");
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.order, 0u);
    ASSERT_EQ(r.coefficients.size(), 1u);
    EXPECT_EQ(expr_to_string(r.coefficients[0]), "1");
    EXPECT_TRUE(verify_sum_closed_form(engine.context(), engine.parse("1/(k*(k+3))"),
                                       engine.parse("-1/(3*n) - 1/(3*(n+1)) - 1/(3*(n+2))"), "n", "k"));
    EXPECT_THROW((void)engine.gosper_sum("1/(k*", "n", "k"), Error);
    EXPECT_THROW((void)engine.gosper_sum("k", "n", ""), Error);
}

TEST_F(EngineServices, ClassifyPdeReadsItsAssumptions) {
    EXPECT_EQ(engine.classify_pde("1", "0", "-1", "x", "y"), "hyperbolic");
    EXPECT_THROW((void)engine.classify_pde("k", "0", "1", "x", "y"), Error);
    engine.assume("k", AssumptionKind::positive);
    EXPECT_EQ(engine.classify_pde("k", "0", "1", "x", "y"), "elliptic");
    engine.clear_assumptions();
    EXPECT_THROW((void)engine.classify_pde("1", "0", "1/(", "x", "y"), Error);
}

TEST_F(EngineServices, LieSymmetriesHandTheRecordOn) {
    const LieSymmetryResult r = engine.lie_symmetries_ode1("u/x", "x", "u");
    ASSERT_EQ(r.generators.size(), 4u);
    EXPECT_THROW((void)engine.lie_symmetries_ode1("u/(", "x", "u"), Error);
}

TEST_F(EngineServices, IntegrateJsonGivesTheMethod) {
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

TEST_F(EngineServices, SolveJsonAndAssumptions) {
    EXPECT_EQ(engine.solve_json("x == x", "x"),
              R"({"supported":true,"all_values":true,"roots":[],"diagnostic":"identity equation"})");
    EXPECT_EQ(engine.solve_json("sin(x) == 0", "x"),
              R"({"supported":false,"all_values":false,"roots":[],"diagnostic":"not a supported polynomial equation"})");
    const std::string quadratic = engine.solve_json("x^2 - x == 2", "x");
    EXPECT_NE(quadratic.find(R"("value":"2")"), std::string::npos) << quadratic;
    EXPECT_NE(quadratic.find(R"("value":"-1")"), std::string::npos) << quadratic;
    // A single "=" does not split here: the parser meets it, and its error passes.
    EXPECT_ANY_THROW(engine.solve_json("x^2 = 4", "x"));

    // Cached while nothing is assumed: the same answer twice.
    EXPECT_EQ(engine.solve_with_assumptions("x^2 - x - 2", "x").roots.size(), 2u);
    EXPECT_EQ(engine.solve_with_assumptions("x^2 - x - 2", "x").roots.size(), 2u);

    engine.assume("x", AssumptionKind::positive);
    const PolySolveResult r = engine.solve_with_assumptions("x^2 - x - 2", "x");
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_EQ(expr_to_string(r.roots[0]), "2");
    // Numeric roots: the one real root of x^5 - x - 1 is positive, the four others go.
    const PolySolveResult n = engine.solve_with_assumptions("x^5 - x - 1", "x");
    ASSERT_EQ(n.numeric_roots.size(), 1u);
    EXPECT_NEAR(n.numeric_roots[0].real(), 1.1673039782614187, 1e-12);
}

}  // namespace
}  // namespace tovalix
