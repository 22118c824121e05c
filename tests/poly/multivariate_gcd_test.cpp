// Tests of the multivariate gcd, exact and pseudo-division, and evaluation of one variable.
#include <gtest/gtest.h>

#include <random>

#include "poly/multivariate_division.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_content.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"
#include "poly/sample_values.h"
#include "numbertheory/primes.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;


bool is_constant(const Poly<Rational>& p) { return total_degree(p) == 0; }

// g divides a and b exactly and the cofactors have only constant common divisors.
void expect_multivariate_gcd(const Poly<Rational>& a, const Poly<Rational>& b, const Poly<Rational>& g) {
    SCOPED_TRACE("a = " + a.to_string() + ", b = " + b.to_string() + ", g = " + g.to_string());
    ASSERT_FALSE(g.terms.empty());
    auto ca = try_exact_divide_multivariate(a, g);
    auto cb = try_exact_divide_multivariate(b, g);
    ASSERT_TRUE(ca.has_value());
    ASSERT_TRUE(cb.has_value());
    EXPECT_TRUE(is_constant(gcd_multivariate(*ca, *cb)));
}

// Cases that a gcd working only through the first variable got wrong, and
// the normal form (integer content gcd times the monic gcd).
TEST(MultivariateGcd, KnownAnswers) {
    const auto x = var(0, XY), y = var(1, XY), one = cst(1, XY);
    struct Case {
        const char* note;
        Poly<Rational> a, b, g;
    };
    const Case cases[] = {
        {"factor free of the first variable", x * y + x, y + one, y + one},
        {"content gcd times the monic gcd", cst(2, XY) * x * (y * y + one), cst(4, XY) * x * (y * y + one),
         cst(2, XY) * x * (y * y + one)},
        {"a common factor y (x + 1)", x * x * y - y, x * y + y, x * y + y},
        {"interpolated in the second variable", (x + y) * (x - y), (x + y) * (x + cst(2, XY) * y + one), x + y},
        {"a square in the second variable", (x + y * y) * (x - y), (x + y * y) * (x + y + one), x + y * y},
        {"coprime", x * x + y * y + one, x, one},
        {"coprime with a content", cst(2, XY) * (x * x + y * y + one), cst(4, XY) * x, cst(2, XY)},
        {"equal operands", cst(2, XY) * (x + y), cst(2, XY) * (x + y), cst(2, XY) * (x + y)},
        {"rational coefficients", cst(1, XY, 2) * (x + y), cst(1, XY, 3) * (x + y) * (x - one), x + y},
        {"one operand zero", cst(0, XY), cst(3, XY) * x * y + y, x * y + cst(1, XY, 3) * y},
        {"a pair Euclid cycles on", (x + y) * (x - y), (x + y) * (x + cst(2, XY) * y), x + y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const Poly<Rational> g = gcd_multivariate(c.a, c.b);
        EXPECT_EQ(g, c.g) << g.to_string();
    }
    EXPECT_TRUE(gcd_multivariate(cst(0, XY), cst(0, XY)).terms.empty());
}

TEST(MultivariateGcd, ThreeVariables) {
    const auto x = var(0, XYZ), y = var(1, XYZ), z = var(2, XYZ), one = cst(1, XYZ);
    EXPECT_EQ(gcd_multivariate((x + one) * (x * x + y * y + z * z + one), x * x + x), x + one);
    // Contents in the last variables and leading coefficients that are polynomials.
    const Poly<Rational> g = (y * z + one) * x * x + z;
    const Poly<Rational> a = g * (z * x + y) * (z + one), b = g * (y * x - z * z) * (z + one);
    EXPECT_EQ(gcd_multivariate(a, b), make_monic(g * (z + one)));
}

// The confirming division runs on machine words when the operands allow
// it; beyond them (coefficients past 64 or 124 bits, exponents that do not
// pack into one word) it must give the same gcd the general way.
TEST(MultivariateGcd, ConfirmedBeyondMachineWords) {
    std::vector<std::string> many;
    for (int i = 0; i < 14; ++i) many.push_back("v" + std::to_string(i));
    auto sum_of_powers = [](const std::vector<std::string>& vars, uint64_t e) {
        Poly<Rational> p = cst(1, vars);
        for (std::size_t i = 0; i < vars.size(); ++i) p = p + poly_pow(var(i, vars), e);
        return p;
    };
    const auto x = var(0, XYZ), y = var(1, XYZ), z = var(2, XYZ), one = cst(1, XYZ);
    const Poly<Rational> big(Rational(mpz_class("1267650600228229401496703205653")), XYZ);  // 2^100 + 21
    const Poly<Rational> word(Rational(mpz_class("9223372036854775837")), XYZ);           // above 2^63
    struct Case {
        const char* note;
        Poly<Rational> g, f1, f2;
    };
    const Case cases[] = {
        {"small coefficients", x * x * y + cst(3, XYZ) * z + one, x + y + one, x - z},
        {"a divisor coefficient above 2^63", x * x * y + word * z + one, x + y + one, x - z},
        {"dividend coefficients above 2^124", big * x * y + z + one, big * x + y, x - big * z},
        {"exponents that do not pack into a word (fourteen fields of five bits)", sum_of_powers(many, 8),
         var(0, many) + var(1, many) + cst(2, many), var(0, many) - var(2, many)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const Poly<Rational> a = c.g * c.f1, b = c.g * c.f2;
        const Poly<Rational> r = gcd_multivariate(a, b);
        expect_multivariate_gcd(a, b, r);
        EXPECT_EQ(r, make_monic(c.g)) << r.to_string();
    }
}

// Random common factors in three and four variables: the result divides
// both operands with coprime cofactors and is a multiple of the planted factor.
TEST(MultivariateGcd, RandomPlantedFactors) {
    const uint64_t seed = 1712202601;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    const std::vector<std::vector<std::string>> lists = {XYZ, {"a", "b", "c", "d"}};
    for (const auto& vars : lists) {
        for (int round = 0; round < 6; ++round) {
            const Poly<Rational> g = random_poly(gen, vars, 4, 3, 20) + cst(1, vars);
            const Poly<Rational> f1 = random_poly(gen, vars, 4, 3, 20, 3);
            const Poly<Rational> f2 = random_poly(gen, vars, 4, 3, 20) + var(0, vars);
            const Poly<Rational> a = g * f1, b = g * f2;
            if (a.terms.empty() || b.terms.empty()) continue;
            const Poly<Rational> r = gcd_multivariate(a, b);
            expect_multivariate_gcd(a, b, r);
            EXPECT_TRUE(try_exact_divide_multivariate(r, g).has_value()) << g.to_string();
        }
    }
}

// The three ways (chosen, dense only, sparse wherever it applies) give the
// same gcd, which divides both operands with coprime cofactors and is a
// multiple of the planted factor: sparse factors in eight and six
// variables, and denser ones in three and four.
TEST(MultivariateGcd, SparseAndDenseAgree) {
    const uint64_t seed = 1512202602;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    const std::vector<std::string> eight = {"a", "b", "c", "d", "e", "f", "g", "h"};
    struct Shape {
        std::vector<std::string> vars;
        int terms;
        uint32_t max_exp;
    };
    const Shape shapes[] = {
        {eight, 12, 3}, {{"a", "b", "c", "d", "e", "f"}, 6, 4}, {XYZ, 8, 4}, {{"a", "b", "c", "d"}, 10, 3}};
    for (const Shape& s : shapes) {
        for (int round = 0; round < 3; ++round) {
            const Poly<Rational> g = random_poly(gen, s.vars, s.terms, s.max_exp, 50) + cst(1, s.vars);
            const Poly<Rational> a = g * (random_poly(gen, s.vars, s.terms, s.max_exp, 50) + var(1, s.vars));
            const Poly<Rational> b = g * (random_poly(gen, s.vars, s.terms, s.max_exp, 50) + var(0, s.vars));
            const Poly<Rational> r = gcd_multivariate(a, b);
            expect_multivariate_gcd(a, b, r);
            EXPECT_TRUE(try_exact_divide_multivariate(r, g).has_value()) << g.to_string();
            EXPECT_EQ(gcd_multivariate_dense(a, b), r);
            EXPECT_EQ(gcd_multivariate_sparse(a, b), r);
        }
    }
}

// Shapes the sparse interpolation has to hand back to the dense method or
// that stress its luck, each answered alike by the three ways.
TEST(MultivariateGcd, SparseFallbacks) {
    const std::vector<std::string> v = {"x", "y", "z", "w"};
    const auto x = var(0, v), y = var(1, v), z = var(2, v), w = var(3, v), one = cst(1, v);
    // The largest word prime: images modulo it see an extra common factor.
    const Poly<Rational> p0(Rational(mpz_class(std::to_string(word_prime(0)))), v);
    const Poly<Rational> big(Rational(mpz_class("1000000000000000000000000000000000000000000000000000000000057")), v);
    struct Case {
        const char* note;
        Poly<Rational> a, b, g;  // g: the expected normal form
    };
    const Case cases[] = {
        {"content y + z in the main variable", (y + z) * (x + w) * (x - z + one), (y + z) * (x + w) * (x * y + one),
         make_monic((y + z) * (x + w))},
        {"gcd free of the main variable", (y * z + w) * (x + y), (y * z + w) * (x * z - one), y * z + w},
        {"leading coefficient with several terms", ((y + w) * x * x + z) * (x + y * w), ((y + w) * x * x + z) * (x - z),
         make_monic((y + w) * x * x + z)},
        {"unlucky first prime", (x * y + z * w + one) * (x + y + z + p0), (x * y + z * w + one) * (x + y + z),
         x * y + z * w + one},
        {"leading coefficients vanishing modulo the first prime", (p0 * x * y + z) * (x + w), (p0 * x * y + z) * (y - w),
         make_monic(p0 * x * y + z)},
        {"coefficients over several primes: the later images from the form",
         (big * x * y * z + w * w - big * big) * (y - z * w), (big * x * y * z + w * w - big * big) * (x * w + big),
         make_monic(big * x * y * z + w * w - big * big)},
        {"constant operand", cst(6, v), cst(4, v) * x * y, cst(2, v)},
        {"zero operand", cst(0, v), cst(4, v) * x * y + cst(2, v) * z, x * y + cst(1, v, 2) * z},
        {"coprime", x * y + z + one, x * z + w, one},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const Poly<Rational> r = gcd_multivariate(c.a, c.b);
        EXPECT_EQ(r, c.g) << r.to_string();
        EXPECT_EQ(gcd_multivariate_dense(c.a, c.b), r);
        EXPECT_EQ(gcd_multivariate_sparse(c.a, c.b), r);
    }
}

TEST(ExactDivision, Table) {
    const auto x = var(0, XY), y = var(1, XY), one = cst(1, XY);
    EXPECT_EQ(exact_divide_multivariate(x * x - y * y, x - y), x + y);
    EXPECT_TRUE(exact_divide_multivariate(cst(0, XY), x).terms.empty());
    const Poly<Rational> over_y = Poly<Rational>(std::size_t{0}, {"y"}) + Poly<Rational>(Rational(1), {"y"});
    EXPECT_EQ(exact_divide_multivariate(x * y + x, over_y), x);
    try {
        exact_divide_multivariate(x * x + one, x);
        FAIL() << "x does not divide x^2 + 1";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 200);
        EXPECT_STREQ(e.what(), "exact_divide_multivariate: not an exact division");
    }
    try {
        exact_divide_multivariate(x, cst(0, XY));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 201);
    }
}

// A large exact division (thousands of quotient terms) is not taken for an
// inexact one because a step budget ran out.
TEST(ExactDivision, LargeQuotient) {
    const std::vector<std::string> v = {"a", "b", "c", "d", "e"};
    Poly<Rational> s = cst(1, v);
    for (std::size_t i = 0; i < v.size(); ++i) s = s + cst(static_cast<long>(2 * i + 3), v) * var(i, v);
    const Poly<Rational> q = poly_pow(s, 6), b = poly_pow(s, 3) + cst(5, v);
    ASSERT_GT(q.terms.size(), 400u);
    EXPECT_EQ(exact_divide_multivariate(q * b, b), q);
    EXPECT_FALSE(try_exact_divide_multivariate(q * b + cst(1, v), b).has_value());
}

// lc^(da - db + 1) a = q b + r with deg r < deg b in the variable, also for a
// divisor whose leading coefficient is a polynomial.
TEST(PseudoDivision, Identity) {
    const auto x = var(0, XY), y = var(1, XY), one = cst(1, XY);
    {
        const auto [q, r] = divide_multivariate(x * x + one, cst(2, XY) * x + one, 0);
        EXPECT_EQ(q, cst(2, XY) * x - one);
        EXPECT_EQ(r, cst(5, XY));
        EXPECT_EQ(pseudo_remainder_multivariate(x, x * x, 0), x);
        EXPECT_TRUE(pseudo_remainder_multivariate(cst(3, XY) * x, x, 0).terms.empty());
    }
    const uint64_t seed = 99;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 10; ++round) {
        const Poly<Rational> a = random_poly(gen, XY, 6, 5, 10, 2);
        const Poly<Rational> b = (y + cst(round, XY)) * x * x + random_poly(gen, XY, 3, 2, 10);
        for (std::size_t i : {std::size_t{0}, std::size_t{1}}) {
            const auto [q, r] = divide_multivariate(a, b, i);
            const uint32_t da = degree_in(a, i), db = degree_in(b, i);
            if (da < db) continue;
            const Poly<Rational> lead = coefficient_of_power(b, i, db);
            EXPECT_EQ(poly_pow(lead, da - db + 1) * a, q * b + r);
            EXPECT_LT(degree_in(r, i), db);
        }
    }
}

TEST(EvaluateAndDrop, Table) {
    const auto x = var(0, XY), y = var(1, XY);
    const Poly<Rational> px = Poly<Rational>(std::size_t{0}, {"x"});
    const Poly<Rational> p1 = cst(3, {"x"}) * px * px + cst(5, {"x"}) * px;
    EXPECT_EQ(evaluate_and_drop_variable(p1, 0, Rational(2)), cst(22, {"x"}));
    const Poly<Rational> p2 = evaluate_and_drop_variable(x * y + y, 0, Rational(-1));
    EXPECT_TRUE(p2.terms.empty());
    EXPECT_EQ(p2.variables, std::vector<std::string>{"y"});
    const Poly<Rational> p3 = evaluate_and_drop_variable(x * x * y + x * y * y, 1, Rational(3));
    EXPECT_EQ(p3, cst(3, {"x"}) * px * px + cst(9, {"x"}) * px);
    EXPECT_EQ(evaluate_and_drop_variable(x * y, 5, Rational(3)), x * y);
    for (int i = 0; i < 1000; ++i) {
        const Rational r8 = random_signed_integer(8), r10 = random_signed_integer(10);
        ASSERT_TRUE(Rational::compare(r8, Rational(-128)) >= 0 && Rational::compare(r8, Rational(127)) <= 0);
        ASSERT_TRUE(Rational::compare(r10, Rational(-512)) >= 0 && Rational::compare(r10, Rational(511)) <= 0);
    }
}


// ---- A small operand against one of huge degree ----

// c x^e over XY.
Poly<Rational> term_x(long c, uint32_t e) {
    Monomial m = Monomial::zeros(2);
    m.set_exponent(0, e);
    Poly<Rational> f(Rational(0), XY);
    f.add_term(std::move(m), Rational(c));
    return f;
}

TEST(MultivariateGcd, SmallOperandAgainstHugeDegree) {
    const Poly<Rational> x = var(0, XY), one = cst(1, XY);
    const Poly<Rational> xn_minus_1 = term_x(1, 100000000) - one;
    const Poly<Rational> xn_plus_1 = term_x(1, 100000000) + one;
    // x^(10^8) - 1 has the roots 1 and -1; x^(10^8) + 1 neither.
    EXPECT_EQ(gcd_multivariate(xn_minus_1, x * x - one), x * x - one);
    EXPECT_EQ(gcd_multivariate(x * x - one, xn_plus_1), one);
    // i is a root of x^(10^8 + 2) + 1, as 10^8 + 2 = 2 mod 4, not of x^(10^8) + 1.
    EXPECT_EQ(gcd_multivariate(term_x(1, 100000002) + one, x * x + one), x * x + one);
    EXPECT_EQ(gcd_multivariate(xn_plus_1, x * x + one), one);
    EXPECT_EQ(gcd_multivariate(xn_minus_1, (x - one) * (x + cst(2, XY))), x - one);
    EXPECT_EQ(gcd_multivariate(term_x(1, 100000000) + term_x(3, 2), x * x * x), x * x);
    // Multiplicities: (x^999999 - 1)^2 against (x - 1)^3 (x^2 + x + 1).
    const Poly<Rational> square = term_x(1, 1999998) - term_x(2, 999999) + one;
    const Poly<Rational> small = (x - one) * (x - one) * (x - one) * (x * x + x + one);
    EXPECT_EQ(gcd_multivariate(square, small), (x - one) * (x - one) * (x * x + x + one));
    // Not cyclotomic: 2 is a root of both, the exact road decides.
    const Poly<Rational> two = term_x(1, 5000) - term_x(1, 4999) * cst(2, XY);  // x^4999 (x - 2)
    EXPECT_EQ(gcd_multivariate(two + x - cst(2, XY), x - cst(2, XY)), x - cst(2, XY));
}

// Two binomials c1 x^(k+a) + c0 x^k: their gcd is read from the terms, and
// agrees with the univariate gcd's Euclidean and modular road at small
// degrees; at huge degrees gcd(x^a - 1, x^b - 1) = x^gcd(a, b) - 1.
TEST(MultivariateGcd, BinomialsReadFromTheirTerms) {
    // c1 x^(k+a) + c0 x^k in x alone.
    const auto binomial = [](long c1, uint32_t a, long c0, uint32_t k, long den = 1) {
        return px({{Rational(c1), {k + a}}, {Rational(c0, den), {k}}});
    };
    struct Case {
        Poly<Rational> p, q;
    };
    const std::vector<Case> cases = {
        {binomial(1, 12, -1, 0), binomial(1, 18, -1, 0)},     // x^6 - 1
        {binomial(1, 6, 1, 0), binomial(1, 4, 1, 0)},         // x^2 + 1
        {binomial(1, 6, 1, 0), binomial(1, 3, 1, 0)},         // 1: x^3 + 1 has no root of x^6 + 1
        {binomial(1, 6, 8, 0), binomial(1, 4, -4, 0)},        // x^2 + 2
        {binomial(1, 6, -8, 0), binomial(1, 4, -4, 0)},       // x^2 - 2
        {binomial(8, 6, -1, 0), binomial(4, 4, -1, 0)},       // x^2 - 1/2
        {binomial(1, 6, -64, 0), binomial(2, 9, -2048, 1)},   // 1: 1024 is no cube
        {binomial(1, 6, -64, 3), binomial(1, 9, 512, 2)},     // x^2 (x^3 + 8)
        {binomial(3, 4, -3, 0), binomial(6, 6, -6, 0)},       // 3 (x^2 - 1)
        {binomial(1, 15, -8, 0), binomial(1, 10, -4, 0)},     // x^5 - 2
        {binomial(1, 15, 8, 0), binomial(1, 10, -4, 0)},      // x^5 + 2
        {binomial(1, 15, -32, 0), binomial(1, 10, -4, 0)},    // 1: 32 is no cube
        {binomial(1, 3, -1, 0, 8), binomial(4, 2, -1, 0)},    // x - 1/2
        {binomial(1, 4, 1, 2), binomial(1, 4, -1, 5)},        // x^2
        {binomial(2, 7, 3, 0), binomial(5, 7, 3, 0)},         // 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.to_string() + ", " + c.q.to_string());
        const Poly<Rational> g = gcd_multivariate(c.p, c.q);
        EXPECT_EQ(g, univariate_gcd_euclidean(c.p, c.q));
        EXPECT_EQ(g, univariate_gcd_modular(c.p, c.q));
        EXPECT_EQ(gcd_multivariate(c.q, c.p), g);
    }
    // Over a longer variable list, and at degrees no dense table holds.
    const Poly<Rational> one = cst(1, XY);
    EXPECT_EQ(gcd_multivariate(term_x(1, 1000000000) - one, term_x(1, 1000000002) - one), term_x(1, 2) - one);
    EXPECT_EQ(gcd_multivariate(term_x(1, 1000000000) - one, term_x(1, 999999999) - one), term_x(1, 1) - one);
    EXPECT_EQ(gcd_multivariate(term_x(1, 1000000000) + one, term_x(1, 1000000002) - one), one);
    EXPECT_EQ(gcd_multivariate(term_x(1, 3000000000u) - cst(8, XY), term_x(1, 2000000000) - cst(4, XY)),
              term_x(1, 1000000000) - cst(2, XY));
}

}  // namespace
}  // namespace tovalix
