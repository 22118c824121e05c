// The oracle of second-order ODE answers: the equation at random points in MPFR with random constants,
// and the two basis solutions independent.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "ode/ode_driver.h"
#include "ode/ode_reader.h"
#include "ode/ode_verify.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {

class SecondOrderOracle : public test_support::ParseFixture {
protected:
    struct Linear {
        std::vector<Expr> coeffs;
        Expr rhs;
    };

    Linear read(const std::string& equation) {
        const OdeEquation eq = parse_ode_equation(ctx, equation, "x", "y");
        Linear l;
        EXPECT_TRUE(ode_extract_coeffs(ctx, make_sub(ctx, eq.lhs, eq.rhs), "x", "y", l.coeffs, l.rhs));
        return l;
    }

    Expr basis(const Expr& y, long c1, long c2) {
        const Expr a = substitute_variable(ctx, y, "C1", make_small_integer(ctx, c1));
        return canonical_simplify(ctx, substitute_variable(ctx, a, "C2", make_small_integer(ctx, c2)));
    }

    // The oracle, independent of the solver's own check: a2*y'' against
    // rhs - a1*y' - a0*y at random points (C1, C2 random too), and the
    // Wronskian of the two basis solutions not zero everywhere.
    void expect_general_solution(const std::string& equation, const Expr& y) {
        SCOPED_TRACE(S(y));
        EXPECT_EQ(sorted(free_constants_of(y)), (std::vector<std::string>{"C1", "C2"}));
        const Linear l = read(equation);
        ASSERT_EQ(l.coeffs.size(), 3u);
        const Expr d1 = differentiate(ctx, y, "x");
        const Expr d2 = differentiate(ctx, d1, "x");
        const Expr left = make_mul(ctx, {l.coeffs[2], d2});
        const Expr right =
            make_sub(ctx, l.rhs, make_add(ctx, {make_mul(ctx, {l.coeffs[1], d1}), make_mul(ctx, {l.coeffs[0], y})}));
        const test_support::Agreement a = agreement(left, right, 30);
        EXPECT_GE(a.defined, 4) << a;
        EXPECT_EQ(a.agreed, a.defined) << a;
        const Expr y1 = basis(y, 1, 0), y2 = basis(y, 0, 1);
        const Expr w = make_sub(ctx, make_mul(ctx, {y1, differentiate(ctx, y2, "x")}),
                                make_mul(ctx, {differentiate(ctx, y1, "x"), y2}));
        const test_support::Agreement z = agreement(w, P("0"), 16);
        EXPECT_GT(z.defined, z.agreed) << "the two basis solutions are dependent: " << S(w);
    }

    // Where both sides are defined and where they agree, at points x = n/20
    // with -19 <= n <= 80 (inside (-1, 1), where the Legendre, Chebyshev and
    // Gauss solutions live, and beyond), every other symbol in [1/2, 3/2],
    // from a fixed seed.
    test_support::Agreement agreement(const Expr& a, const Expr& b, int tries) {
        const unsigned seed = 2052;
        std::mt19937 gen(seed);
        std::uniform_int_distribution<long> xs(-19, 80), cs(5, 15);
        std::set<std::string> names = test_support::free_symbols(a);
        for (const std::string& n : test_support::free_symbols(b)) names.insert(n);
        test_support::Agreement out;
        out.seed = seed;
        for (int i = 0; i < tries; ++i) {
            test_support::RationalPoint at;
            for (const std::string& n : names) at[n] = n == "x" ? Rational(xs(gen), 20) : Rational(cs(gen), 10);
            const std::optional<BigFloat> va = test_support::evaluate(a, at), vb = test_support::evaluate(b, at);
            if (!va || !vb) continue;
            ++out.defined;
            if (test_support::agree(*va, *vb)) {
                ++out.agreed;
            } else if (out.first_disagreement.empty()) {
                out.first_disagreement = "x = " + at["x"].to_string();
            }
        }
        return out;
    }

    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    ODEResult solve(const std::string& equation) { return solve_ode(ctx, equation, {}, "x", "y"); }
};

}  // namespace tovalix
