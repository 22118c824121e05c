// Brent's and Newton's root finders: every root substituted back, failures reported in the result.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "solve/brent.h"
#include "solve/newton.h"
#include "numeric/numeric_eval.h"
#include "tests/solve/solve_precision.h"

namespace tovalix {
namespace {

using solve_test::kBits;

// num evaluates constant text at kBits, and at binds parallel lists of names and values before
// evaluating f, so a finder's output can be substituted back into its function.
class RootFinders : public ::testing::Test {
protected:
    Expr parse(const std::string& s) { return parse_expression(ctx, s); }
    BigFloat num(const std::string& s) { return evaluate_bigfloat(parse(s), {}, kBits); }
    BigFloat at(const std::string& f, const std::vector<std::string>& vars, const std::vector<BigFloat>& x) {
        BigFloatBindings b;
        // x is indexed by the positions in vars, so it needs at least as many entries. With
        // insert_or_assign, a repeated name keeps its last value.
        for (std::size_t i = 0; i < vars.size(); ++i) b.insert_or_assign(vars[i], x[i]);
        return evaluate_bigfloat(parse(f), b, kBits);
    }
    Context ctx;
};

TEST_F(RootFinders, BrentRootsChangeSignAcrossTheirRadius) {
    struct Row {
        const char* f;
        const char* a;
        const char* b;
    };
    // The rows stress sign handling: a tiny root near 10^-13.3 for x^3 - 10^-40, a huge range for
    // exp(x) - 10^30, a root at 10^-9 under a cube root, and a reversed bracket from 1 to 0 for
    // cos(x) - x.
    for (const Row& r : {Row{"x^2 - 2", "0", "2"}, Row{"cos(x) - x", "1", "0"}, Row{"x^3 - 10^-40", "-1", "1"},
                         Row{"exp(x) - 10^30", "0", "100"}, Row{"x^(1/3) - 1/1000", "0", "1"},
                         Row{"LambertW(x) - 1", "0", "10"}}) {
        SCOPED_TRACE(r.f);
        // 200 is the iteration limit. A converged result carries one value and one radius around
        // it.
        NumericRootResult res = fzero_brent(parse(r.f), "x", num(r.a), num(r.b), kBits, 200);
        ASSERT_TRUE(res.converged) << res.message;
        ASSERT_EQ(res.values.size(), 1u);
        const BigFloat& x = res.values[0];
        const BigFloat& rad = res.radii[0];
        // a sign change (or a zero) across [x - radius, x + radius]
        BigFloat lo = at(r.f, {"x"}, {x - rad}), hi = at(r.f, {"x"}, {x + rad});
        EXPECT_LE(lo.sign() * hi.sign(), 0) << x.to_string(30) << " +- " << rad.to_string(5);
        // and the bracket is tight relative to the root
        EXPECT_TRUE(rad <= abs(x) * BigFloat("1e-29", kBits)) << rad.to_string(5);
    }
}

TEST_F(RootFinders, BrentEdgeCases) {
    // f is already zero at the left end, so the result is found with zero iterations.
    NumericRootResult r = fzero_brent(parse("x"), "x", num("0"), num("1"), kBits, 200);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.iterations, 0u);
    EXPECT_TRUE(r.values.at(0).is_zero());
    struct Row {
        const char* f;
        const char* a;
        const char* b;
        std::size_t limit;
        const char* message;
    };
    const Row rows[] = {
        {"x^2 + 1", "-1", "1", 200, "f(a) and f(b) must have opposite signs"},
        {"x^2 - 2", "0", "2", 1, "max iterations reached"},
        // a sign change at a pole is no root
        {"tan(x)", "1", "2", 200, "no root: f changes sign at a pole or jump, not at a zero"},
        {"1/(x - 1/3)", "0", "1", 200, "no root: f changes sign at a pole or jump, not at a zero"},
        // NaN at an end is not a sign
        {"sqrt(x) - 1", "-1", "4", 200, "f is not a finite number at an end of the bracket"},
        {"log(x)", "0", "4", 200, "f is not a finite number at an end of the bracket"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.f);
        // Each failure comes back as converged false with no values, and the reason is given only
        // in message, not thrown.
        NumericRootResult res = fzero_brent(parse(row.f), "x", num(row.a), num(row.b), kBits, row.limit);
        EXPECT_FALSE(res.converged);
        EXPECT_TRUE(res.values.empty());
        EXPECT_EQ(res.message, row.message);
    }
    // An unbound second symbol is an evaluation error, so this throws Error instead of returning a
    // failed result.
    EXPECT_THROW(fzero_brent(parse("x + y"), "x", num("0"), num("1"), kBits, 200), Error);
}

TEST_F(RootFinders, NewtonRootsSubstituteBack) {
    struct Row {
        std::vector<std::string> f;
        std::vector<std::string> vars;
        std::vector<std::string> start;
    };
    // The three-variable system has roots that are permutations of 1, 2, 3, and exp(x) = 10^-30
    // has its root near -69.08, well past the start at -60.
    const Row rows[] = {
        {{"x^2 - 4"}, {"x"}, {"1"}},
        {{"x + y - 3", "x - y - 1"}, {"x", "y"}, {"0", "0"}},
        {{"x^2 + y^2 - 4", "atan2(y, x) - 1"}, {"x", "y"}, {"1", "1"}},
        {{"exp(x) - 10^-30"}, {"x"}, {"-60"}},
        {{"x*y*z - 6", "x + y + z - 6", "x^2 + y^2 + z^2 - 14"}, {"x", "y", "z"}, {"0.5", "1.5", "4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.f[0]);
        std::vector<Expr> fs;
        std::vector<BigFloat> start;
        for (const auto& s : row.f) fs.push_back(parse(s));
        for (const auto& s : row.start) start.push_back(num(s));
        NumericRootResult res = fsolve_newton(fs, row.vars, start, kBits, 100);
        ASSERT_TRUE(res.converged) << res.message;
        for (const auto& s : row.f) {
            BigFloat v = abs(at(s, row.vars, res.values));
            // Every residual must be below 1e-60 in absolute value at the returned point.
            EXPECT_TRUE(v < BigFloat("1e-60", kBits)) << s << " = " << v.to_string(5);
        }
        // Each radius must be within 1e-40 of its value's magnitude, or exactly zero.
        for (std::size_t j = 0; j < row.vars.size(); ++j)
            EXPECT_TRUE(res.radii[j] <= abs(res.values[j]) * BigFloat("1e-40", kBits) || res.radii[j].is_zero());
    }
}

TEST_F(RootFinders, NewtonFailures) {
    // Builds the functions and the starting point from text and runs Newton, with a default limit
    // of 100 iterations.
    auto run = [&](const std::vector<std::string>& f, const std::vector<std::string>& vars,
                   const std::vector<std::string>& start, std::size_t limit = 100) {
        std::vector<Expr> fs;
        std::vector<BigFloat> s;
        for (const auto& t : f) fs.push_back(parse(t));
        for (const auto& t : start) s.push_back(num(t));
        return fsolve_newton(fs, vars, s, kBits, limit);
    };
    // Two identical equations give a Jacobian of rank 1.
    EXPECT_EQ(run({"x - y", "x - y"}, {"x", "y"}, {"1", "0"}).message, "singular Jacobian");
    // Three functions in two variables are rejected before any iteration is taken.
    NumericRootResult size = run({"x", "y", "x*y"}, {"x", "y"}, {"1", "0"});
    EXPECT_EQ(size.message, "size mismatch: need |F| = |vars| = |guess|");
    EXPECT_EQ(size.iterations, 0u);
    // x^2 + 1 has no real root, so the iteration runs until it hits the limit.
    EXPECT_EQ(run({"x^2 + 1"}, {"x"}, {"0.5"}).message, "max iterations reached (no convergence)");
    // a NaN residual never passes for convergence
    EXPECT_EQ(run({"sqrt(x) + 1"}, {"x"}, {"-1"}).message, "non-finite residual");
    // From x = 1 the residual is 2 and the derivative is 1/2, so the step 1 - 2/(1/2) = -3 lands
    // where sqrt is NaN.
    EXPECT_EQ(run({"sqrt(x) + 1"}, {"x"}, {"1"}).message, "non-finite residual");
    // a double root converges only linearly: no false convergence near 1e-20
    EXPECT_FALSE(run({"x^2"}, {"x"}, {"1"}).converged);
    // A limit of 0 fails even a linear equation, because no step is taken.
    EXPECT_EQ(run({"x - 2"}, {"x"}, {"1"}, 0).message, "max iterations reached (no convergence)");
    // Zero equations in zero unknowns count as converged, with nothing to return.
    NumericRootResult empty = run({}, {}, {});
    EXPECT_TRUE(empty.converged);
    EXPECT_TRUE(empty.values.empty());
    // Starting exactly on the root still reports one iteration, unlike Brent's zero iterations for
    // a root at an end of the bracket.
    NumericRootResult exact = run({"x - 2"}, {"x"}, {"2"});
    EXPECT_TRUE(exact.converged);
    EXPECT_EQ(exact.iterations, 1u);
}

}  // namespace
}  // namespace tovalix
