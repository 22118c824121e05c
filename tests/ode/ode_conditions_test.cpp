// Conditions on general solutions: the constants solved for and every answer checked against the conditions.
#include <gtest/gtest.h>

#include "calculus/differentiate.h"
#include "ode/ode_conditions.h"
#include "ode/ode_reader.h"
#include "ode/ode_verify.h"
#include "tests/support/fixture.h"
#include "expr/builders.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

// Fixture for condition tests. It wraps a hand-written general answer and condition texts into one
// apply_conditions call. It compares expressions numerically instead of by printed form, so equal
// answers written differently still match.
class OdeConditions : public test_support::ParseFixture {
protected:
    // Builds a solved ODEResult holding the single general expression. It parses each condition
    // text against y, parses the equation with x independent and y dependent, and passes the
    // equation's address so apply_conditions can also use it.
    ODEResult apply(const char* equation, const char* general, const std::vector<const char*>& texts,
                    bool implicit = false) {
        ODEResult g;
        g.solved = true;
        g.implicit = implicit;
        g.solutions = {P(general)};
        std::vector<OdeGeneralCondition> conditions;
        for (const char* t : texts) {
            OdeGeneralCondition c;
            // EXPECT rather than ASSERT: a text that fails to parse is reported with its text, but
            // the loop goes on and still pushes the default condition.
            EXPECT_TRUE(parse_ode_condition(ctx, t, "y", c)) << t;
            conditions.push_back(c);
        }
        const OdeEquation eq = parse_ode_equation(ctx, equation, "x", "y");
        return apply_conditions(ctx, g, conditions, &eq, "x", "y");
    }
    // Checks 8 random points. At least 4 must be defined, so two expressions undefined almost
    // everywhere cannot pass by having nothing to compare, and every defined point must agree.
    void expect_equal(const Expr& a, const char* b) {
        const test_support::Agreement agreement = test_support::compare_at_random_points(a, P(b), 8);
        EXPECT_GE(agreement.defined, 4) << agreement;
        EXPECT_EQ(agreement.agreed, agreement.defined) << S(a) << " vs " << b << agreement;
    }
};

// Worked traces. Case 2: y(0)=0 gives C1=0, then C2*sin(1)=1 gives C2=1/sin(1). Case 4:
// y(0)+y'(0)=C1+C2=1 and y(2)=C1+2*C2=3 give C2=2 and C1=-1. Case 5: 1/C=2 gives C=1/2, and 1/(1/2
// - x) equals 2/(1 - 2*x).
TEST_F(OdeConditions, ParticularSolutions) {
    const struct {
        const char* equation;
        const char* general;
        std::vector<const char*> conditions;
        const char* expected;
    } cases[] = {
        {"y'' + y = 0", "C1*cos(x) + C2*sin(x)", {"y(0) = 1", "y'(0) = 0"}, "cos(x)"},
        {"y'' + y = 0", "C1*cos(x) + C2*sin(x)", {"y(0) = 0", "y(1) = 1"}, "sin(x)/sin(1)"},
        {"y' = y", "C1*exp(x)", {"y(a) = b"}, "b*exp(x)/exp(a)"},
        {"y'' = 0", "C1 + C2*x", {"y(0) + y'(0) = 1", "y(2) = 3"}, "-1 + 2*x"},
        // Not affine in C: the condition was once solved as a linear row.
        {"y' = y^2", "1/(C - x)", {"y(0) = 2"}, "2/(1 - 2*x)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.general);
        const ODEResult r = apply(c.equation, c.general, c.conditions);
        ASSERT_TRUE(r.usable()) << r.description;
        // Each case must yield exactly one particular solution.
        ASSERT_EQ(r.solutions.size(), 1u);
        expect_equal(r.solutions[0], c.expected);
    }
}

TEST_F(OdeConditions, AnswersThatViolateTheirConditionsAreRefused) {
    // Without free constants the conditions used to count as satisfied.
    const ODEResult fixed = apply("y' = y", "exp(x)", {"y(0) = 2"});
    EXPECT_FALSE(fixed.usable());
    EXPECT_EQ(fixed.description, "the solution does not satisfy condition 1");
    // 2*exp(0)=2 meets the condition, so a constant-free answer is kept when it already agrees.
    EXPECT_TRUE(apply("y' = y", "2*exp(x)", {"y(0) = 2"}).usable());

    // The count check compares the free constants of the general answer with the number of
    // conditions before anything is solved.
    EXPECT_EQ(apply("y'' = 0", "C1 + C2*x", {"y(0) = 1"}).description,
              "insufficient conditions: 2 free constant(s) but 1 condition(s) given");
    // Both rows read (1, 0) against values 1 and 2, so no C1 can meet both: an inconsistent
    // singular system.
    EXPECT_EQ(apply("y'' = 0", "C1 + C2*x", {"y(0) = 1", "y(0) = 2"}).description,
              "the conditions contradict each other: no solution satisfies them (singular system)");
    // 2*y(0)=2 is the row (2, 0) with value 2, twice the first row and its value. The system is
    // consistent, but C2 stays free.
    EXPECT_EQ(apply("y'' = 0", "C1 + C2*x", {"y(0) = 1", "2*y(0) = 2"}).description,
              "conditions do not uniquely determine the constants (singular system)");
    // sin vanishes at 0 and pi: y(pi) = 1 cannot be met, y(pi) = 0 by every C2.
    EXPECT_EQ(apply("y'' + y = 0", "C1*cos(x) + C2*sin(x)", {"y(0) = 0", "y(pi) = 1"}).description,
              "the conditions contradict each other: no solution satisfies them (singular system)");
    // y(0)=0 forces C1=0, and sin(pi)=0 leaves C2 unconstrained, so the constants are not
    // determined.
    EXPECT_EQ(apply("y'' + y = 0", "C1*cos(x) + C2*sin(x)", {"y(0) = 0", "y(pi) = 0"}).description,
              "conditions do not uniquely determine the constants (singular system)");
    // With symbolic a and b the solver cannot tell whether a equals b, so the message names both
    // possibilities.
    EXPECT_EQ(apply("y'' = 0", "C1 + C2*x", {"y(0) = a", "y(0) = b"}).description,
              "conditions do not uniquely determine the constants, or contradict each other (singular system)");
    // No constant makes 1/(C - x) vanish at 0.
    EXPECT_FALSE(apply("y' = y^2", "1/(C - x)", {"y(0) = 0"}).usable());
}

// Once "the condition could not be solved for C": the constant sits inside
// tan (written sin/cos) or an implicit answer holds log(y - 1) at y < 1.
TEST_F(OdeConditions, ConditionsSolvedThroughInverseFunctions) {
    // expected is null for the implicit case, whose answer is checked through its slope instead.
    const struct {
        const char* equation;
        const char* general;
        bool implicit;
        const char* condition;
        const char* expected;  // an explicit particular solution, or nothing for an implicit one
    } cases[] = {
        {"y' = y^2 + 1", "cos(C + x)^-1*sin(C + x)", false, "y(0) = 0", "tan(x)"},
        {"-(x^2 + 1)*y' + y^2 + 1 = 0", "cos(C + atan(x))^-1*sin(C + atan(x))", false, "y(0) = 1",
         "tan(atan(x) + pi/4)"},
        {"y' = 2*x*(1 + y^2)", "cos(C + x^2)^-1*sin(C + x^2)", false, "y(0) = 1", "tan(x^2 + pi/4)"},
        {"y' = y*(1 - y)", "-x - C - log(-1 + y) + log(y)", true, "y(0) = 1/2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.general);
        // The single condition is wrapped in a one-element list. Case 1: tan(C + 0)=0 gives C=0.
        // Case 2: tan(C)=1 gives C=pi/4, matching the expected shift.
        const ODEResult r = apply(c.equation, c.general, {c.condition}, c.implicit);
        ASSERT_TRUE(r.usable()) << r.description;
        if (c.expected != nullptr) expect_equal(r.solutions[0], c.expected);
        // Every answer passes through the point and solves the equation.
        OdeGeneralCondition cond;
        // The condition and equation are parsed again here, apart from apply, so the checks below
        // do not reuse the solver's inputs.
        ASSERT_TRUE(parse_ode_condition(ctx, c.condition, "y", cond));
        const OdeEquation eq = parse_ode_equation(ctx, c.equation, "x", "y");
        // The result may hold more than one answer, and each is checked.
        for (const Expr& s : r.solutions) {
            SCOPED_TRACE(S(s));
            if (r.implicit) {
                // Phi(x, y) = 0 through the point, its slope -Phi_x/Phi_y that of y' = y*(1 - y).
                EXPECT_EQ(S(canonical_simplify(
                              ctx, substitute_variable(ctx, substitute_variable(ctx, s, "x", P("0")), "y", P("1/2")))),
                          "0");
                // Implicit differentiation: y' equals -Phi_x * Phi_y^-1, built as a product with a
                // power of -1 rather than a division.
                const Expr slope = make_mul(ctx, {make_small_integer(ctx, -1), differentiate(ctx, s, "x"),
                                                  make_pow(ctx, differentiate(ctx, s, "y"), make_small_integer(ctx, -1))});
                // The computed slope must match the right side of y' = y*(1 - y) at random points.
                expect_equal(slope, "y*(1 - y)");
            } else {
                // Explicit answers go through the library's own verifier, first against the
                // equation and then against the condition.
                EXPECT_EQ(verify_ode_solution(ctx, eq, s, false, "x", "y"), OdeVerdict::verified);
                EXPECT_EQ(verify_ode_condition(ctx, cond, s, "x"), OdeVerdict::verified);
            }
        }
    }
}

TEST_F(OdeConditions, ImplicitAnswersSolveForTheConstant) {
    // At (1, 1): 1*1^2 + 1^2 - C = 0 gives C = 2, which is the expected implicit answer.
    const ODEResult r = apply("(y^2 + 2*x) + 2*x*y*y' = 0", "x*y^2 + x^2 - C", {"y(1) = 1"}, true);
    ASSERT_TRUE(r.usable()) << r.description;
    EXPECT_TRUE(r.implicit);
    expect_equal(r.solutions[0], "x*y^2 + x^2 - 2");
    // A derivative condition on this implicit answer is not accepted: the result is not usable.
    EXPECT_FALSE(apply("(y^2 + 2*x) + 2*x*y*y' = 0", "x*y^2 + x^2 - C", {"y'(1) = 1"}, true).usable());
}

// Rows read 0*c1 + c2 = 1 and c1 + c2 = 2, so c2 = 1 and c1 = 1. This holds only if the solver
// does not divide by the first entry, which equals zero in value.
TEST_F(OdeConditions, PivotsThatAreZeroWithoutSimplifyingToZero) {
    // log(6) - log(2) - log(3) is 0; taken as a pivot it poisons the answer.
    const std::vector<std::vector<Expr>> A{{P("log(6) - log(2) - log(3)"), P("1")}, {P("1"), P("1")}};
    const std::vector<Expr> b{P("1"), P("2")};
    std::vector<Expr> values;
    std::string message;
    // The solver returns false and fills message on failure; on success values holds one entry per
    // column.
    ASSERT_TRUE(solve_condition_constants(ctx, A, b, values, message)) << message;
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(S(values[0]), "1");
    EXPECT_EQ(S(values[1]), "1");

    // The rows (1, 1) and (2, 2) with values 1 and 2 are proportional and consistent, so the
    // system is underdetermined rather than contradictory.
    const std::vector<std::vector<Expr>> singular{{P("1"), P("1")}, {P("2"), P("2")}};
    EXPECT_FALSE(solve_condition_constants(ctx, singular, {P("1"), P("2")}, values, message));
    EXPECT_EQ(message, "conditions do not uniquely determine the constants (singular system)");
}

TEST_F(OdeConditions, WrappersTagTheirAnswersAndMeetTheirConditions) {
    ODEResult general;
    general.solved = true;
    general.solutions = {P("C1*cos(x) + C2*sin(x)")};
    // Each answer is put back into its conditions.
    const auto value_at = [&](const Expr& e, int order, const char* point) {
        Expr d = e;
        for (int k = 0; k < order; ++k) d = differentiate(ctx, d, "x");
        return test_support::evaluate_double(substitute_variable(ctx, d, "x", P(point)), {});
    };

    // The k-th value is the k-th derivative at 0: y(0)=1 and y'(0)=2, so C1=1 and C2=2, as the two
    // checks below confirm.
    const ODEResult ivp = apply_initial_conditions(ctx, general, {Rational(1), Rational(2)}, "x", Rational(0));
    ASSERT_TRUE(ivp.usable()) << ivp.description;
    EXPECT_EQ(ivp.method, "IVP (initial conditions)");
    EXPECT_NEAR(value_at(ivp.solutions[0], 0, "0"), 1.0, 1e-12);
    EXPECT_NEAR(value_at(ivp.solutions[0], 1, "0"), 2.0, 1e-12);

    // Each boundary condition reads as order, point, value: y(0)=1 and y'(1)=-3/2, as the checks
    // below confirm.
    const ODEResult bvp = apply_boundary_conditions(
        ctx, general, {OdeBoundaryCondition{0, Rational(0), Rational(1)}, OdeBoundaryCondition{1, Rational(1), Rational(-3, 2)}}, "x");
    ASSERT_TRUE(bvp.usable()) << bvp.description;
    EXPECT_EQ(bvp.method, "BVP (boundary conditions)");
    EXPECT_NEAR(value_at(bvp.solutions[0], 0, "0"), 1.0, 1e-12);
    EXPECT_NEAR(value_at(bvp.solutions[0], 1, "1"), -1.5, 1e-12);

    OdeGeneralCondition c;
    ASSERT_TRUE(parse_ode_condition(ctx, "y(a) + y'(a) = b", "y", c));
    ODEResult one;
    one.solved = true;
    one.solutions = {P("C*exp(2*x)")};
    // y(a) + y'(a) = C*exp(2a) + 2*C*exp(2a) = 3*C*exp(2a) = b, so C = b/(3*exp(2a)), which gives
    // the expected b/3*exp(2*x - 2*a).
    const ODEResult symbolic = apply_general_conditions(ctx, one, {c}, "x");
    ASSERT_TRUE(symbolic.usable()) << symbolic.description;
    EXPECT_EQ(symbolic.method, "conditions (symbolic)");
    expect_equal(symbolic.solutions[0], "b/3*exp(2*x - 2*a)");

    // Too few values for the constants; an unsolved general result.
    EXPECT_EQ(apply_initial_conditions(ctx, general, {}, "x", Rational(0)).description,
              "insufficient conditions: 2 free constant(s) but 0 condition(s) given");
    // A default ODEResult is not marked solved, and each wrapper refuses it with a message naming
    // itself.
    const ODEResult none;
    EXPECT_EQ(apply_general_conditions(ctx, none, {c}, "x").description,
              "condition solver requires a solved general solution");
    EXPECT_EQ(apply_boundary_conditions(ctx, none, {}, "x").description, "BVP requires a solved general solution");
    const ODEResult refused = apply_initial_conditions(ctx, none, {}, "x", Rational(0));
    EXPECT_EQ(refused.description, "IVP requires a solved general solution");
    // A refused IVP still carries its method tag.
    EXPECT_EQ(refused.method, "IVP (initial conditions)");
}

}  // namespace
}  // namespace tovalix
