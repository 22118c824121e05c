// Tests of resultants and discriminants: univariate, modular, in a named variable.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/memory_budget.h"
#include "poly/coefficients.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_mul.h"
#include "poly/resultant.h"
#include "poly/resultant_modular.h"
#include "poly/sample_values.h"
#include "poly/subresultant.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;



// c * prod (x - r) over ["x"].
Poly<Rational> from_roots(const Rational& c, const std::vector<Rational>& roots) {
    Poly<Rational> p = Poly<Rational>(c, kVarsX);
    for (const Rational& r : roots) p = p * (var(0, kVarsX) - Poly<Rational>(r, kVarsX));
    return p;
}

template <typename F>
int error_code(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

TEST(Resultant, KnownValues) {
    const auto x = var(0, kVarsX);
    const Poly<Rational> y = Poly<Rational>(std::size_t{0}, {"y"});
    struct Case {
        Poly<Rational> a, b;
        long expected;
    };
    const Case cases[] = {
        {x - cst(1, kVarsX), x - cst(2, kVarsX), -1},
        {x - cst(2, kVarsX), x - cst(1, kVarsX), 1},
        {x * x - cst(1, kVarsX), x - cst(2, kVarsX), 3},
        {cst(3, kVarsX), x - cst(2, kVarsX), 3},
        {x - cst(2, kVarsX), cst(3, kVarsX), 3},
        {cst(2, kVarsX), x * x + cst(1, kVarsX), 4},
        {cst(2, kVarsX), cst(5, kVarsX), 1},
        {cst(0, kVarsX), x + cst(1, kVarsX), 0},
        {x - cst(1, kVarsX), y - Poly<Rational>(Rational(2), {"y"}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.to_string() + " , " + c.b.to_string());
        EXPECT_EQ(resultant(c.a, c.b), Rational(c.expected));
    }
    EXPECT_EQ(error_code([] { resultant(Poly<Rational>(Rational(0), {}), var(0, kVarsX)); }), 400);
    EXPECT_EQ(error_code([] { resultant(var(0, {"x", "y"}), var(0, kVarsX)); }), 400);
}

TEST(Discriminant, KnownValues) {
    struct Case {
        Poly<Rational> f;
        long expected;
    };
    const Case cases[] = {
        {px({{1, {2}}, {1, {1}}, {1, {0}}}), -3}, {px({{2, {2}}, {3, {1}}, {1, {0}}}), 1},
        {px({{1, {3}}, {-1, {1}}}), 4},           {px({{1, {4}}, {1, {0}}}), 256},
        {px({{3, {4}}, {2, {1}}, {1, {0}}}), 3024}, {px({{1, {5}}, {-1, {0}}}), 3125},
        {px({{1, {6}}, {-1, {0}}}), 46656},       {px({{2, {1}}, {1, {0}}}), 0},
        {px({{5, {0}}}), 0},                      {px({}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f.to_string());
        EXPECT_EQ(discriminant(c.f), Rational(c.expected));
    }
    EXPECT_EQ(error_code([] { discriminant(var(0, {"x", "y"})); }), 400);
}

// Res(a, b) = c^n d^m prod (alpha - beta) for a = c prod (x - alpha) of degree
// m and b = d prod (x - beta) of degree n: zero exactly when a root is shared.
// Large roots and leading coefficients push the value far past 2^93 (where
// a reconstruction from three fixed primes wraps around); rational roots and
// leading coefficients divisible by such a prime need their denominators cleared.
TEST(Resultant, ProductOverRoots) {
    const uint64_t seed = 2026121301;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> root(-40, 40), den(1, 6), deg(1, 9);
    for (int round = 0; round < 30; ++round) {
        const long scale = round < 10 ? 1 : (round < 20 ? 1000003 : 2147483629L);
        std::vector<Rational> ra, rb;
        const long m = deg(gen), n = deg(gen);
        for (long i = 0; i < m; ++i) ra.push_back(Rational(root(gen) * scale, den(gen)));
        for (long i = 0; i < n; ++i) rb.push_back(Rational(root(gen) * scale, den(gen)));
        if (round % 5 == 4) rb[0] = ra[0];  // a shared root
        const Rational c(2147483629L, den(gen)), d(-3, den(gen));
        Rational expected = rational_pow(c, n) * rational_pow(d, m);
        for (const Rational& alpha : ra) {
            for (const Rational& beta : rb) expected *= alpha - beta;
        }
        const Poly<Rational> a = from_roots(c, ra), b = from_roots(d, rb);
        SCOPED_TRACE("a = " + a.to_string() + ", b = " + b.to_string());
        EXPECT_EQ(resultant(a, b), expected);
        EXPECT_EQ(integrate_rational_resultant(a, b), expected);
        EXPECT_EQ(expected.is_zero(), total_degree(gcd_multivariate(a, b)) > 0);
        // Swapping multiplies by (-1)^(mn).
        EXPECT_EQ(resultant(b, a), (m * n) % 2 ? -expected : expected);
    }
}

// res(a, b) by the Euclidean algorithm over Q on dense coefficient lists:
// res(a, b) = (-1)^(mn) lc(b)^(m - deg r) res(b, r) for r = a mod b, and
// res(a, c) = c^m for a constant c. A road of its own, sharing nothing with
// the library's modular or determinant code.
Rational euclidean_resultant(const Poly<Rational>& a, const Poly<Rational>& b) {
    using Dense = std::vector<Rational>;
    auto dense_of = [](const Poly<Rational>& p) {
        Dense d(total_degree(p) + 1, Rational(0));
        for (const auto& t : p.terms) d[t.monomial.exponent_or_zero(0)] = t.coefficient;
        return d;
    };
    auto trimmed = [](Dense d) {
        while (!d.empty() && d.back().is_zero()) d.pop_back();
        return d;
    };
    Dense u = trimmed(dense_of(a)), v = trimmed(dense_of(b));
    if (u.empty() || v.empty()) return Rational(0);
    Rational factor(1);
    while (v.size() > 1) {
        const std::size_t m = u.size() - 1, n = v.size() - 1;
        Dense r = u;
        for (std::size_t i = r.size(); i-- > n;) {
            const Rational q = r[i] / v[n];
            for (std::size_t j = 0; j <= n; ++j) r[i - n + j] -= q * v[j];
        }
        r.resize(n);
        r = trimmed(r);
        if (r.empty()) return Rational(0);
        factor *= rational_pow(v[n], m - (r.size() - 1));
        if ((m * n) % 2 == 1) factor = -factor;
        u = std::move(v);
        v = std::move(r);
    }
    return factor * rational_pow(v[0], u.size() - 1);
}

// A random polynomial of a few terms and high degree in x.
Poly<Rational> sparse_random(std::mt19937_64& gen, uint32_t degree, int terms) {
    std::uniform_int_distribution<long> coefficient(-9, 9), den(1, 4);
    std::uniform_int_distribution<uint32_t> exponent(0, degree - 1);
    Poly<Rational> p = px({{Rational(coefficient(gen) == 0 ? 1 : 2, den(gen)), {degree}}});
    for (int t = 1; t < terms; ++t) {
        const long c = coefficient(gen);
        if (c != 0) p = p + px({{Rational(c, den(gen)), {exponent(gen)}}});
    }
    return p;
}

// A sparse operand against one of low degree: the remainder road agrees with
// the Euclidean algorithm over Q both ways round.
TEST(Resultant, LowDegreeOperandAgreesWithTheEuclideanAlgorithm) {
    const uint64_t seed = 2026121302;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> small(-5, 5), den(1, 3);
    std::uniform_int_distribution<uint32_t> low(1, 4), high(80, 100);
    for (int round = 0; round < 16; ++round) {
        const uint32_t n = low(gen), m = high(gen);
        std::vector<Rational> gc;
        for (uint32_t i = 0; i < n; ++i) gc.push_back(Rational(small(gen), den(gen)));
        gc.push_back(Rational(small(gen) == 0 ? 3 : small(gen) | 1, den(gen)));
        const Poly<Rational> g = dense(gc);
        const Poly<Rational> f = sparse_random(gen, m, 1 + round % 2);
        SCOPED_TRACE("f = " + f.to_string() + ", g = " + g.to_string());
        const Rational expected = euclidean_resultant(f, g);
        EXPECT_EQ(resultant(f, g), expected);
        EXPECT_EQ(resultant(g, f), (uint64_t(m) * total_degree(g)) % 2 ? -expected : expected);
    }
}

// res(f, g) = (-1)^(mn) lc(g)^m times the product of f over the roots of g.
TEST(Resultant, LowDegreeOperandIsTheProductOverItsRoots) {
    const uint64_t seed = 2026121303;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> root(-7, 7), den(1, 5);
    std::uniform_int_distribution<uint32_t> low(1, 3), high(200, 3000);
    for (int round = 0; round < 30; ++round) {
        const uint32_t n = low(gen), m = high(gen);
        std::vector<Rational> roots;
        for (uint32_t i = 0; i < n; ++i) roots.push_back(Rational(root(gen), den(gen)));
        const Rational c(root(gen) == 0 ? 2 : 3, den(gen));
        const Poly<Rational> f = sparse_random(gen, m, 2 + round % 2);
        if (round % 6 == 5) roots[0] = Rational(0);  // x | g, and f may vanish there
        Rational expected = rational_pow(c, m);
        for (const Rational& beta : roots) {
            Rational value(0);
            for (const auto& t : f.terms) value += t.coefficient * rational_pow(beta, t.monomial.exponent_or_zero(0));
            expected *= value;
        }
        const Poly<Rational> gg = from_roots(c, roots);
        SCOPED_TRACE("f = " + f.to_string() + ", g = " + gg.to_string());
        EXPECT_EQ(resultant(gg, f), expected);
        EXPECT_EQ(resultant(f, gg), (uint64_t(m) * n) % 2 ? -expected : expected);
    }
}

// res(f, g) modulo three primes below 2^31, none of them a prime of the
// library's own remaindering, by the dense Euclidean algorithm over GF(p) on
// the operands' images: the value's images must agree.
void expect_agrees_modulo_primes(const Rational& value, const Poly<Rational>& f, const Poly<Rational>& g) {
    for (const int64_t p : {int64_t{2147483647}, int64_t{2147483629}, int64_t{2147483587}}) {
        const mpz_class pz(static_cast<unsigned long>(p));
        mpz_class num, den;
        mpz_fdiv_r(num.get_mpz_t(), value.numerator().get_mpz_t(), pz.get_mpz_t());
        mpz_fdiv_r(den.get_mpz_t(), value.denominator().get_mpz_t(), pz.get_mpz_t());
        ASSERT_NE(den, 0) << "p = " << p;
        mpz_invert(den.get_mpz_t(), den.get_mpz_t(), pz.get_mpz_t());
        const mpz_class image = num * den % pz;
        // Denominators cleared: res(d f, c g) = d^deg g c^deg f res(f, g).
        const mpz_class cf = denominator_lcm(f), cg = denominator_lcm(g);
        const Poly<Rational> F = f * Poly<Rational>(Rational(cf), kVarsX), G = g * Poly<Rational>(Rational(cg), kVarsX);
        mpz_class scale, t;
        mpz_powm_ui(scale.get_mpz_t(), cf.get_mpz_t(), total_degree(g), pz.get_mpz_t());
        mpz_powm_ui(t.get_mpz_t(), cg.get_mpz_t(), total_degree(f), pz.get_mpz_t());
        scale = scale * t % pz;
        const mpz_class expected(static_cast<unsigned long>(
            resultant_mod_prime(poly_residues_mod_prime(F, p), poly_residues_mod_prime(G, p), p)));
        EXPECT_EQ(image * scale % pz, expected) << "p = " << p;
    }
}

// sum c_i x^e_i over ["x"].
Poly<Rational> terms(std::initializer_list<std::pair<Rational, uint32_t>> list) {
    Poly<Rational> p(Rational(0), kVarsX);
    for (const auto& [c, e] : list) p = p + px({{c, {e}}});
    return p;
}

// The road from the terms held against the dense evaluation road: sparse f
// of degree 200 to 1500 against dense g of degree 8 to 64 whose leading
// coefficient is 1 or -1, 2 to 12, or whose coefficients are fractions.
TEST(Resultant, TermRoadAgreesWithTheDenseRoad) {
    const uint64_t seed = 2026121601;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> small(-9, 9), lead(2, 12), den(1, 5);
    std::uniform_int_distribution<uint32_t> high(200, 1500);
    const uint32_t degrees[] = {8, 16, 24, 40, 64};
    for (int round = 0; round < 12; ++round) {
        const uint32_t n = degrees[round % 5], m = high(gen);
        const int family = round % 3;
        std::vector<Rational> gc;
        for (uint32_t i = 0; i < n; ++i) gc.push_back(Rational(small(gen), family == 2 ? den(gen) : 1));
        gc.push_back(family == 0 ? Rational(round % 2 ? 1 : -1) : Rational(lead(gen), family == 2 ? den(gen) : 1));
        const Poly<Rational> g = dense(gc);
        const Poly<Rational> f = sparse_random(gen, m, 2 + round % 3);
        SCOPED_TRACE("f = " + f.to_string() + ", g = " + g.to_string());
        const Poly<Rational> expected = resultant_modular_road(f, g, ResultantRoad::kDense);
        EXPECT_EQ(resultant_modular(f, g), expected);
        const Poly<Rational> swapped = resultant_modular_road(g, f, ResultantRoad::kDense);
        EXPECT_EQ(resultant_modular(g, f), swapped);
        EXPECT_EQ(swapped, (uint64_t(m) * n) % 2 ? -expected : expected);
    }
    // Degrees 40 to 64 take the terms only against f of degree 10^4 and more,
    // where the dense road's value costs seconds: there the images modulo
    // primes of the test's own are held against the dense Euclidean
    // algorithm on them.
    const uint32_t long_degrees[] = {40, 52, 64};
    std::uniform_int_distribution<uint32_t> far(9000, 16000);
    std::uniform_int_distribution<long> unit(-1, 1);
    for (int round = 0; round < 3; ++round) {
        const uint32_t n = long_degrees[round], m = far(gen) + (n == 64 ? 8000 : 0);
        std::vector<Rational> gc;
        for (uint32_t i = 0; i < n; ++i) gc.push_back(Rational(unit(gen)));
        gc.push_back(Rational(round == 1 ? -1 : 1));
        const Poly<Rational> g = dense(gc);
        const Poly<Rational> f = sparse_random(gen, m, 1);
        SCOPED_TRACE("f = " + f.to_string() + ", g = " + g.to_string());
        expect_agrees_modulo_primes(resultant(f, g), f, g);
    }
    // A dense g of degree 1199, 1 + x + ... + x^1199, divides x^1200 - 1: f
    // with its exponents reduced modulo 1200 has the same resultant against
    // it (res(g, f) = prod f(zeta) over g's roots zeta, zeta^1200 = 1).
    {
        std::vector<Rational> ones(1200, Rational(1));
        const Poly<Rational> g = dense(ones);
        const Poly<Rational> f = terms({{1, 1000003}, {3, 777777}, {-2, 0}});
        const Poly<Rational> reduced = terms({{1, 1000003 % 1200}, {3, 777777 % 1200}, {-2, 0}});
        EXPECT_EQ(resultant(g, f), resultant(g, reduced));
    }
    // g = (2x + 3)(x - 1)^63 has coefficients of 63 bits but Mahler measure 3:
    // res(x^1000 + 1, g) = 2^1000 f(1)^63 f(-3/2) = 2^1063 ((3/2)^1000 + 1).
    Poly<Rational> g = px({{Rational(2), {1}}, {Rational(3), {0}}});
    for (int i = 0; i < 63; ++i) g = g * px({{Rational(1), {1}}, {Rational(-1), {0}}});
    const Poly<Rational> f = px({{Rational(1), {1000}}, {Rational(1), {0}}});
    const Rational expected = rational_pow(Rational(2), 1063) * (rational_pow(Rational(3, 2), 1000) + Rational(1));
    EXPECT_EQ(resultant(f, g), expected);
    EXPECT_EQ(resultant(g, f), expected);
}

// The exact remainder and the primes, each where its foreseen cost is the
// lower: against g of degree 2 to 8 with values of 10^5 to 10^6 bits (the
// exact road up to degree 5 or 6, the primes beyond), with fractions and
// leading coefficients other than 1.
TEST(Resultant, EitherRoadAgreesModuloOtherPrimes) {
    const std::vector<std::pair<Poly<Rational>, Poly<Rational>>> cases = {
        {terms({{1, 400000}, {3, 123}, {1, 0}}), terms({{1, 5}, {3, 1}, {7, 0}})},
        {terms({{1, 300000}, {-1, 2}, {5, 0}}), terms({{Rational(1, 2), 5}, {3, 1}, {7, 0}})},
        {terms({{1, 300000}, {1, 1}, {1, 0}}), terms({{3, 4}, {-1, 3}, {1, 1}, {-2, 0}})},
        {terms({{2, 500000}, {1, 77}, {-1, 0}}), terms({{1, 2}, {-1, 1}, {-1, 0}})},
        {terms({{1, 200000}, {1, 1000}, {1, 0}}), terms({{1, 6}, {3, 1}, {7, 0}})},
        {terms({{1, 100000}, {-2, 1}, {3, 0}}), terms({{1, 8}, {3, 2}, {-1, 1}, {7, 0}})},
        {terms({{1, 200000}, {1, 1}, {1, 0}}), terms({{5, 7}, {Rational(1, 3), 6}, {1, 0}})},
    };
    for (const auto& [f, g] : cases) {
        SCOPED_TRACE(f.to_string() + " , " + g.to_string());
        const Rational value = resultant(f, g);
        expect_agrees_modulo_primes(value, f, g);
        const uint64_t mn = uint64_t(total_degree(f)) * total_degree(g);
        EXPECT_EQ(resultant(g, f), mn % 2 ? -value : value);
    }
}

// Against a linear operand g = b1 x + b0 the value is read from f's terms,
// all of which meet in one monomial: roots 0, ±1, ±2, 1024, 2^2·3 and
// fractions, leading coefficients other than 1, f with fractions and with
// many terms, both ways round; held against the dense Euclidean algorithm
// modulo primes.
TEST(Resultant, LinearOperandsAgreeModuloOtherPrimes) {
    const uint64_t seed = 2026121701;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> small(-9, 9);
    std::uniform_int_distribution<uint32_t> exponent(0, 20000);
    Poly<Rational> many = terms({{1, 20001}});
    for (int i = 0; i < 40; ++i) many = many + terms({{small(gen), exponent(gen)}});
    const Poly<Rational> fs[] = {
        terms({{1, 100000}, {-1, 0}}),
        terms({{1, 99999}, {3, 5000}, {-7, 1}, {2, 0}}),
        terms({{Rational(1, 3), 65536}, {Rational(5, 2), 17}, {-1, 0}}),
        many,
    };
    const Poly<Rational> gs[] = {
        terms({{1, 1}, {-1, 0}}),   terms({{1, 1}, {1, 0}}),  terms({{1, 1}, {-2, 0}}),
        terms({{1, 1}, {2, 0}}),    terms({{1, 1}, {-1024, 0}}), terms({{1, 1}, {-12, 0}}),
        terms({{1, 1}, {Rational(-1, 2), 0}}), terms({{1, 1}, {Rational(3, 4), 0}}),
        terms({{3, 1}, {-5, 0}}),   terms({{2, 1}}),          terms({{Rational(1, 2), 1}, {-7, 0}}),
    };
    for (const Poly<Rational>& f : fs) {
        for (const Poly<Rational>& g : gs) {
            SCOPED_TRACE(f.to_string().substr(0, 80) + " , " + g.to_string());
            const Rational value = resultant(f, g);
            expect_agrees_modulo_primes(value, f, g);
            EXPECT_EQ(resultant(g, f), total_degree(f) % 2 ? -value : value);
        }
    }
}

// The memory of a power is weighed by the value's size, not by its base's:
// one value reached as a power of 2^k and of 2^(2k) is refused alike where
// it would not fit the budget (some twice the budget's bits), and answered
// alike where it does.
TEST(Resultant, OneValueWeighsAlikeThroughEitherLinearOperand) {
    const double bits = 4.0 * static_cast<double>(memory_budget_bytes());
    const uint64_t k = static_cast<uint64_t>(std::ceil(bits / 2147483648.0));
    const auto x_minus_power_of_two = [](uint64_t bits_of_root) {
        mpz_class root;
        mpz_setbit(root.get_mpz_t(), bits_of_root);
        return terms({{1, 1}, {Rational(mpz_class(-root)), 0}});
    };
    // (2^k)^(2^31) = (2^(2k))^(2^30).
    const Poly<Rational> f31 = terms({{1, 2147483648u}, {-1, 0}}), f30 = terms({{1, 1073741824u}, {-1, 0}});
    EXPECT_EQ(error_code([&] { resultant(f31, x_minus_power_of_two(k)); }), 300);
    EXPECT_EQ(error_code([&] { resultant(f30, x_minus_power_of_two(2 * k)); }), 300);
    // 2^(2^24) - 1 through x - 2, x - 2^8 and x - 2^16.
    const Rational value = resultant(terms({{1, 1u << 24}, {-1, 0}}), x_minus_power_of_two(1));
    EXPECT_EQ(value, resultant(terms({{1, 1u << 21}, {-1, 0}}), x_minus_power_of_two(8)));
    EXPECT_EQ(value, resultant(terms({{1, 1u << 20}, {-1, 0}}), x_minus_power_of_two(16)));
    mpz_class expected;
    mpz_setbit(expected.get_mpz_t(), 1u << 24);
    EXPECT_EQ(value, Rational(mpz_class(expected - 1)));
}

// A common factor makes the resultant 0: x dividing both, a cyclotomic
// factor of g dividing f (proven by f mod h in the integers), and a common
// factor of larger measure, which the primes find. Beside them, operands
// whose images share a factor modulo no prime keep their value.
TEST(Resultant, CommonFactorsGiveZero) {
    const std::vector<std::pair<Poly<Rational>, Poly<Rational>>> zeros = {
        // (x^4 + 1)(x^3 + 5x^2 + 1), and x^4 + 1 divides x^(10^9) - 1
        {terms({{1, 1000000000}, {-1, 0}}), terms({{1, 7}, {5, 6}, {1, 4}, {1, 3}, {5, 2}, {1, 0}})},
        {terms({{3, 1000000}, {5, 912866}, {-1, 689156}}), terms({{Rational(1, 2), 64}, {-7, 34}, {Rational(3, 2), 16}})},
        // exponents 0, 1 and 2 modulo 3 vanish at the cube roots of unity:
        // against (x^2 + x + 1)(x^3 + x + 3)
        {terms({{1, 999999999}, {1, 400000000}, {1, 2}}), terms({{1, 5}, {1, 4}, {2, 3}, {4, 2}, {4, 1}, {3, 0}})},
        // x^20000 (x - 2) against (x - 2)(x^2 + x + 3)
        {terms({{1, 20001}, {-2, 20000}}), terms({{1, 3}, {-1, 2}, {1, 1}, {-6, 0}})},
    };
    for (const auto& [f, g] : zeros) {
        SCOPED_TRACE(f.to_string() + " , " + g.to_string());
        EXPECT_EQ(resultant(f, g), Rational(0));
        EXPECT_EQ(resultant(g, f), Rational(0));
    }
    // x^(10^5) + 2 against the same (x^4 + 1)(x^3 + 5x^2 + 1): res(f, gh) = res(f, g) res(f, h).
    const Poly<Rational> f = terms({{1, 100000}, {2, 0}});
    const Rational value = resultant(f, terms({{1, 7}, {5, 6}, {1, 4}, {1, 3}, {5, 2}, {1, 0}}));
    EXPECT_NE(value, Rational(0));
    EXPECT_EQ(value, resultant(f, terms({{1, 4}, {1, 0}})) * resultant(f, terms({{1, 3}, {5, 2}, {1, 0}})));
}

// Degrees far past any dense table: the terms decide.
TEST(Resultant, SparseOperandsOfHugeDegree) {
    const Poly<Rational> x2p1 = px({{Rational(1), {2}}, {Rational(1), {0}}});
    EXPECT_EQ(resultant(px({{Rational(1), {100000000}}, {Rational(1), {0}}}), x2p1), Rational(4));
    // x^(10^8) + x + 1 modulo x^2 + 1 is x + 2: res(x^2 + 1, x + 2) = 5.
    EXPECT_EQ(resultant(px({{Rational(1), {100000000}}, {Rational(1), {1}}, {Rational(1), {0}}}), x2p1), Rational(5));
    // res(f, x - 2) = (-1)^m f(2).
    mpz_class two_power;
    mpz_ui_pow_ui(two_power.get_mpz_t(), 2, 1000000);
    const Poly<Rational> f = px({{Rational(1), {1000000}}, {Rational(-1), {0}}});
    const Poly<Rational> x_minus_2 = px({{Rational(1), {1}}, {Rational(-2), {0}}});
    EXPECT_EQ(resultant(f, x_minus_2), Rational(mpz_class(two_power - 1)));
    EXPECT_EQ(resultant(x_minus_2, px({{Rational(1), {1000001}}, {Rational(-1), {0}}})),
              Rational(mpz_class(2 * two_power - 1)));
    // A constant operand: res(3, f) = 3^deg f.
    mpz_class three_power;
    mpz_ui_pow_ui(three_power.get_mpz_t(), 3, 1000000);
    EXPECT_EQ(resultant(cst(3, kVarsX), f), Rational(three_power));
    // The measure bound at degree 80: x^80 + 1 has its roots on the unit
    // circle, and alpha^(10^9) = 1 for each (alpha^160 = 1), so res(f, g) =
    // prod (alpha + 2) = g(-2) = 2^80 + 1.
    mpz_class two_80;
    mpz_ui_pow_ui(two_80.get_mpz_t(), 2, 80);
    EXPECT_EQ(resultant(px({{Rational(1), {1000000000}}, {Rational(1), {1}}, {Rational(1), {0}}}),
                        px({{Rational(1), {80}}, {Rational(1), {0}}})),
              Rational(mpz_class(two_80 + 1)));
    // A shared root: x^(3·10^7) - 1 and x^2 + x + 1.
    EXPECT_EQ(resultant(px({{Rational(1), {30000000}}, {Rational(-1), {0}}}),
                        px({{Rational(1), {2}}, {Rational(1), {1}}, {Rational(1), {0}}})),
              Rational(0));
}

// A linear operand b1·x + b0 with single-term coefficients in y: the
// resultant in x, specialised at y = y0, is the resultant of the
// specialisations (b1(y0) != 0 keeps the degrees), checked against the
// Euclidean algorithm over Q.
TEST(ResultantInVariable, LinearOperandAgreesWithTheEuclideanAlgorithmAtPoints) {
    const uint64_t seed = 2026121304;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> small(-4, 4);
    std::uniform_int_distribution<uint32_t> ex(0, 3), degree(1, 7);
    const auto at = [](const Poly<Rational>& p, const Rational& y0) {
        Poly<Rational> u(Rational(0), kVarsX);
        for (const auto& t : p.terms)
            u = u + px({{t.coefficient * rational_pow(y0, t.monomial.exponent_or_zero(1)), {t.monomial.exponent_or_zero(0)}}});
        return u;
    };
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        const uint32_t m = degree(gen);
        Poly<Rational> f = poly(XY, {{Rational(small(gen) == 0 ? 1 : 3), {m, ex(gen)}}});
        for (int t = 0; t < 4; ++t) f = f + poly(XY, {{Rational(small(gen)), {ex(gen) % (m + 1), ex(gen)}}});
        Poly<Rational> g = poly(XY, {{Rational(small(gen) == 0 ? -2 : 5, 1 + ex(gen)), {1, ex(gen)}}});
        if (round % 4 != 3) g = g + poly(XY, {{Rational(small(gen)), {0, ex(gen)}}});
        const bool first = round % 2 == 0;
        SCOPED_TRACE("f = " + f.to_string() + ", g = " + g.to_string());
        const Poly<Rational> r = first ? resultant_sylvester(g, f, "x") : resultant_sylvester(f, g, "x");
        for (const long y : {1L, -2L, 3L}) {
            const Rational y0(y, 2);
            const Poly<Rational> fu = at(f, y0), gu = at(g, y0);
            if (total_degree(fu) != m) continue;  // the leading coefficient vanishes at y0
            Rational value(0);
            for (const auto& t : r.terms) value += t.coefficient * rational_pow(y0, t.monomial.exponent_or_zero(0));
            EXPECT_EQ(value, first ? euclidean_resultant(gu, fu) : euclidean_resultant(fu, gu)) << "y = " << y0.to_string();
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    // Huge degrees stay two terms: res(x^(10^6) - 1, x - y) = y^(10^6) - 1.
    const Poly<Rational> r = resultant_sylvester(poly(XY, {{Rational(1), {1000000, 0}}, {Rational(-1), {0, 0}}}),
                                                 poly(XY, {{Rational(1), {1, 0}}, {Rational(-1), {0, 1}}}), "x");
    EXPECT_EQ(r, poly({"y"}, {{Rational(1), {1000000}}, {Rational(-1), {0}}}));
}

TEST(ResultantModular, ResidueHelpers) {
    const int64_t p = 2147483629;
    const Poly<Rational> f = px({{Rational(1, 2), {2}}, {-3, {0}}});
    const std::vector<int64_t> r = poly_residues_mod_prime(f, p);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2] * 2 % p, 1);
    EXPECT_EQ(r[0], p - 3);
    EXPECT_EQ(r[1], 0);
    // res(x^2 - 1, x - 2) = 3; res(3, deg 7) = 3^7 through the swap.
    EXPECT_EQ(resultant_mod_prime({-1, 0, 1}, {-2, 1}, p), 3);
    EXPECT_EQ(resultant_mod_prime({3}, {1, 2, 3, 4, 5, 6, 7, 8}, p), 2187);
    EXPECT_EQ(resultant_mod_prime({}, {1, 2, 3, 4, 5, 6, 7, 8}, p), 0);
}

TEST(ResultantInVariable, KnownValues) {
    const std::vector<std::string> XY = {"x", "y"};
    const auto x = var(0, XY), y = var(1, XY), one = cst(1, XY);
    const Poly<Rational> Y = Poly<Rational>(std::size_t{0}, {"y"}), oneY = Poly<Rational>(Rational(1), {"y"});
    EXPECT_EQ(resultant_sylvester(x * x + y, x - y, "x"), Y * Y + Y);
    EXPECT_EQ(resultant_sylvester(x * x + y, x - y, "x").variables, std::vector<std::string>{"y"});
    EXPECT_EQ(discriminant_in_variable(x * x + y * x + one, 0), Y * Y - Poly<Rational>(Rational(4), {"y"}));
    // The leading coefficient y is divided out exactly: 1 - 4y, not y - 4y^2.
    EXPECT_EQ(discriminant_in_variable(y * x * x + x + one, 0), oneY - Poly<Rational>(Rational(4), {"y"}) * Y);
    EXPECT_EQ(discriminant_in_variable(y * x + one, 0), Poly<Rational>(Rational(0), {"y"}));
    EXPECT_TRUE(discriminant_in_variable(x, 5).variables.empty());
    // A name neither operand holds gives 1; one only p holds gives q^m.
    EXPECT_EQ(resultant_sylvester(x + y, x * y, "z"), one);
    EXPECT_EQ(resultant_sylvester(x * x + one, y + one, "x"), (Y + oneY) * (Y + oneY));
    EXPECT_TRUE(resultant_sylvester(cst(0, XY), x, "x").terms.empty());
    EXPECT_EQ(merge_variable_lists_except(x, Poly<Rational>(std::size_t{0}, {"y", "z"}), "y"),
              (std::vector<std::string>{"x", "z"}));
    const auto coeffs = coefficients_in_variable(x * x * y + cst(3, XY) * x + y - one, 0, {"y"});
    ASSERT_EQ(coeffs.size(), 3u);
    EXPECT_EQ(coeffs[0], Y - oneY);
    EXPECT_EQ(coeffs[1], Poly<Rational>(Rational(3), {"y"}));
    EXPECT_EQ(coeffs[2], Y);
    const auto whole = coefficients_in_variable(x * x * y + cst(3, XY) * x + y - one, std::nullopt, {"y"});
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0], Poly<Rational>(Rational(2), {"y"}) * Y + Poly<Rational>(Rational(2), {"y"}));
}

// The resultant in x of polynomials in x, y, z agrees with the univariate
// resultant of their specialisations at random (y, z) where the leading
// coefficients in x stay nonzero.
TEST(ResultantInVariable, AgreesWithSpecialisations) {
    const uint64_t seed = 31415;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    const std::vector<std::string> XYZ = {"x", "y", "z"};
    for (int round = 0; round < 6; ++round) {
        const Poly<Rational> a = random_poly(gen, XYZ, 6, 4, 9, 2) + var(0, XYZ) * var(0, XYZ) * var(0, XYZ);
        const Poly<Rational> b = random_poly(gen, XYZ, 5, 3, 9) + var(1, XYZ) * var(0, XYZ) * var(0, XYZ);
        const Poly<Rational> r = resultant_sylvester(a, b, "x");
        for (int k = 0; k < 3; ++k) {
            const std::vector<Rational> pt = random_point(gen, 2);
            const Poly<Rational> as = evaluate_and_drop_variable(evaluate_and_drop_variable(a, 2, pt[1]), 1, pt[0]);
            const Poly<Rational> bs = evaluate_and_drop_variable(evaluate_and_drop_variable(b, 2, pt[1]), 1, pt[0]);
            if (degree_in(as, 0) != degree_in(a, 0) || degree_in(bs, 0) != degree_in(b, 0)) continue;
            EXPECT_EQ(evaluate_polynomial(r, pt), resultant(as, bs)) << a.to_string() << " ; " << b.to_string();
        }
    }
}

TEST(SubresultantChain, KnownChains) {
    const auto a = px({{2, {4}}, {3, {1}}, {1, {0}}}), b = px({{3, {2}}, {1, {1}}, {2, {0}}});
    const SubresultantChain c = subresultant_chain(a, b);
    ASSERT_EQ(c.polynomials.size(), 4u);
    EXPECT_EQ(c.polynomials[2], px({{Rational(103, 2), {1}}, {Rational(47, 2), {0}}}));
    EXPECT_EQ(c.polynomials[3], px({{Rational(1917, 4), {0}}}));
    ASSERT_EQ(c.leading_coefficients.size(), 2u);
    EXPECT_EQ(c.leading_coefficients[1], Rational(1917, 4));
    const SubresultantChain d = subresultant_chain(px({{1, {4}}, {1, {0}}}), px({{1, {2}}, {1, {1}}}));
    ASSERT_EQ(d.polynomials.size(), 4u);
    EXPECT_EQ(d.polynomials[2], px({{-1, {1}}, {1, {0}}}));
    EXPECT_EQ(d.polynomials[3], px({{2, {0}}}));
    EXPECT_EQ(univariate_gcd_subresultant(px({{2, {2}}, {-2, {0}}}), px({{4, {1}}, {-4, {0}}})),
              px({{1, {1}}, {-1, {0}}}));
    EXPECT_EQ(univariate_gcd_subresultant(px({}), px({{1, {2}}, {1, {0}}})), px({{1, {2}}, {1, {0}}}));
    EXPECT_EQ(univariate_gcd_subresultant(px({}), px({{5, {0}}})), px({{1, {0}}}));
    EXPECT_TRUE(univariate_gcd_subresultant(px({}), px({})).terms.empty());
    EXPECT_EQ(error_code([] { subresultant_chain(var(0, {"x", "y"}), var(0, kVarsX)); }), 400);
}

// The last entry of the chain is a gcd: it divides both and the cofactors are coprime.
TEST(SubresultantChain, LastEntryIsAGcd) {
    const uint64_t seed = 271828;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 10; ++round) {
        const Poly<Rational> g = random_poly(gen, kVarsX, 3, 4, 9) + var(0, kVarsX);
        const Poly<Rational> a = g * random_poly(gen, kVarsX, 4, 5, 9, 3), b = g * random_poly(gen, kVarsX, 4, 5, 9);
        if (a.terms.empty() || b.terms.empty()) continue;
        EXPECT_EQ(univariate_gcd_subresultant(a, b), gcd_multivariate(a, b) == cst(0, kVarsX) ? cst(0, kVarsX)
                                                                                          : make_monic(gcd_multivariate(a, b)));
    }
}

}  // namespace
}  // namespace tovalix
