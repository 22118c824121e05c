// Single equations, linear systems and zero-dimensional polynomial systems:
// every answer substituted back (exact simplification, or MPFR at 256 bits on
// principal branches), Vieta's relations with multiplicities, the identity
// of parametric solutions, and the text commands solve and Solve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "expr/builders.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/substitute.h"
#include "numeric/complex_evaluation.h"
#include "solve/equation_solve.h"
#include "solve/linear_system_solve.h"
#include "solve/polynomial_solve.h"
#include "solve/system_solve.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"
#include "tests/solve/solve_precision.h"
#include "tests/support/text_files.h"

namespace tovalix {
namespace {

using solve_test::kBits;

class Solving : public test_support::ParseFixture {
protected:
    // |f| at the point, complex, principal branches.
    BigFloat residual(const Expr& f, const ComplexBindings& at) {
        return complex_abs(evaluate_complex(f, at, kBits));
    }
    static bool tiny(const BigFloat& v) { return v < BigFloat(1e-50, kBits); }
    static ComplexBigFloat real(double x) { return {BigFloat(x, kBits), BigFloat(kBits)}; }
    Expr difference(const std::string& equation) {
        const std::pair<Expr, Expr> s = parse_equation(ctx, equation);
        return make_add(ctx, {s.first, make_mul(ctx, {make_small_integer(ctx, -1), s.second})});
    }
};

struct PolyCase {
    const char* equation;
    std::size_t exact;     // exact roots, with multiplicity
    std::size_t numeric;   // real numeric roots
    std::size_t complex;   // non-real numeric roots
    const char* method;
};

// Every root makes the equation vanish, and the exact roots with the
// numeric ones (complex ones included) satisfy Vieta's relations.
TEST_F(Solving, PolynomialEquationsRootsSubstituteBack) {
    const PolyCase cases[] = {
        // The double root 1 used to be lost.
        {"x^3 - 3*x + 2 == 0", 3, 0, 0, "factorisation over Q: linear equation"},
        // (x - 1)^3 (x^2 + x + 1) used to give three numeric roots near 1.
        {"x^5 - 2*x^4 + x^3 - x^2 + 2*x - 1 = 0", 5, 0, 0, "factorisation over Q: quadratic formula, linear equation"},
        {"x^4 - 25*x^2 + 60*x - 36 = 0", 4, 0, 0, "factorisation over Q: linear equation"},
        {"x^6 = 1", 6, 0, 0, "factorisation over Q: linear equation, quadratic formula"},
        {"(x^2 - 2)^2*(x + 1) = 0", 5, 0, 0, "factorisation over Q: linear equation, quadratic formula"},
        {"x^3 - 3*x + 1 = 0", 3, 0, 0, "Cardano cubic formula (trigonometric form)"},
        {"2*x = -3", 1, 0, 0, "linear equation"},
        // The non-real roots of factors above degree four used to be dropped.
        {"x^5 - x - 1 = 0", 0, 1, 4, "numeric (Aberth), degree > 4"},
        {"(x - 1)*(x^5 - x - 1) = 0", 1, 1, 4, "factorisation over Q: linear equation, numeric (Aberth), degree > 4"},
        {"x^7 = 1", 1, 0, 6, "factorisation over Q: linear equation, numeric (Aberth), degree > 4"},
        {"(x^6 + x + 1)^2 = 0", 0, 0, 12, "factorisation over Q: numeric (Aberth), degree > 4"},
        {"x^100 = 1", 12, 0, 88,
         "factorisation over Q: linear equation, quadratic formula, Ferrari quartic formula, numeric (Aberth), degree > 4"},
    };
    for (const PolyCase& c : cases) {
        SCOPED_TRACE(c.equation);
        const PolySolveResult r = solve_polynomial_equation(ctx, parse_equation(ctx, c.equation), "x");
        EXPECT_TRUE(r.solved);
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.roots.size(), c.exact);
        const Expr f = difference(c.equation);
        const Poly<Rational> p = *expr_to_univariate_polynomial(ctx, expand_and_collect(ctx, f, 10000), "x");
        std::vector<ComplexBigFloat> all;
        for (const Expr& root : r.roots) {
            all.push_back(evaluate_complex(root, {}, kBits));
            EXPECT_TRUE(tiny(residual(f, {{"x", all.back()}}))) << S(root);
        }
        for (const std::complex<double>& z : r.numeric_roots)
            all.push_back({BigFloat(z.real(), kBits), BigFloat(z.imag(), kBits)});
        ASSERT_EQ(all.size(), total_degree(p));
        // prod (x - r) has the coefficients of p / lc(p); compare at x = 2 + i/3.
        const ComplexBigFloat z{BigFloat(2.0, kBits), BigFloat(Rational(1, 3), kBits)};
        ComplexBigFloat prod = real(1);
        for (const ComplexBigFloat& v : all) prod = complex_mul(prod, {z.re - v.re, z.im - v.im});
        const ComplexBigFloat want = evaluate_complex(f, {{"x", z}}, kBits);
        const BigFloat lead(leading_coefficient(p), kBits);
        const BigFloat gap = complex_abs({prod.re * lead - want.re, prod.im * lead - want.im});
        // Numeric roots carry double accuracy only (relative to the size of f there).
        const double size = 1 + complex_abs(want).to_double();
        EXPECT_LT(gap.to_double() / size, r.numeric_roots.size() > 0 ? 1e-9 : 1e-50);
        // Solving the same equation as a single equation lists the same real roots.
        const SolveResult s = solve_single_equation(ctx, c.equation, "x");
        EXPECT_EQ(s.status, 1);
        EXPECT_EQ(s.solutions.size(), c.exact);
        EXPECT_EQ(s.numeric_solutions.size(), c.numeric);
        ASSERT_EQ(s.complex_solutions.size(), c.complex);
        // Each non-real root, to the accuracy it is certified to, makes f vanish.
        for (const CertifiedRoot& z : s.complex_solutions) {
            EXPECT_FALSE(z.real);
            const ComplexBigFloat at{z.re, z.im};
            EXPECT_LT(residual(f, {{"x", at}}).to_double(), 1e-9) << z.re.to_double() << " + " << z.im.to_double() << "i";
        }
    }
}

// Every numeric root of a non-polynomial equation changes the sign of f
// across its printed digits; poles are not roots.
struct ScanCase {
    const char* equation;
    int status;
    std::vector<double> roots;
    const char* method;
};

TEST_F(Solving, SingleEquationsOutcomes) {
    const double pi = 3.14159265358979323846;
    const ScanCase cases[] = {
        {"sin(x) = 0", 1, {-3 * pi, -2 * pi, -pi, 0, pi, 2 * pi, 3 * pi}, "numeric roots (fzero), non-polynomial equation"},
        // The poles +-pi/2, +-3pi/2, +-5pi/2 used to be listed as roots.
        {"tan(x) == 0", 1, {-3 * pi, -2 * pi, -pi, 0, pi, 2 * pi, 3 * pi}, "numeric roots (fzero), non-polynomial equation"},
        {"exp(x) = 0", 0, {}, "no real root found in [-10, 10] (non-polynomial equation)"},
        {"1/(x - 1/3) = 0", 3, {}, "rational equation without zeros"},
        // 1/x = 0 used to answer 0.
        {"1/x == 0", 3, {}, "rational equation without zeros"},
        {"(x - 1)/(x^2 - 1) = 0", 3, {}, "rational equation without zeros"},
        {"(x^2 - 1)/(x - 1) = 0", 1, {-1}, "rational equation: linear equation"},
        {"1/x + 1/(x - 1) = 0", 1, {0.5}, "rational equation: linear equation"},
        // An identity used to print as "no solution".
        {"3 = 3", 2, {}, "identity equation"},
        {"x - x = 0", 2, {}, "identity equation"},
        {"5 = 0", 3, {}, "constant nonzero equation"},
        {"x^5 + 1 = -2", 1, {-1.2457309396155174}, "numeric roots (Aberth), degree > 4"},
        // Inverse functions give closed forms; log(x) = -1 used to find no root.
        {"log(x) == -1", 1, {std::exp(-1.0)}, "inverse functions"},
        {"exp(x) = 2", 1, {std::log(2.0)}, "inverse functions"},
        {"exp(2*x + 1) = 3", 1, {(std::log(3.0) - 1) / 2}, "inverse functions"},
        {"log(x)^2 = 4", 1, {std::exp(2.0), std::exp(-2.0)}, "inverse functions"},
        {"sqrt(x - 1) = 3", 1, {10}, "inverse functions"},
        {"(x - 1)^(1/3) = 2", 1, {9}, "inverse functions"},
        {"3*log(2*x) + 1 = 0", 1, {std::exp(-1.0 / 3) / 2}, "inverse functions"},
        {"(exp(x) - 3)^3 = -8", 1, {0}, "inverse functions"},
        {"2^(x + 1) = 1/8", 1, {-4}, "inverse functions"},
        // Beside the end of the domain at 0 the grid sees no sign change.
        {"x*log(x) + 1/10 = 0", 1, {0.027955199614682576, 0.8941939695563639}, "numeric roots (fzero), non-polynomial equation"},
        // Pairs of roots in one step of the old grid of 1/2.
        {"cos(x) = 99/100", 1,
         {-6.424724780504014, -6.141645833855159, -0.1415394733244273, 0.1415394733244273, 6.141645833855159,
          6.424724780504014},
         "numeric roots (fzero), non-polynomial equation"},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.equation);
        const SolveResult r = solve_single_equation(ctx, c.equation, "x");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.method, c.method);
        std::vector<double> got;
        for (const std::vector<Expr>& s : r.solutions) {
            if (c.status == 1) got.push_back(evaluate_complex(s.front(), {}, kBits).re.to_double());
        }
        for (const std::vector<double>& s : r.numeric_solutions) got.push_back(s.front());
        ASSERT_EQ(got.size(), c.roots.size());
        const Expr f = canonical_simplify(ctx, difference(c.equation));
        // Exact roots substituted back vanish to the working precision.
        if (c.status == 1) {
            for (const std::vector<Expr>& root : r.solutions)
                EXPECT_TRUE(tiny(residual(f, {{"x", evaluate_complex(root.front(), {}, kBits)}}))) << S(root.front());
        }
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.roots[i], 1e-12);
            if (!r.numeric) continue;
            // The twelve printed digits bracket a sign change (or hit 0).
            const double h = 1e-11 * std::max(1.0, std::fabs(got[i]));
            const double lo = evaluate_complex(f, {{"x", real(got[i] - h)}}, kBits).re.to_double();
            const double hi = evaluate_complex(f, {{"x", real(got[i] + h)}}, kBits).re.to_double();
            EXPECT_LE(lo * hi, 0.0) << got[i];
        }
    }
}

TEST_F(Solving, PrincipalBranchesOfPeriodicHeads) {
    const struct {
        const char* lhs;
        const char* rhs;
        std::size_t count;  // one value per branch
    } cases[] = {
        {"sin(C)", "1/2", 2},
        {"cos(2*C + 1)", "-1/3", 2},
        {"sin(C)*cos(C)^-1", "1", 1},  // tan written as canonical_simplify leaves it
        {"3*tan(C - 1) + 2", "0", 1},
        {"atan(C)", "1", 1},
        {"cosh(C)", "2", 2},
        {"sin(C)", "2", 0},  // no real value: none given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lhs) + " = " + c.rhs);
        const SolveResult r = solve_equation_principal_branches(ctx, {P(c.lhs), P(c.rhs)}, "C");
        ASSERT_EQ(r.solutions.size(), c.count) << r.method;
        for (const std::vector<Expr>& row : r.solutions) {
            const Expr back = make_sub(ctx, substitute_variable(ctx, P(c.lhs), "C", row[0]), P(c.rhs));
            EXPECT_NEAR(test_support::evaluate_double(back, {}), 0.0, 1e-12) << S(row[0]);
        }
    }
    // solve itself still lists the roots in [-10, 10], not one per branch.
    EXPECT_GT(solve_single_equation_sides(ctx, {P("sin(C)"), P("1/2")}, "C").numeric_solutions.size(), 2u);
}

TEST_F(Solving, InequalitiesAreNoEquations) {
    for (const char* text : {"x <= 1", "x >= 1", "x ~= 1", "x != 1"}) {
        SCOPED_TRACE(text);
        try {
            solve_single_equation(ctx, text, "x");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 101);
        }
    }
}

struct SystemCase {
    const char* equations;  // ';'-separated
    const char* vars;
    int status;
    std::size_t tuples;
};

using test_support::split;

// Every tuple (exact, parametric or numeric) makes every equation vanish:
// parametric ones identically (so A p = b and A v = 0), the others in MPFR.
TEST_F(Solving, SystemsEveryTupleSatisfiesEveryEquation) {
    const SystemCase cases[] = {
        {"x + y = 2; x - y = 0", "x,y", 1, 1},
        {"x + y = 1; 2*x + 2*y = 3", "x,y", 3, 0},
        {"x + y = 1; 2*x + 2*y = 2", "x,y", 2, 1},
        {"x = 1; y = 2", "x,y,z", 2, 1},
        {"0 = 0; x + y = 1", "x,y", 2, 1},
        // The parameter used to be called t1 as well: t1 = 1 - t1.
        {"t1 + x = 1; t2 - x = 0", "t1,x,t2", 2, 1},
        {"2*x = 1; y = 0", "x,y", 1, 1},
        {"x*y = 1; x + y = 2", "x,y", 1, 1},
        // (x, 1) and (3x - 2, -1) used to be answered here.
        {"x^2 - 1 = 0; y^2 - 1 = 0; (x - 1)*(y - 1) = 0", "x,y", 1, 3},
        {"x^2 - 1 = 0; y^2 - 4 = 0", "x,y", 1, 4},
        {"x^2 + y^2 = 5; x - y = 1", "x,y", 1, 2},
        // x occurs linearly with the coefficient y.
        {"x*y - 1 = 0; y^2 - 2 = 0", "x,y", 1, 2},
        {"x^2 + y = 3; x + y^2 = 5", "x,y", 1, 4},
        {"x + y + z = 6; x*y + y*z + z*x = 11; x*y*z = 6", "x,y,z", 1, 6},
        {"x^2 = 2; y^2 = x", "x,y", 1, 4},
        {"x^2 + y^2 = 1", "x,y", 2, 0},
        // Inconsistent: there is provably no solution.
        {"x*y = 1; x*y = 2", "x,y", 3, 0},
        {"sin(x) = y; y = 1/2", "x,y", 1, 1},
    };
    for (const SystemCase& c : cases) {
        SCOPED_TRACE(c.equations);
        const std::vector<std::string> eqs = split(c.equations, ';'), vars = split(c.vars, ',');
        const SolveResult r = solve_equation_system(ctx, eqs, vars);
        EXPECT_EQ(r.status, c.status) << r.method;
        EXPECT_EQ(r.solutions.size() + r.numeric_solutions.size(), c.tuples);
        for (const std::string& e : eqs) {
            const Expr f = difference(e);
            for (const std::vector<Expr>& t : r.solutions) {
                std::unordered_map<std::string, Expr> at;
                for (std::size_t i = 0; i < vars.size(); ++i) at[vars[i]] = t[i];
                const Expr v = canonical_simplify(ctx, expand_and_collect(ctx, substitute_symbols(ctx, f, at), 10000));
                if (r.status == 2) {
                    EXPECT_EQ(S(v), "0") << e;  // identically, in the parameters
                } else if (!(v.is_number() && expr_numeric_value(v).is_zero())) {
                    ComplexBindings none;
                    EXPECT_TRUE(tiny(residual(v, none))) << e << " at " << S(v);
                }
            }
            for (const std::vector<double>& t : r.numeric_solutions) {
                ComplexBindings at;
                for (std::size_t i = 0; i < vars.size(); ++i) at[vars[i]] = real(t[i]);
                EXPECT_LT(residual(canonical_simplify(ctx, f), at).to_double(), 1e-12);
            }
        }
    }
}

TEST_F(Solving, ParametersNumberedPastNine) {
    std::vector<std::string> vars;
    for (int i = 0; i < 12; ++i) vars.push_back("v" + std::to_string(i));
    const SolveResult r = solve_linear_equations(ctx, {"v0 = 1"}, vars);
    ASSERT_EQ(r.status, 2);
    ASSERT_EQ(r.parameters.size(), 11u);
    EXPECT_EQ(r.parameters[9], "t10");
    EXPECT_EQ(S(r.solutions[0][11]), "t11");
}

TEST_F(Solving, ZeroDimensionalOutcomes) {
    const std::vector<std::string> xy = {"x", "y"};
    auto polys = [&](std::initializer_list<const char*> texts, const std::vector<std::string>& vars) {
        std::vector<Poly<Rational>> out;
        for (const char* t : texts) out.push_back(*expr_to_polynomial_in_variables(ctx, P(t), vars));
        return out;
    };
    ZeroDimSolveResult r = solve_zero_dimensional_system(ctx, polys({"x - 1"}, xy), xy);
    EXPECT_TRUE(r.solved && !r.finite);
    EXPECT_EQ(r.method, "positive-dimensional ideal (infinitely many solutions)");
    r = solve_zero_dimensional_system(ctx, polys({"x", "x - 1"}, {"x"}), {"x"});
    EXPECT_TRUE(r.solved && r.finite && r.solutions.empty());
    EXPECT_EQ(r.method, "inconsistent system (unit ideal)");
    r = solve_zero_dimensional_system(ctx, polys({"x^5 - x - 1", "y - x"}, xy), xy);
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(r.method, "root-finding unsupported (degree > 4)");
    r = solve_zero_dimensional_system(ctx, {}, xy);
    EXPECT_EQ(r.method, "empty variables or generators");
    // A double root gives one tuple.
    r = solve_zero_dimensional_system(ctx, polys({"(y - 1)^2", "x - y"}, xy), xy);
    ASSERT_EQ(r.solutions.size(), 1u);
    EXPECT_EQ(S(r.solutions[0][0]), "1");
}

// The scan and Newton's method read the thread's wall-clock deadline.
TEST_F(Solving, NumericPathsStopAtTheDeadline) {
    set_wall_clock_limit(1000);
    set_wall_clock_deadline_ns_for_testing(0);
    for (const auto& run : {+[](Context& c) { solve_single_equation(c, "sin(x) = 0", "x"); },
                            +[](Context& c) { solve_equation_system(c, {"sin(x) = y", "y = 1/2"}, {"x", "y"}); }}) {
        try {
            run(ctx);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 304);
        }
    }
    set_wall_clock_limit(0);
}

}  // namespace
}  // namespace tovalix
