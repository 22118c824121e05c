// The engine's solve under assumptions and its JSON reply.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "expr/text/infix_printer.h"

namespace tovalix {
namespace {

TEST(SolveJson, FieldsAndAssumptions) {
    Engine engine;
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
