// Named second-order equations (Euler–Cauchy, Bessel, Airy, Bessel-power, Hermite, Laguerre, Legendre,
// Chebyshev, Gauss): every answer substituted into its equation at random points in MPFR, both basis
// solutions independent, the polynomial families against their orthogonality.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <random>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "ode/euler_cauchy.h"
#include "ode/frobenius.h"
#include "ode/named_second_order.h"
#include "ode/ode_classify.h"
#include "ode/ode_driver.h"
#include "ode/ode_reader.h"
#include "ode/ode_verify.h"
#include "ode/polynomial_odes.h"
#include "poly/poly.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expr_to_poly.h"
#include "simplify/substitute.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"
#include "tests/ode/second_order_oracle.h"

namespace tovalix {
namespace {

// Adds nothing of its own; solve, read, agreement, expect_general_solution, basis and
// kMaxOrthogonalDegree all come from SecondOrderOracle.
class NamedSecondOrder : public SecondOrderOracle {};

// Each equation goes through the whole chain, and its first solution must pass the oracle. Where a
// row gives an expected form, the answer must also agree with it in value at 16 random points, at
// least 4 of them defined. Rows with nullptr are checked by the oracle alone.
TEST_F(NamedSecondOrder, GeneralSolutionsSolveTheirEquations) {
    const struct {
        const char* equation;
        const char* expected;  // in value; nullptr: the oracle alone
    } cases[] = {
        {"x^2*y'' + x*y' - y = 0", "C1*x + C2/x"},
        {"x^2*y'' - 3*x*y' + 4*y = 0", "x^2*(C1 + C2*log(x))"},
        {"x^2*y'' + x*y' - 2*y = 0", "C1*x^sqrt(2) + C2*x^(-sqrt(2))"},
        {"x^2*y'' + x*y' + (x^2 - 1/4)*y = 0", "C1*BesselJ(1/2, x) + C2*BesselY(1/2, x)"},
        {"y'' + 2*x*y = 0", "C1*AiryAi(-2^(1/3)*x) + C2*AiryBi(-2^(1/3)*x)"},
        {"y'' + x^2*y = 0", "sqrt(x)*(C1*BesselJ(1/4, x^2/2) + C2*BesselY(1/4, x^2/2))"},
        {"y'' - 2*x*y' + 2*y = 0", "C1*2*x + C2*(sqrt(pi)*x*Erfi(x) - exp(x^2))"},
        {"(1 - x^2)*y'' - x*y' + 9*y = 0", "C1*(4*x^3 - 3*x) + C2*sqrt(1 - x^2)*(4*x^2 - 1)"},
        {"x*(1 - x)*y'' + (1 - 3*x)*y' - y = 0", "(C1 + C2*log(x))/(1 - x)"},
        {"y'' - x*y = 0", "C1*AiryAi(x) + C2*AiryBi(x)"},
        {"(1 - x^2)*y'' - 2*x*y' + 6*y = 0",
         "C1*(3*x^2 - 1)/2 + C2*((3*x^2 - 1)/4*log((1 + x)/(1 - x)) - 3*x/2)"},
        // Euler–Cauchy: complex, double and rational roots, the x^-2 form, a missing middle term.
        {"x^2*y'' + x*y' + y = 0", "C1*cos(log(x)) + C2*sin(log(x))"},
        {"x^2*y'' - x*y' + y = 0", "x*(C1 + C2*log(x))"},
        {"2*x^2*y'' + 3*x*y' - y = 0", "C1*x^(1/2) + C2/x"},
        {"y'' + y'/x + y/x^2 = 0", nullptr},
        {"x^2*y'' - 2*y = 0", "C1*x^2 + C2/x"},
        {"x^2*y'' + 2*x*y' - y = 0", nullptr},
        {"x^2*y'' + 3*x*y' + 5*y = 0", nullptr},
        // Bessel with a scaled argument, order 0, irrational order, a power prefactor.
        {"4*x^2*y'' + 4*x*y' + (x^2 - 1)*y = 0", nullptr},
        {"x^2*y'' + x*y' + x^2*y = 0", "C1*BesselJ(0, x) + C2*BesselY(0, x)"},
        {"x^2*y'' + 3*x*y' + (x^2 - 2)*y = 0", nullptr},
        {"y'' + x*y = 0", "C1*AiryAi(-x) + C2*AiryBi(-x)"},
        {"y'' - 8*x*y = 0", "C1*AiryAi(2*x) + C2*AiryBi(2*x)"},
        // Bessel-power: a higher even power, a constant and a linear p, an odd power.
        {"y'' + 4*x^4*y = 0", nullptr},
        {"y'' + 2*y' + (x^2 + 1)*y = 0", nullptr},
        {"y'' + 2*x*y' + (x^4 + x^2 + 1)*y = 0", nullptr},
        {"y'' + x^3*y = 0", "sqrt(x)*(C1*BesselJ(1/5, 2*x^(5/2)/5) + C2*BesselY(1/5, 2*x^(5/2)/5))"},
        // Hermite with degree 0 and a scaled form; Gauss with a non-integer c.
        {"y'' - 2*x*y' = 0", "C1 + C2*Erfi(x)"},
        {"-1/2*y'' + x*y' - 3*y = 0", nullptr},
        {"x*(1 - x)*y'' + (1/2 - 2*x)*y' - 1/4*y = 0", nullptr},
        {"x*(1 - x)*y'' + (3/2 - 3*x)*y' - y = 0", nullptr},
        {"(1 - x^2)*y'' - x*y' = 0", "C1 + C2*asin(x)"},
        {"(1 - x^2)*y'' - 2*x*y' = 0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        const ODEResult r = solve(c.equation);
        // ASSERT ends the test at the first unusable answer, so the rows after a failing one are
        // not run.
        ASSERT_TRUE(r.usable()) << r.description;
        expect_general_solution(c.equation, r.solutions[0]);
        if (c.expected) {
            const test_support::Agreement a = agreement(r.solutions[0], P(c.expected), 16);
            EXPECT_GE(a.defined, 4) << a;
            EXPECT_EQ(a.agreed, a.defined) << S(r.solutions[0]) << a;
        }
    }
}

// Shown forms that once came out as rounded exponents or a single constant.
TEST_F(NamedSecondOrder, ShownForms) {
    // These compare the printed text exactly, so both the term order (C2 first here, C1 first for
    // Airy) and the exact exponent sqrt(2) are fixed; a rounded decimal exponent would fail even
    // if it were numerically close.
    EXPECT_EQ(S(solve("x^2*y'' + x*y' - 2*y = 0").solutions.at(0)), "C2*x^(-sqrt(2)) + C1*x^sqrt(2)");
    EXPECT_EQ(S(solve("x^2*y'' + x*y' + (x^2 - 1/4)*y = 0").solutions.at(0)),
              "C2*BesselY(1/2, x) + C1*BesselJ(1/2, x)");
    EXPECT_EQ(S(solve("y'' - x*y = 0").solutions.at(0)), "C1*AiryAi(x) + C2*AiryBi(x)");
}

// Worked through for Legendre n = 2: P2(0) = -1/2 and P2'(0) = 0, while Q2(0) = 0 and Q2'(0) = -2.
// So y(0) = 1 gives C1 = -2 and y'(0) = 0 gives C2 = 0, which leaves y = 1 - 3*x^2.
TEST_F(NamedSecondOrder, ConditionsFixBothConstants) {
    const ODEResult r = solve_ode(ctx, "(1 - x^2)*y'' - 2*x*y' + 6*y = 0", {"y(0) = 1", "y'(0) = 0"}, "x", "y");
    ASSERT_TRUE(r.usable()) << r.description;
    const test_support::Agreement a = agreement(r.solutions[0], P("1 - 3*x^2"), 12);
    EXPECT_GE(a.defined, 6) << a;
    EXPECT_EQ(a.agreed, a.defined) << S(r.solutions[0]) << a;
    // For the Hermite n = 1 case only usability is checked: the conditions must fix both constants
    // without a refusal.
    const ODEResult h = solve_ode(ctx, "y'' - 2*x*y' + 2*y = 0", {"y(0) = 1", "y'(0) = 2"}, "x", "y");
    ASSERT_TRUE(h.usable()) << h.description;
}

// Euler–Cauchy equations built from chosen indicial roots: rational,
// irrational, complex and double, scaled by a random factor.
TEST_F(NamedSecondOrder, RandomEulerCauchyEquations) {
    // A fixed seed makes the 12 equations the same on every run, and the trace prints the seed
    // next to each equation.
    const unsigned seed = 52;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<long> small(-6, 6), positive(1, 5);
    // The numerator is drawn from -6..6 and the denominator from 1..5, so mu, s and the other
    // drawn values may be zero or negative.
    auto rational = [&] { return Rational(small(gen), positive(gen)); };
    for (int round = 0; round < 12; ++round) {
        const Rational mu = rational();
        Rational q, r;  // m^2 + q*m + r
        // round % 4 cycles through the four kinds of root, so each kind appears three times in the
        // 12 rounds.
        switch (round % 4) {
            case 0: {  // m = mu +- s, s rational
                Rational s = rational();
                // With s = 0 the roots mu ± s would coincide, which is the default case's double
                // root; 1/3 keeps the two roots distinct.
                if (s.is_zero()) s = Rational(1, 3);
                // The roots mu ± s give (m - mu)^2 - s^2 = m^2 - 2*mu*m + mu^2 - s^2. The other
                // cases build q and r the same way.
                q = Rational(-2) * mu;
                r = mu * mu - s * s;
                break;
            }
            case 1: {  // m = mu +- sqrt(d), d not a square
                // positive(gen) lies in 1..5, so minus one it indexes one of the five non-squares.
                const long d = std::vector<long>{2, 3, 5, 6, 7}[static_cast<std::size_t>(positive(gen) - 1)];
                q = Rational(-2) * mu;
                r = mu * mu - Rational(d);
                break;
            }
            case 2: {  // m = mu +- i*b
                // b is at least 1/5, so it is never zero and the roots are never real.
                const Rational b = Rational(positive(gen), positive(gen));
                q = Rational(-2) * mu;
                r = mu * mu + b * b;
                break;
            }
            default:  // double root mu
                q = Rational(-2) * mu;
                r = mu * mu;
        }
        // Putting y = x^m into k*x^2*y'' + k*(q + 1)*x*y' + k*r*y gives k*(m^2 + q*m + r), so the
        // indicial polynomial is the chosen one scaled by k. For example, mu = 1, s = 1, k = 1
        // give q = -2 and r = 0, so the coefficients are 1, -1, 0 and the roots are 0 and 2.
        const Rational k(positive(gen), positive(gen));
        const std::string equation = "(" + k.to_string() + ")*x^2*y'' + (" + (k * (q + Rational(1))).to_string() +
                                     ")*x*y' + (" + (k * r).to_string() + ")*y = 0";
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + equation);
        const ODEResult res = solve(equation);
        ASSERT_TRUE(res.usable()) << res.description;
        expect_general_solution(equation, res.solutions[0]);
    }
}

// Each polynomial of the families solves its equation (the chain checks
// that), and the polynomials of degrees 0..12 are orthogonal under their
// moment functionals with the classical normalisation: the norms below with
// the constant factors (pi, sqrt(pi)) divided out.
TEST_F(NamedSecondOrder, OrthogonalFamiliesUpToDegreeTwelve) {
    // Each family bundles the equation text for degree n, the moment functional and the expected
    // squared norm, all with the same constant factor removed.
    struct Family {
        const char* name;
        std::string (*equation)(long n);
        Rational (*moment)(long k);  // int x^k w(x) dx over the interval, constant factor removed
        Rational (*norm)(long n);
    };
    const Family families[] = {
        {"Legendre", [](long n) { return "(1 - x^2)*y'' - 2*x*y' + " + std::to_string(n * (n + 1)) + "*y = 0"; },
         [](long k) { return k % 2 ? Rational(0) : Rational(2, k + 1); },
         [](long n) { return Rational(2, 2 * n + 1); }},
        // weight 1/sqrt(1 - x^2): moments pi*(k-1)!!/k!! for even k.
        {"Chebyshev", [](long n) { return "(1 - x^2)*y'' - x*y' + " + std::to_string(n * n) + "*y = 0"; },
         [](long k) {
             // Odd moments vanish because the weight and the interval are symmetric about 0.
             if (k % 2) return Rational(0);
             Rational m(1);
             // The product of i/(i + 1) over odd i < k is (k - 1)!!/k!!. For k = 4 it is
             // (1/2)*(3/4) = 3/8, the integral 3*pi/8 with pi removed.
             for (long i = 1; i < k; i += 2) m = m * Rational(i, i + 1);
             return m;
         },
         [](long n) { return n == 0 ? Rational(1) : Rational(1, 2); }},
        // weight exp(-x^2): moments sqrt(pi)*(k-1)!!/2^(k/2).
        {"Hermite", [](long n) { return "y'' - 2*x*y' + " + std::to_string(2 * n) + "*y = 0"; },
         [](long k) {
             // Odd moments vanish for the same symmetry as above.
             if (k % 2) return Rational(0);
             Rational m(1);
             // The product of i/2 over odd i < k is (k - 1)!!/2^(k/2). For k = 4 it is (1/2)*(3/2)
             // = 3/4, the integral 3*sqrt(pi)/4 with sqrt(pi) removed.
             for (long i = 1; i < k; i += 2) m = m * Rational(i, 2);
             return m;
         },
         [](long n) {
             Rational v(1);
             // The product of 2*i for i = 1..n is 2^n * n!. For n = 2 it is 2*4 = 8, the squared
             // norm with sqrt(pi) removed.
             for (long i = 1; i <= n; ++i) v = v * Rational(2 * i);
             return v;
         }},
        // weight exp(-x) on (0, oo): moments k!.
        {"Laguerre", [](long n) { return "x*y'' + (1 - x)*y' + " + std::to_string(n) + "*y = 0"; },
         [](long k) {
             Rational v(1);
             // The product from 2 to k gives k!, and the loop never runs for k = 0 or 1, so both
             // give 1.
             for (long i = 2; i <= k; ++i) v = v * Rational(i);
             return v;
         },
         [](long) { return Rational(1); }},
    };
    for (const Family& f : families) {
        std::vector<std::vector<Rational>> polys;
        // Degrees run from 0 up to and including the fixture's kMaxOrthogonalDegree, which the
        // test name gives as twelve.
        for (long n = 0; n <= kMaxOrthogonalDegree; ++n) {
            SCOPED_TRACE(std::string(f.name) + " n = " + std::to_string(n));
            const ODEResult r = solve(f.equation(n));
            ASSERT_TRUE(r.usable()) << r.description;
            // Both constants must be free, so the polynomial is one member of a full general
            // solution and not a lone particular answer.
            EXPECT_EQ(sorted(free_constants_of(r.solutions[0])), (std::vector<std::string>{"C1", "C2"}));
            // The part that basis selects with the arguments 1, 0 must convert to a polynomial in
            // x alone; otherwise the assertion stops this family.
            const std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, basis(r.solutions[0], 1, 0), "x");
            ASSERT_TRUE(p.has_value()) << S(r.solutions[0]);
            // A dense vector indexed by degree. A term above degree n fails the assertion before
            // it could be stored outside the vector.
            std::vector<Rational> c(static_cast<std::size_t>(n + 1), Rational(0));
            for (const PolyTerm<Rational>& t : p->terms) {
                ASSERT_LE(t.monomial.total_degree(), static_cast<uint32_t>(n));
                c[t.monomial.total_degree()] = t.coefficient;
            }
            polys.push_back(c);
        }
        // Only the pairs with m ≤ n are checked, because the inner product is symmetric.
        for (std::size_t m = 0; m < polys.size(); ++m)
            for (std::size_t n = m; n < polys.size(); ++n) {
                SCOPED_TRACE(std::string(f.name) + " <" + std::to_string(m) + ", " + std::to_string(n) + ">");
                // The functional is applied to p_m*p_n expanded term by term: the sum over i and j
                // of a_i*b_j*moment(i + j). All of it is exact Rational arithmetic, so the
                // comparison below is exact equality.
                Rational s(0);
                for (std::size_t i = 0; i < polys[m].size(); ++i)
                    for (std::size_t j = 0; j < polys[n].size(); ++j)
                        s = s + polys[m][i] * polys[n][j] * f.moment(static_cast<long>(i + j));
                // Off the diagonal the value must be exactly 0; on it, the classical norm, so the
                // scale of each polynomial is checked as well as its orthogonality.
                EXPECT_EQ(s, m == n ? f.norm(static_cast<long>(n)) : Rational(0));
            }
    }
}

// Shapes the recognisers leave to later steps: each declines with its
// reason and no solution, never a record without a solution marked solved.
TEST_F(NamedSecondOrder, RejectedShapesDecline) {
    using Step = ODEResult (*)(Context&, const std::vector<Expr>&, const Expr&, const std::string&);
    // Each row pairs one recogniser, called directly without the chain, with an equation it must
    // decline, for example one with a non-zero right-hand side or a coefficient that does not fit
    // the form.
    const struct {
        Step step;
        const char* equation;
    } cases[] = {
        {solve_ode_euler_cauchy_bessel, "x^2*y'' + x*y' - 2*y = x"},
        {solve_ode_euler_cauchy_bessel, "x^2*y'' + x*y' + x^2*y = x"},
        {solve_ode_euler_cauchy_bessel, "x^2*y'' + 3*y' + y = 0"},
        {solve_ode_euler_cauchy_bessel, "x^2*y'' + x*y' - x^2*y = 0"},
        {solve_ode_euler_cauchy_bessel, "x^2*y'' + x*y' + (x^2 + 1)*y = 0"},
        {solve_ode_euler_cauchy_bessel, "(x^2 + x)*y'' + y = 0"},
        {solve_ode_hypergeometric, "x*(1 - x)*y'' + (-1 - 3*x)*y' - y = 0"},
        {solve_ode_hypergeometric, "x*(1 - x)*y'' + (1 - 2*x)*y' + y = 0"},
        {solve_ode_hypergeometric, "x*(1 - x)*y'' + (1 - 3*x)*y' - y = 1"},
        {solve_ode_hypergeometric, "2*x*(1 - x)*y'' + (1 - 3*x)*y' - y = 0"},
        {solve_ode_laguerre, "x*y'' + (1 - x)*y' + 13*y = 0"},
        {solve_ode_laguerre, "x*y'' + (1 - x)*y' + 5/2*y = 0"},
        {solve_ode_laguerre, "2*x*y'' + (2 - 2*x)*y' + 2*y = 0"},
        {solve_ode_legendre_chebyshev, "(1 - x^2)*y'' - 2*x*y' + 182*y = 0"},
        {solve_ode_legendre_chebyshev, "(1 - x^2)*y'' - 2*x*y' + y = 0"},
        {solve_ode_legendre_chebyshev, "(1 - x^2)*y'' - x*y' + 2*y = 0"},
        {solve_ode_legendre_chebyshev, "(1 - x^2)*y'' + x*y' + y = 0"},
        {solve_ode_legendre_chebyshev, "(1 - x^2)*y'' - 2*x*y' + 6*y = x"},
        {solve_ode_legendre_chebyshev, "(2 - x^2)*y'' - 2*x*y' + 6*y = 0"},
        {solve_ode_airy_bessel_power_hermite, "2*y'' - 2*x*y = 0"},
        {solve_ode_airy_bessel_power_hermite, "y'' - x*y = 1"},
        {solve_ode_airy_bessel_power_hermite, "y'' - x^2*y = 0"},
        {solve_ode_airy_bessel_power_hermite, "y'' + (x^2 + 1)*y = 0"},
        {solve_ode_airy_bessel_power_hermite, "y'' - 2*x*y' + 3*y = 0"},
        {solve_ode_airy_bessel_power_hermite, "y'' - 2*x*y' + 26*y = 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        // read splits the equation into its coefficient vector and right-hand side, which are
        // passed straight to the step under test.
        const Linear l = read(c.equation);
        const ODEResult r = c.step(ctx, l.coeffs, l.rhs, "x");
        EXPECT_FALSE(r.solved);
        EXPECT_TRUE(r.solutions.empty());
        EXPECT_FALSE(r.description.empty());
    }
}

// Descriptions name the variable the equation is written in.
TEST_F(NamedSecondOrder, AnotherVariableName) {
    // mention is a piece of text the description must contain, written in t; nullptr skips the
    // text check but keeps the verification.
    const struct {
        const char* equation;
        const char* mention;
    } cases[] = {
        {"y'' - t*y = 0", "Ai(t)"},
        {"t*y'' + (1 - t)*y' + 2*y = 0", "L_2(t)"},
        {"t*(1 - t)*y'' + (1 - 3*t)*y' - y = 0", "; t)"},
        {"t^2*y'' + t*y' - y = 0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        // The independent variable is "t", so an answer written in x would fail the verification
        // below.
        const ODEResult r = solve_ode(ctx, c.equation, {}, "t", "y");
        ASSERT_TRUE(r.usable()) << r.description;
        if (c.mention) {
            EXPECT_NE(r.description.find(c.mention), std::string::npos) << r.description;
        }
        EXPECT_EQ(verify_ode_solution(ctx, parse_ode_equation(ctx, c.equation, "t", "y"), r.solutions[0], false, "t", "y"),
                  OdeVerdict::verified);
    }
}

// The arguments a, b, c stand for a*x^2*y'' + b*x*y' + c*y = 0, whose indicial polynomial is a*m^2
// + (b - a)*m + c. For 2, 3, -1 that is 2*m^2 + m - 1 = (2*m - 1)(m + 1), with roots 1/2 and -1,
// matching C1*x^(1/2) + C2/x.
TEST_F(NamedSecondOrder, EulerCauchyEntryWithNumericCoefficients) {
    const struct {
        const char* a;
        const char* b;
        const char* c;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {"1", "0", "-2", "C1*x^2 + C2/x"},
        {"1", "-1", "1", "x*(C1 + C2*log(x))"},
        {"1", "1", "1", "C1*cos(log(x)) + C2*sin(log(x))"},
        // Irrational roots stay exact, never a nearby rational.
        {"1", "1", "-2", "C1*x^sqrt(2) + C2*x^(-sqrt(2))"},
        {"2", "3", "-1", "C1*x^(1/2) + C2/x"},
        {"0", "1", "1", nullptr},
        {"k", "1", "1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + ", " + c.b + ", " + c.c);
        const ODEResult r = solve_ode_euler_cauchy(ctx, P(c.a), P(c.b), P(c.c), "x");
        // The method label is expected on refusals too, not only on answers.
        EXPECT_EQ(r.method, "Euler-Cauchy indicial equation");
        // a = 0 and a symbolic a are the refused rows; each must carry no solution and a
        // description starting with the numeric-coefficient message.
        if (!c.expected) {
            EXPECT_FALSE(r.solved);
            EXPECT_TRUE(r.solutions.empty());
            EXPECT_EQ(r.description.rfind("Euler-Cauchy requires numeric coefficients", 0), 0u) << r.description;
            continue;
        }
        ASSERT_TRUE(r.usable());
        const test_support::Agreement a = agreement(r.solutions[0], P(c.expected), 12);
        EXPECT_GE(a.defined, 4) << a;
        EXPECT_EQ(a.agreed, a.defined) << S(r.solutions[0]) << a;
    }
}

// The entry takes a2, a1, a0 and the right-hand side separately instead of a coefficient vector.
TEST_F(NamedSecondOrder, SecondOrderLinearEntry) {
    // Cauchy–Euler in the x^-2 form; other shapes and a right-hand side are refused with no solution.
    const ODEResult r = solve_ode_second_order_linear(ctx, P("1"), P("1/x"), P("1/x^2"), P("0"), "x");
    ASSERT_TRUE(r.usable()) << r.description;
    // 1, 1/x, 1/x^2 is x^2*y'' + x*y' + y = 0 divided by x^2. Its indicial polynomial m^2 + 1 has
    // the roots ±i, hence the exact "complex roots" description.
    EXPECT_EQ(r.description, "Cauchy–Euler (complex roots)");
    expect_general_solution("y'' + y'/x + y/x^2 = 0", r.solutions[0]);
    // Three numbers are the constant-coefficient solver's, forcing included
    // (they were once refused).
    for (const auto& [a2, a1, a0, rhs, equation] : std::vector<std::array<const char*, 5>>{
             {"1", "3", "2", "0", "y'' + 3*y' + 2*y = 0"},
             {"1", "0", "1", "x", "y'' + y = x"},
             {"2", "-4", "4", "exp(x)*sin(x)", "2*y'' - 4*y' + 4*y = exp(x)*sin(x)"},
             {"1", "-2", "1", "1/3", "y'' - 2*y' + y = 1/3"}}) {
        SCOPED_TRACE(equation);
        // Numeric a2, a1, a0 must be routed to the constant-coefficient method, even when a
        // forcing term is present.
        const ODEResult c = solve_ode_second_order_linear(ctx, P(a2), P(a1), P(a0), P(rhs), "x");
        ASSERT_TRUE(c.usable()) << c.description;
        EXPECT_EQ(c.method, "constant coefficients");
        expect_general_solution(equation, c.solutions[0]);
    }
    for (const auto& [a2, a1, a0, rhs] : std::vector<std::array<const char*, 4>>{
             {"x", "1", "1", "0"}, {"1", "0", "sin(x)", "0"}, {"x^2", "x", "-1", "x"}}) {
        SCOPED_TRACE(std::string(a2) + ", " + a1 + ", " + a0 + ", " + rhs);
        // The refused rows have a variable a2, a non-constant a0, or an Euler–Cauchy shape with a
        // right-hand side.
        const ODEResult u = solve_ode_second_order_linear(ctx, P(a2), P(a1), P(a0), P(rhs), "x");
        EXPECT_FALSE(u.solved);
        EXPECT_TRUE(u.solutions.empty());
    }
}

// The reserved series entry never answers a fixed pair of powers such as
// C1*x^(1/2) + C2*x^(-1/2): what it calls solved solves the equation it was given.
TEST_F(NamedSecondOrder, FrobeniusAnswersOnlyWhatSolvesTheEquation) {
    // A Bessel equation of order 1/2 and an Euler–Cauchy equation with roots ±1.
    for (const char* equation : {"x^2*y'' + x*y' + (x^2 - 1/4)*y = 0", "x^2*y'' + x*y' - y = 0"}) {
        SCOPED_TRACE(equation);
        const Linear l = read(equation);
        const ODEResult r = solve_ode_frobenius(ctx, l.coeffs, l.rhs, "x");
        // A refusal is allowed, but it must carry no solution. A success must carry exactly one
        // solution, and that solution must pass the oracle.
        if (!r.solved) {
            EXPECT_TRUE(r.solutions.empty());
            continue;
        }
        ASSERT_EQ(r.solutions.size(), 1u);
        expect_general_solution(equation, r.solutions[0]);
    }
}

TEST_F(NamedSecondOrder, Classification) {
    const struct {
        const char* ode;
        int order;
        bool linear, constant, homogeneous;
        const char* kind;
    } cases[] = {
        {"diff(y, x, 2) + 3*diff(y, x) + 2*y", 2, true, true, true, "linear constant-coefficient"},
        {"x*diff(y, x) + y - x", 1, true, false, false, "linear variable-coefficient"},
        {"diff(y, x) + sqrt(2)*y", 1, true, false, true, "linear variable-coefficient"},
        {"diff(y, x)*y - 1", 1, false, false, false, "nonlinear"},
        {"diff(y, x, 3)*y + diff(y, x, 2)", 3, false, false, false, "nonlinear"},
        {"diff(y, x, 0)*y^2 + diff(y, x, 1/2)*y", 0, false, false, false, "nonlinear"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ode);
        // The rows show that a sqrt(2) coefficient is not counted as constant, and that a
        // derivative of order 1/2 leaves the order at 0 with the kind "nonlinear".
        const ODEClassification k = ode_classify(ctx, P(c.ode), "x", "y");
        EXPECT_EQ(k.order, c.order);
        EXPECT_EQ(k.linear, c.linear);
        EXPECT_EQ(k.constant_coefficients, c.constant);
        EXPECT_EQ(k.homogeneous, c.homogeneous);
        EXPECT_EQ(k.kind, c.kind);
    }
    // An empty coefficient list with the right-hand side a gives order 0 and constant
    // coefficients; it is not homogeneous, because the right-hand side a is not 0.
    const ODEClassification empty = ode_classify_coeffs({}, P("a"));
    EXPECT_EQ(empty.order, 0);
    EXPECT_TRUE(empty.constant_coefficients);
    EXPECT_FALSE(empty.homogeneous);
}

}  // namespace
}  // namespace tovalix
