// Tests of the factorisation of polynomials in several variables: the factors multiply back to
// the input exactly, and each is shown irreducible independently of the factoriser (an image of
// full degree in some variable, after substituting integers for the others, is irreducible over
// Q, and the factor has no content in that variable).
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "poly/factor_bivariate_interpolation.h"
#include "poly/factor_multivariate.h"
#include "poly/factor_quadratic_form.h"
#include "poly/factor_univariate.h"
#include "poly/multivariate_division.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;
using P = Poly<Rational>;

const std::vector<std::string> XYZW{"x", "y", "z", "w"};

P X(const std::vector<std::string>& v = XYZ) { return var(0, v); }
P Y(const std::vector<std::string>& v = XYZ) { return var(1, v); }
P Z(const std::vector<std::string>& v = XYZ) { return var(2, v); }
P C(long n, const std::vector<std::string>& v = XYZ) { return cst(n, v); }

bool constant(const P& f) { return total_degree(f) == 0; }

// True when f is shown irreducible: for some variable v with f primitive in v
// (the gcd of its coefficients in v is a constant), a substitution of small
// integers for the other variables keeps the degree in v and gives an image
// with one irreducible factor over Q.
bool shown_irreducible(const P& f, std::mt19937_64& gen) {
    for (std::size_t v = 0; v < f.variables.size(); ++v) {
        const uint32_t d = degree_in(f, v);
        if (d == 0) continue;
        if (d == 1) {
            // Linear in v: irreducible exactly when primitive in v.
            P g = coefficient_of_power(f, v, 0);
            g = gcd_multivariate(g, coefficient_of_power(f, v, 1));
            if (constant(g)) return true;
            continue;
        }
        P g(Rational(0), f.variables);
        for (uint32_t e = 0; e <= d; ++e) g = gcd_multivariate(g, coefficient_of_power(f, v, e));
        if (!constant(g)) return false;
        std::uniform_int_distribution<long> pick(-30, 30);
        for (int round = 0; round < 20; ++round) {
            std::vector<Rational> values(f.variables.size());
            for (std::size_t i = 0; i < values.size(); ++i) values[i] = Rational(pick(gen));
            P image(Rational(0), {f.variables[v]});
            for (const auto& t : f.terms) {
                std::vector<Rational> vs = values;
                Rational c = t.coefficient;
                for (std::size_t i = 0; i < vs.size(); ++i) {
                    if (i == v) continue;
                    for (uint32_t k = 0; k < t.monomial.exponent_or_zero(i); ++k) c = c * vs[i];
                }
                Monomial m = Monomial::zeros(1);
                m.set_exponent(0, t.monomial.exponent_or_zero(v));
                image.add_term(std::move(m), c);
            }
            if (degree_in(image, 0) != d) continue;
            std::size_t count = 0;
            for (const P& h : factor_univariate(image)) count += constant(h) ? 0 : 1;
            if (count == 1) return true;
        }
    }
    return false;
}

struct Case {
    const char* name;
    std::vector<P> factors;  // the expected non-constant factors, with repeats
    long constant;           // the constant multiplied in
    std::vector<std::string> vars = XYZ;
};

void check_factorisation(const P& f, std::size_t expected, std::mt19937_64& gen) {
    const std::vector<P> list = factor_multivariate(f);
    EXPECT_EQ(product(list, f.variables), f) << "product differs for " << f.to_string();
    std::size_t count = 0;
    for (const P& h : list) {
        EXPECT_EQ(h.variables, f.variables);
        if (constant(h)) continue;
        ++count;
        EXPECT_TRUE(shown_irreducible(h, gen)) << h.to_string() << " of " << f.to_string();
        EXPECT_EQ(primitive_part<Rational>(h), h) << h.to_string();
    }
    EXPECT_EQ(count, expected) << f.to_string();
}

TEST(FactorMultivariate, KnownProductsMultiplyBackIntoIrreducibleFactors) {
    const P x = X(), y = Y(), z = Z(), one = C(1);
    const std::vector<Case> cases = {
        {"difference of cubes", {x - y, x * x + x * y + y * y}, 1},
        {"scaled difference of cubes", {x - y, x * x + x * y + y * y}, 2},
        {"negative product of axes", {x + one, y + one}, -1},
        {"three axes", {x + one, y + C(2), z - C(3)}, 1},
        {"monomial factors", {x, y, x + y}, 1},
        {"two quadratics in x", {x * x + y, x * x + y + one}, 1},
        {"difference of squares", {x + y, x - y}, 1},
        {"homogeneous in three variables", {x + y + z, x - C(2) * y + C(3) * z}, 1},
        {"square of a linear form", {x + y + z + one, x + y + z + one}, 1},
        {"leading coefficient in y", {x * y + one, x * y * y + x + y}, 3},
        {"leading coefficients in three variables", {y * x * x + z, z * x * x * x + y + one, x + y * z}, 1},
        {"content in x", {y + z, x * x - y, x * x * y + z + one}, 1},
        {"repeated and simple factors", {x * x + y * z, x - y + z, x - y + z, x - y + z}, -6},
        {"irreducible sum of squares", {x * x + y * y + one}, 1},
        {"content of a product of axes", {x + one, y + one}, 2},
        {"difference of scaled squares", {x + y, x - y}, 2},
        {"monomial times a linear factor", {x, y + one}, 1},
        {"linear forms with a constant", {x + y + z, x - y + C(2) * z}, 1},
        {"irreducible sphere", {x * x + y * y + z * z - one}, 1},
        {"square of a linear form in two variables", {x + y + one, x + y + one}, 1},
        {"linear with content", {x + C(2) * y}, 2},
        {"irreducible quadratic form", {x * x - C(2) * y * y}, 1},
        {"cyclotomic in a linear form",
         {x + y + z + C(2), poly_pow(x + y + z + one, 4) - poly_pow(x + y + z + one, 3) +
                                poly_pow(x + y + z + one, 2) - (x + y + z + one) + one,
          poly_pow(x + y + z + one, 5) + C(2)},
         1},
    };
    std::mt19937_64 gen(20261214);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const P f = scale(product(c.factors, c.vars), Rational(c.constant));
        check_factorisation(f, c.factors.size(), gen);
    }
}

// A polynomial in x and y kept over [x, y, z] once split only by the
// strategies for any number of variables; the factors keep the list.
// Each strategy of total degree 2: a split multiplies back into two linear
// factors; [f] from the quadratic form is checked irreducible independently.
TEST(FactorQuadratic, TableOfBothStrategies) {
    const P x = X(XY), y = Y(XY), one = C(1, XY);
    const P x3 = X(), y3 = Y(), z3 = Z(), one3 = C(1);
    struct QuadraticCase {
        const char* name;
        P f;
        bool splits;
        bool bivariate_search_splits;
    };
    const std::vector<QuadraticCase> cases = {
        {"x^2 - y^2", x * x - y * y, true, true},
        {"2x^2 - 2y^2", C(2, XY) * (x * x - y * y), true, true},
        {"x y + x (no x^2 for the search)", x * y + x, true, false},
        {"x y + x + y + 1", x * y + x + y + one, true, false},
        {"x^2 + y^2", x * x + y * y, false, false},
        {"x^2 - 2y^2", x * x - C(2, XY) * y * y, false, false},
        {"x^2 + y^2 + 1", x * x + y * y + one, false, false},
        {"(x + y + 1)^2", (x + y + one) * (x + y + one), true, true},
        {"(2x + y)(x + 2y)/2: the search misses it", scale((C(2, XY) * x + y) * (x + C(2, XY) * y), Rational(1, 2)),
         true, false},
        {"(x + y + z + 1)^2", (x3 + y3 + z3 + one3) * (x3 + y3 + z3 + one3), true, false},
        {"(x + y + z)(x - y + 2z)", (x3 + y3 + z3) * (x3 - y3 + C(2) * z3), true, false},
        {"x^2 + 2xy + y^2 - z^2", x3 * x3 + C(2) * x3 * y3 + y3 * y3 - z3 * z3, true, false},
        {"(x + 1)(y + z): no square term at all", (x3 + one3) * (y3 + z3), true, false},
        {"x y + y z + z x", x3 * y3 + y3 * z3 + z3 * x3, false, false},
        {"x^2 + y^2 + z^2 - 1", x3 * x3 + y3 * y3 + z3 * z3 - one3, false, false},
    };
    std::mt19937_64 gen(20261215);
    for (const QuadraticCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<P> form = factor_quadratic_form(c.f);
        ASSERT_EQ(form.size(), c.splits ? 2u : 1u);
        EXPECT_EQ(product(form, c.f.variables), c.f);
        if (c.splits) {
            for (const P& h : form) EXPECT_EQ(total_degree(h), 1u);
        } else {
            EXPECT_TRUE(shown_irreducible(c.f, gen));
        }
        if (c.f.variables.size() == 2) {
            const std::vector<P> search = factor_bivariate_quadratic(c.f);
            ASSERT_EQ(search.size(), c.bivariate_search_splits ? 2u : 1u);
            EXPECT_EQ(product(search, c.f.variables), c.f);
        }
        check_factorisation(c.f, c.splits ? 2 : 1, gen);
    }
    // The search's answers as they are built: the leading coefficient joins the first factor.
    EXPECT_EQ(factor_bivariate_quadratic(x * x - y * y), (std::vector<P>{x + y, x - y}));
    EXPECT_EQ(factor_bivariate_quadratic(C(2, XY) * (x * x - y * y)),
              (std::vector<P>{C(2, XY) * x + C(2, XY) * y, x - y}));
    EXPECT_EQ(rational_divisor_candidates(Rational(6, 5)),
              (std::vector<Rational>{Rational(1, 5), Rational(-1, 5), Rational(2, 5), Rational(-2, 5),
                                     Rational(3, 5), Rational(-3, 5), Rational(6, 5), Rational(-6, 5)}));
    EXPECT_EQ(rational_divisor_candidates(Rational(0)), std::vector<Rational>{Rational(0)});
    // A 40-digit coefficient: the search gives up instead of listing its divisors.
    const P huge = x * x - scale(y * y, Rational(mpz_class("1000000000000000000000000000000000000007")));
    EXPECT_EQ(factor_bivariate_quadratic(huge), std::vector<P>{huge});
    EXPECT_EQ(factor_quadratic_form(huge), std::vector<P>{huge});
    // Other degrees are not theirs.
    EXPECT_EQ(factor_quadratic_form(x * x * y - y), std::vector<P>{x * x * y - y});
    EXPECT_EQ(factor_bivariate_quadratic(x3 * y3 - z3), std::vector<P>{x3 * y3 - z3});
}

// Products of two random linear forms with rational coefficients, many of them
// zero (so that the elimination must change its basis before and between
// pivots), always come apart; random forms of rank three never do.
TEST(FactorQuadratic, RandomLinearProductsAlwaysSplit) {
    std::mt19937_64 gen(20261216);
    std::uniform_int_distribution<long> num(-4, 4), den(1, 3);
    for (const std::vector<std::string>& vars : {std::vector<std::string>{"x", "y"}, XYZ, XYZW}) {
        for (int round = 0; round < 60; ++round) {
            auto linear = [&] {
                P l = cst(num(gen), vars, den(gen));
                for (std::size_t i = 0; i < vars.size(); ++i) l = l + scale(var(i, vars), Rational(num(gen), den(gen)));
                return l;
            };
            const P a = linear(), b = linear();
            if (total_degree(a) != 1 || total_degree(b) != 1) continue;
            const P f = a * b;
            SCOPED_TRACE(f.to_string());
            const std::vector<P> form = factor_quadratic_form(f);
            ASSERT_EQ(form.size(), 2u);
            EXPECT_EQ(product(form, vars), f);
            const P g = f + scale(var(vars.size() - 1, vars) * var(vars.size() - 1, vars), Rational(num(gen) | 1)) +
                        scale(var(0, vars), Rational(7));
            const std::vector<P> other = factor_quadratic_form(g);
            EXPECT_EQ(product(other, vars), g);
            if (other.size() == 1) {
                EXPECT_TRUE(shown_irreducible(g, gen)) << g.to_string();
            }
        }
    }
}

// Evaluation and interpolation in y: a split multiplies back into factors
// shown irreducible; [f] where the bounded search finds none.
TEST(FactorBivariateInterpolation, SplitsMultiplyBackIntoIrreducibles) {
    const P x = X(XY), y = Y(XY), one = C(1, XY);
    struct InterpolationCase {
        const char* name;
        P f;
        std::size_t factors;  // non-constant entries of the answer; 1 when none is found
    };
    const std::vector<InterpolationCase> cases = {
        {"x^2 y + x y^2", x * x * y + x * y * y, 3},
        {"(x^2 + y)(x^2 + y + 1)", (x * x + y) * (x * x + y + one), 2},
        {"(x - y)(x^2 + x y + y^2)", (x - y) * (x * x + x * y + y * y), 2},
        {"(x y + 1)(x y^2 + x + y) times 3", C(3, XY) * (x * y + one) * (x * y * y + x + y), 2},
        {"(x + y^3 + 2)(x^2 - y)", (x + y * y * y + C(2, XY)) * (x * x - y), 2},
        {"x^2 + y^2 + 1: no point has two image factors", x * x + y * y + one, 1},
        {"no y", x * x - one, 1},
        {"zero", C(0, XY), 1},
    };
    std::mt19937_64 gen(20261217);
    for (const InterpolationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<P> list = factor_bivariate_interpolation(c.f, "x", "y");
        EXPECT_EQ(product(list, XY), c.f);
        std::size_t count = 0;
        for (const P& h : list) {
            if (constant(h)) continue;
            ++count;
            if (c.factors > 1) {
                EXPECT_TRUE(shown_irreducible(h, gen)) << h.to_string();
            }
        }
        if (c.factors > 1) {
            EXPECT_EQ(count, c.factors);
        } else {
            EXPECT_EQ(list, std::vector<P>{c.f});
        }
    }
    const std::vector<P> two = factor_bivariate_interpolation((x * x + y) * (x * x + y + one), "x", "y");
    EXPECT_TRUE((two == std::vector<P>{x * x + y, x * x + y + one}) || (two == std::vector<P>{x * x + y + one, x * x + y}));
    EXPECT_THROW(factor_bivariate_interpolation(x * y, "x", "z"), Error);
    EXPECT_THROW(factor_bivariate_interpolation(x * y, "x", "x"), Error);
    EXPECT_THROW(factor_bivariate_interpolation(X() * Y() * Z(), "x", "y"), Error);
}

TEST(FactorMultivariate, SurplusVariablesKeepTheirList) {
    const P x = X(), y = Y();
    const P f = (x * x - y) * (x + y * y) * (x * y - C(2));
    std::mt19937_64 gen(7);
    check_factorisation(f, 3, gen);
}

// Non-homogeneous inputs in three variables of total degree 3 and more once came back whole.
TEST(FactorMultivariate, ShiftedPowersSplitCompletely) {
    const P t = X() + Y() + Z() + C(1);
    const P f = (poly_pow(t, 6) + C(1)) * (poly_pow(t, 6) + C(2));
    std::mt19937_64 gen(11);
    // t^6 + 1 = (t^2 + 1)(t^4 - t^2 + 1), t^6 + 2 irreducible.
    check_factorisation(f, 3, gen);
}

// g(y) = 1 + y(y^2 - 1)(y^2 - 4) is 1 at every point of [-2, 2], so the images
// of x^2 - g at the first points tried all split: image factors that are no
// factors must be recombined, and an irreducible polynomial must stay whole.
TEST(FactorMultivariate, ExtraneousImageFactorsAreRecombined) {
    const std::vector<std::string> xy{"x", "y"};
    const P x = var(0, xy), y = var(1, xy);
    const P w = y * (y * y - cst(1, xy)) * (y * y - cst(4, xy));
    std::mt19937_64 gen(3);
    check_factorisation(x * x - cst(1, xy) - w, 1, gen);
    check_factorisation((x * x - cst(1, xy) - w) * (x * x - cst(4, xy) - cst(4, xy) * w), 2, gen);
}

// Coefficients beyond one word prime: the factors are put together from
// several primes by Chinese remaindering and still multiply back exactly.
TEST(FactorMultivariate, LargeCoefficientsNeedSeveralPrimes) {
    const P x = X(), y = Y(), z = Z();
    const P big(Rational(mpz_class("1237940039285380274899124224")), XYZ);  // 2^90
    const P odd(Rational(mpz_class("-1180591620717411303427")), XYZ);       // -(2^70 + 3)
    std::mt19937_64 gen(5);
    check_factorisation((x * x * y + big * z + C(1)) * (odd * x + y * y - z) * (x * y * z + odd), 3, gen);
}

TEST(FactorMultivariate, ConstantsAndUnivariateInputs) {
    EXPECT_EQ(factor_multivariate(C(6)), std::vector<P>{C(6)});
    EXPECT_EQ(factor_multivariate(P(Rational(0), XYZ)), std::vector<P>{P(Rational(0), XYZ)});
    const P x = X();
    const P f = x * x - C(1);
    const std::vector<P> list = factor_multivariate(f);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(product(list, XYZ), f);
    // A rational constant stays exact.
    const P g = scale(X() * Y() - C(1), Rational(3, 4));
    EXPECT_EQ(product(factor_multivariate(g), XYZ), g);
}

// Random products of random polynomials: the product always comes back, and
// there are at least as many irreducible factors as polynomials multiplied.
TEST(FactorMultivariate, RandomProductsMultiplyBack) {
    const std::uint64_t seed = 20261214;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int round = 0; round < 12; ++round) {
        const std::vector<std::string>& vars = round % 2 ? XYZ : XYZW;
        std::vector<P> parts;
        for (int k = 0; k < 2 + round % 2; ++k) {
            P p = random_poly(gen, vars, 4, 3, 6);
            if (total_degree(p) == 0) p = p + var(0, vars);
            parts.push_back(p);
        }
        const P f = product(parts, vars);
        const std::vector<P> list = factor_multivariate(f);
        ASSERT_EQ(product(list, vars), f) << f.to_string();
        std::size_t count = 0;
        for (const P& h : list) count += constant(h) ? 0 : 1;
        std::size_t expected = 0;
        for (const P& p : parts) expected += constant(p) ? 0 : 1;
        EXPECT_GE(count, expected) << f.to_string();
        for (const P& h : list) {
            if (!constant(h)) {
                EXPECT_TRUE(shown_irreducible(h, gen)) << h.to_string();
            }
        }
    }
}


// ---- Polynomials whose terms decide their factors, whatever their degrees ----

// The sparse polynomial sum c * x^i * y^j over XY (i, j may be huge).
P sparse_xy(const std::vector<std::tuple<long, uint32_t, uint32_t>>& terms) {
    P f(Rational(0), XY);
    for (const auto& [c, i, j] : terms) {
        Monomial m = Monomial::zeros(2);
        m.set_exponent(0, i);
        m.set_exponent(1, j);
        f.add_term(std::move(m), Rational(c));
    }
    return f;
}

TEST(FactorMultivariate, TriangularNewtonPolygonsOfCoprimeEdgesAreIrreducible) {
    // Each Newton polygon is a triangle whose edges' lattice lengths share no
    // factor: no Minkowski sum of two lattice polygons, so no splitting. The
    // degrees are far beyond any dense image.
    const std::vector<P> cases = {
        sparse_xy({{1, 100000000, 0}, {1, 1, 1}, {1, 0, 100000000}}),   // x^(10^8) + x y + y^(10^8)
        sparse_xy({{1, 100000000, 3}, {1, 2, 0}, {1, 0, 1}}),           // x^(10^8) y^3 + x^2 + y
        sparse_xy({{1, 1000000, 0}, {1, 1, 1}, {1, 0, 1000000}}),
        sparse_xy({{1, 100000000, 1}, {1, 3, 0}, {2, 0, 0}}),           // x^(10^8) y + x^3 + 2
        sparse_xy({{3, 7, 0}, {-5, 2, 1}, {1, 1, 1}, {2, 0, 4}}),       // an inner term too
    };
    for (const P& f : cases) {
        const std::vector<P> list = factor_multivariate(f);
        ASSERT_EQ(list.size(), 1u) << f.to_string();
        EXPECT_EQ(list[0], f);
    }
    // Small ones are irreducible by the independent test too.
    std::mt19937_64 gen(11);
    EXPECT_TRUE(shown_irreducible(cases[4], gen));
}

TEST(FactorMultivariate, TriangularNewtonPolygonsOfCommonEdgeFactorsStillSplit) {
    // (x^2 + y + 1)(x^2 + 2y + 3): a triangle of edge lengths 4, 2 and 2.
    const P x = var(0, XY), y = var(1, XY);
    const P a = x * x + y + cst(1, XY), b = x * x + cst(2, XY) * y + cst(3, XY);
    std::mt19937_64 gen(12);
    check_factorisation(a * b, 2, gen);
    // x^4 - y^2 = (x^2 - y)(x^2 + y): a triangle with the corner at 0.
    check_factorisation(x * x * x * x - y * y, 2, gen);
}

TEST(FactorMultivariate, GivenProductsFactorOneFactorAtATime) {
    const P x = var(0, XY), y = var(1, XY), one = cst(1, XY);
    // Small: the same list as the product multiplied out.
    const P a = x * x * x * x * x * x - one, b = y * y * y * y - one, c = x - y;
    const GroupedFactors given = factor_given_product({{a, 1}, {b, 1}, {c, 2}, {cst(-3, XY), 1}});
    const GroupedFactors whole = factor_multivariate_grouped(cst(-3, XY) * a * b * c * c);
    // The same factors, up to their signs, and the same product.
    ASSERT_EQ(given.size(), whole.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        EXPECT_EQ(given[i].second, whole[i].second);
        EXPECT_TRUE(given[i].first == whole[i].first || given[i].first == -whole[i].first) << given[i].first.to_string();
    }
    EXPECT_EQ(product(expand_grouped_factors(given), XY), cst(-3, XY) * a * b * c * c);
    // (x^(10^8) - 1)(y^(10^8) - 1): 81 cyclotomic factors in each variable,
    // read from the binomials' terms; the product's four terms would not say so.
    const P big_x = sparse_xy({{1, 100000000, 0}, {-1, 0, 0}});
    const P big_y = sparse_xy({{1, 0, 100000000}, {-1, 0, 0}});
    const GroupedFactors list = factor_given_product({{big_x, 1}, {big_y, 1}});
    ASSERT_EQ(list.size(), 162u);
    uint64_t degree_x = 0, degree_y = 0;
    for (const auto& [h, k] : list) {
        EXPECT_EQ(k, 1u);
        EXPECT_EQ(occurring_variables(h).size(), 1u) << h.to_string();
        degree_x += degree_in(h, 0);
        degree_y += degree_in(h, 1);
    }
    EXPECT_EQ(degree_x, 100000000u);
    EXPECT_EQ(degree_y, 100000000u);
}

TEST(FactorMultivariate, LinearInOneVariableSplitsOffTheContent) {
    // a(x) y + b(x) = gcd(a, b) * (primitive part), found without a dense
    // image of a: the gcd divides the small b.
    const P x = var(0, XY), y = var(1, XY), one = cst(1, XY);
    std::mt19937_64 gen(13);
    const P a = sparse_xy({{1, 100, 0}, {-1, 0, 0}});  // x^100 - 1
    check_factorisation(a * y + x * x - one, 3, gen);    // (x - 1)(x + 1)(... y + 1)
    check_factorisation(a * y + x * x + one, 2, gen);    // x^2 + 1 divides x^100 - 1
    check_factorisation(a * y + x * x + cst(2, XY), 1, gen);  // coprime
    const P huge = sparse_xy({{1, 100000000, 1}, {1, 0, 1}, {1, 2, 0}, {1, 1, 0}, {1, 0, 0}});
    const std::vector<P> list = factor_multivariate(huge);  // (x^(10^8) + 1) y + x^2 + x + 1
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], huge);
}

// A content in a variable other than the main one (the one of least
// degree) is split off from the coefficients there, before any image or
// lifting dense in that variable: at moderate degrees each factor is shown
// irreducible, at huge ones the list multiplies back with the factors' count.
TEST(FactorMultivariate, ContentInAnyVariableIsSplitOff) {
    const P x = var(0, XY), y = var(1, XY), one = cst(1, XY);
    const P y300 = sparse_xy({{1, 0, 300}});
    struct Row {
        P f;
        std::size_t factors;
    };
    const std::vector<Row> moderate = {
        {(x * x + x + cst(2, XY)) * (y300 + x), 2},
        {(x + cst(2, XY)) * (y300 + x), 2},
        {(x * x * x + one) * (y300 + x), 3},           // (x + 1)(x^2 - x + 1)
        {(x * x - cst(2, XY)) * (y300 * y + x * x * y + one), 2},
        {sparse_xy({{1, 16, 0}, {1, 0, 0}}) * sparse_xy({{1, 0, 16}, {1, 0, 0}}), 2},  // Φ32(x) Φ32(y)
        {sparse_xy({{1, 6, 0}, {-1, 0, 0}}) * (y300 * x + y + one), 5},
    };
    std::mt19937_64 gen(14);
    for (const Row& r : moderate) check_factorisation(r.f, r.factors, gen);
    const std::vector<Row> huge = {
        // x^2 y^(10^7) + x y^(10^7) + 2 y^(10^7) + x^3 + x^2 + 2x
        {sparse_xy({{1, 2, 10000000}, {1, 1, 10000000}, {2, 0, 10000000}, {1, 3, 0}, {1, 2, 0}, {2, 1, 0}}), 2},
        {sparse_xy({{1, 1, 10000000}, {2, 0, 10000000}, {1, 2, 0}, {2, 1, 0}}), 2},
        // (x^(2^23) + 1)(y^(2^23) + 1), each factor irreducible (Φ of a power of 2)
        {sparse_xy({{1, 8388608, 8388608}, {1, 8388608, 0}, {1, 0, 8388608}, {1, 0, 0}}), 2},
    };
    for (const Row& r : huge) {
        const std::vector<P> list = factor_multivariate(r.f);
        EXPECT_EQ(product(list, XY), r.f);
        EXPECT_EQ(nonconstant_count(list), r.factors) << r.f.to_string();
    }
}

// Products in one variable, factored one given factor at a time: the same
// list, in the same order, as the product multiplied out gives (equal factors
// of different given polynomials merged), also over a longer variable list;
// at degrees no dense table holds, the list multiplies back with the
// multiplicities expected.
TEST(FactorMultivariate, GivenProductsInOneVariableMergeEqualFactors) {
    const P x = var(0, kVarsX), one = cst(1, kVarsX);
    const auto binomial = [&](uint32_t n, long c) { return px({{Rational(1), {n}}, {Rational(c), {0}}}); };
    using Given = std::vector<std::pair<P, uint64_t>>;
    const std::vector<Given> small = {
        {{binomial(12, -1), 1}, {x + one, 1}},
        {{binomial(12, 1), 1}, {x * x + one, 1}},
        {{binomial(8, -1), 1}, {x * x - one, 2}},
        {{cst(2, kVarsX) * x + cst(2, kVarsX), 1}, {cst(3, kVarsX) * x - cst(3, kVarsX), 1}},
        {{one - x, 1}, {x + one, 2}, {cst(-1, kVarsX), 1}},
        {{px({{Rational(1, 2), {1}}, {Rational(1, 3), {0}}}), 1}, {x * x - cst(4, kVarsX), 1}},
        {{x * x * x - x, 1}, {x * x + x, 1}, {x, 3}},
        {{binomial(10, -1), 1}, {binomial(15, -1), 1}},
        {{x * x + one, 4}, {binomial(4, -1), 2}},
        {{cst(7, kVarsX) * binomial(3, -2), 1}, {binomial(3, -2), 1}, {cst(1, kVarsX, 7), 1}},
        {{x - cst(1, kVarsX, 2), 1}, {cst(2, kVarsX) * x - one, 1}},
        {{binomial(20, 1) + x, 1}, {x + one, 1}},
    };
    for (const Given& g : small) {
        P expanded = one;
        for (const auto& [p, k] : g) expanded = expanded * poly_pow(p, k);
        SCOPED_TRACE(expanded.to_string());
        const GroupedFactors given = factor_given_product(g);
        EXPECT_EQ(given, factor_univariate_grouped(expanded));
        EXPECT_EQ(product(expand_grouped_factors(given)), expanded);
        // Over [x, y] with y absent: the same list, kept over the longer list.
        Given wide;
        for (const auto& [p, k] : g) wide.emplace_back(change_variables(p, XY), k);
        GroupedFactors back = factor_given_product(wide);
        for (auto& [h, k] : back) h = change_variables(h, kVarsX);
        EXPECT_EQ(back, given);
    }
    // (x^(10^8) - 1)(x^2 - 1): 81 cyclotomic factors, x - 1 and x + 1 twice.
    const GroupedFactors list = factor_given_product({{binomial(100000000, -1), 1}, {x * x - one, 1}});
    ASSERT_EQ(list.size(), 81u);
    uint64_t degree = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& [h, k] = list[i];
        degree += k * degree_in(h, 0);
        EXPECT_EQ(k, i < 79 ? 1u : 2u) << h.to_string();
    }
    EXPECT_EQ(list[79].first, x - one);
    EXPECT_EQ(list[80].first, x + one);
    EXPECT_EQ(degree, 100000002u);
}

}  // namespace
}  // namespace tovalix
