// Tests of the polynomial product: evaluation checks, parallel path, large coefficients, powers.
#include <gtest/gtest.h>

#include <future>
#include <random>

#include "base/deadline.h"
#include "base/error.h"
#include "base/thread_pool.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;
using V = std::vector<std::string>;

// The product checked against evaluation at several random points.
void expect_product(const Poly<Rational>& a, const Poly<Rational>& b, const Poly<Rational>& r,
                    std::mt19937_64& gen) {
    ASSERT_TRUE(well_formed(r));
    // Small values keep the powers of high-degree products cheap to evaluate.
    const long span = total_degree(r) > 200 ? 2 : 9;
    for (int k = 0; k < 3; ++k) {
        auto pt = random_point(gen, r.variables.size(), span, span == 2 ? 2 : 7);
        // Evaluate a and b through the merged variable list.
        Poly<Rational> ea = change_variables(a, r.variables), eb = change_variables(b, r.variables);
        ASSERT_EQ(evaluate_polynomial(r, pt), evaluate_polynomial(ea, pt) * evaluate_polynomial(eb, pt));
    }
}

TEST(PolyMul, SmallEdgeCases) {
    std::mt19937_64 gen(1);
    V v{"x", "y"};
    Poly<Rational> x = var(0, v), y = var(1, v);
    Poly<Rational> zero(Rational(0), v);
    zero.order_kind = NegDegLex;
    Poly<Rational> z = zero * (x + y);
    EXPECT_TRUE(z.terms.empty());
    EXPECT_EQ(z.order_kind, NegDegLex);
    // Cancelling products leave no zero term.
    Poly<Rational> d = (x - y) * (x + y);
    EXPECT_EQ(d, x * x - y * y);
    EXPECT_EQ(d.terms.size(), 2u);
    // Operands over [x, y] and [y, z] give a product over [x, y, z].
    Poly<Rational> p = (var(0, {"x", "y"}) + cst(1, {"x", "y"})) * (var(0, {"y", "z"}) + var(1, {"y", "z"}));
    EXPECT_EQ(p.variables, (V{"x", "y", "z"}));
    expect_product(var(0, {"x", "y"}) + cst(1, {"x", "y"}), var(0, {"y", "z"}) + var(1, {"y", "z"}), p, gen);
    // Constants over no variables.
    EXPECT_EQ((cst(3, {}) * cst(-2, {})), cst(-6, {}));
}

TEST(PolyMul, RandomProductsAgreeWithEvaluation) {
    std::mt19937_64 gen(42);
    struct Shape {
        V vars;
        int terms;
        uint32_t max_exp;
        long max_num, max_den;
    };
    const Shape shapes[] = {
        {{"x"}, 30, 40, 100, 1},
        {{"x", "y"}, 40, 12, 1000, 5},
        {{"x", "y", "z", "t"}, 60, 6, 1000000, 1},
        {{"a", "b", "c", "d", "e", "f", "g"}, 25, 4, 50, 3},  // heap monomials
        {{"x", "y"}, 20, 9000, 20, 1},                       // wide exponents: hash path
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.vars.size());
        for (int trial = 0; trial < 5; ++trial) {
            Poly<Rational> a = random_poly(gen, s.vars, s.terms, s.max_exp, s.max_num, s.max_den);
            Poly<Rational> b = random_poly(gen, s.vars, s.terms, s.max_exp, s.max_num, s.max_den);
            Poly<Rational> r = a * b;
            expect_product(a, b, r, gen);
            EXPECT_EQ(r, multiply_sequential(a, b));
            EXPECT_EQ(r, b * a);
        }
    }
}

TEST(PolyMul, HugeExponentsAndCoefficients) {
    std::mt19937_64 gen(5);
    V v{"x", "y", "z"};
    // Exponents near 2^30 in every variable do not fit one packed word.
    Poly<Rational> a = poly(v, {{Rational(3), {1u << 30, 5, 1u << 29}}, {Rational(-1), {0, 1u << 30, 7}}, {Rational(2), {1, 1, 1}}});
    Poly<Rational> b = poly(v, {{Rational(5), {1u << 30, 0, 1}}, {Rational(1), {2, 1u << 29, 0}}});
    Poly<Rational> r = a * b;
    EXPECT_EQ(r.terms.size(), 6u);
    EXPECT_TRUE(well_formed(r));
    // Exponents that would pass 2^32 - 1 are refused instead of wrapping.
    Poly<Rational> big = poly({"x"}, {{Rational(1), {0xffffffffu}}});
    EXPECT_THROW(big * var(0, {"x"}), Error);
    EXPECT_THROW(poly_pow(var(0, {"x"}) + cst(1, {"x"}), 1ull << 33), Error);

    // Coefficients beyond 64 bits and products beyond 128 bits take the GMP path.
    Poly<Rational> c = random_poly(gen, {"x", "y"}, 30, 8, 1000, 1);
    Poly<Rational> w = scale(c, Rational(mpz_class("123456789012345678901234567890123")));
    Poly<Rational> wp = w * w;
    expect_product(w, w, wp, gen);
    Poly<Rational> half = scale(c, Rational(mpz_class("3"), mpz_class("1267650600228229401496703205376")));
    expect_product(half, c, half * c, gen);
}

TEST(PolyMul, PowersMatchRepeatedProducts) {
    V v{"x", "y", "z"};
    Poly<Rational> s = var(0, v) + scale(var(1, v), Rational(2)) - var(2, v) + cst(1, v, 3);
    Poly<Rational> rep = cst(1, v);
    for (uint64_t e = 0; e <= 9; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(poly_pow(s, e), rep);
        rep = rep * s;
    }
    EXPECT_EQ(poly_pow(Poly<Rational>(Rational(0), v), 3).terms.size(), 0u);
}

// Operands large enough for the pool (both above every threshold).
struct Large {
    Poly<Rational> a, b;
    Large() {
        std::mt19937_64 gen(9);
        V v{"x", "y", "z"};
        a = random_poly(gen, v, 900, 16, 1000, 2);
        b = random_poly(gen, v, 900, 16, 1000, 2);
        // Terms that cancel across chunks: add and subtract a shifted copy.
        b = b + var(0, v) * a - a * var(0, v);
    }
};

TEST(PolyMul, ParallelProductEqualsSequential) {
    Large L;
    ASSERT_GE(std::min(L.a.terms.size(), L.b.terms.size()), 256u);
    ASSERT_GE(L.a.terms.size() * L.b.terms.size(), std::size_t(1) << 19);
    Poly<Rational> par = L.a * L.b;
    Poly<Rational> seq = multiply_sequential(L.a, L.b);
    Poly<Rational> rows(Rational(0), L.a.variables);
    rows.terms = poly_detail::multiply_rows(L.a, L.b, 0, L.a.terms.size());
    EXPECT_EQ(par, seq);
    EXPECT_EQ(par, rows);
    EXPECT_EQ(par.terms.size(), seq.terms.size());
    std::mt19937_64 gen(2);
    expect_product(L.a, L.b, par, gen);
}

// A product whose deadline has passed stops with Error 304, on one thread
// and on several (its workers stop too, and nothing waits for them forever);
// the next product is whole.
TEST(PolyMul, ProductPastItsDeadlineStopsWithTheError) {
    Large L;
    const Poly<Rational> expected = multiply_sequential(L.a, L.b);
    for (std::size_t threads : {1u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        set_wall_clock_limit(1);
        set_wall_clock_deadline_ns_for_testing(0);
        try {
            multiply_on_threads(L.a, L.b, threads);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 304);
        }
        set_wall_clock_limit(0);
        EXPECT_EQ(multiply_on_threads(L.a, L.b, threads), expected);
    }
}

TEST(PolyMul, ParallelProductFromInsidePoolTasks) {
    // Products started on every worker at once must not wait on queued work forever.
    Large L;
    Poly<Rational> expected = multiply_sequential(L.a, L.b);
    ThreadPool& pool = ThreadPool::instance();
    std::vector<std::future<bool>> futures;
    for (std::size_t k = 0; k < pool.worker_count() * 2 + 2; ++k) {
        futures.push_back(pool.submit([&L, &expected] { return L.a * L.b == expected; }));
    }
    for (auto& f : futures) EXPECT_TRUE(f.get());
}

// The packed kernels (word, 128-bit and GMP accumulators; one thread, the
// pool and four threads) against the plain merge of the rows a_i * b, term for term. The scales
// push the coefficients past each accumulator's bound (-2^63 is the one
// word whose magnitude needs 64 bits).
TEST(PolyMul, KernelsAgreeWithRowMerge) {
    const uint64_t seed = 20261214;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    struct Shape {
        V vars;
        int terms;
        uint32_t max_exp;
        long max_num, max_den;
        const char* scale;
    };
    const Shape shapes[] = {
        {{"w", "x", "y", "z"}, 130, 12, 1000, 1, "1"},
        {{"w", "x", "y", "z"}, 130, 12, 1000, 1, "4294967296"},
        {{"w", "x", "y", "z"}, 130, 12, 1000, 1, "36893488147419103232"},
        {{"w", "x", "y", "z"}, 130, 12, 2, 1, "-9223372036854775808"},
        {{"w", "x", "y", "z"}, 130, 12, 2, 1, "4611686018427387903"},
        {{"x", "y", "z"}, 130, 30, 50, 3, "1"},
        {{"x", "y", "z", "t", "u"}, 130, 6, 7, 1, "1"},
        {{"x", "y"}, 60, 400, 100, 1, "1"},
        // Scattered exponents: one term per group, so the hash kernel runs.
        {{"s", "t", "u", "x", "y", "z"}, 130, 200, 1000, 3, "1"},
        {{"s", "t", "u", "x", "y", "z"}, 130, 200, 2, 1, "-9223372036854775808"},
        {{"s", "t", "u", "x", "y", "z"}, 130, 200, 1000, 1, "36893488147419103232"},
        {{"x"}, 130, 500, 1000000, 1, "1"},
        // Exponents of more than 64 bits together: keys of two words.
        {{"s", "t", "u", "x", "y", "z"}, 130, 60000, 1000, 3, "1"},
        {{"s", "t", "u", "x", "y", "z"}, 130, 60000, 2, 1, "36893488147419103232"},
        // Sums past 2^63 in 128-bit accumulators (two records a term), more
        // terms than one segment of records holds on one thread.
        {{"x", "y", "z"}, 700, 16, 1000, 1, "4503599627370496"},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.vars.size()) + " variables, scale " + s.scale);
        for (int trial = 0; trial < 2; ++trial) {
            Poly<Rational> a = scale(random_poly(gen, s.vars, s.terms, s.max_exp, s.max_num, s.max_den),
                                     Rational(mpz_class(s.scale)));
            Poly<Rational> b = random_poly(gen, s.vars, s.terms, s.max_exp, s.max_num, s.max_den);
            b = b - scale(a, Rational(trial));  // some products cancel
            Poly<Rational> rows = a.empty_like();
            rows.terms = poly_detail::multiply_rows(a, b, 0, a.terms.size());
            EXPECT_EQ(multiply_sequential(a, b), rows);
            EXPECT_EQ(a * b, rows);
            // Cut into ranges of the result for several threads, however small.
            EXPECT_EQ(multiply_on_threads(a, b, 4), rows);
            // An empty or one-term operand, on one thread and on four.
            const Poly<Rational> zero = a.empty_like();
            Poly<Rational> one_term = a.empty_like();
            one_term.terms.push_back(b.terms[b.terms.size() / 2]);
            for (const Poly<Rational>* c : {&zero, static_cast<const Poly<Rational>*>(&one_term)}) {
                SCOPED_TRACE(c->terms.size() == 0 ? "empty operand" : "one-term operand");
                Poly<Rational> c_rows = a.empty_like();
                c_rows.terms = poly_detail::multiply_rows(*c, a, 0, c->terms.size());
                EXPECT_EQ(multiply_sequential(*c, a), c_rows);
                EXPECT_EQ(multiply_on_threads(*c, a, 4), c_rows);
                EXPECT_EQ(multiply_on_threads(a, *c, 4), c_rows);
            }
        }
    }
}

// A homogeneous product reaches a few cells of each block only: the records
// of a chunk are far fewer than the cells the block can hold, and their
// buffer grows with what is emitted (once it was sized by the cells, ten
// megabytes of fresh pages for a result of 6,272 terms).
TEST(PolyMul, HomogeneousProductAgreesWithRowMerge) {
    V v{"w", "x", "y", "z"};
    Poly<Rational> f = poly_pow(var(0, v) + var(1, v) + var(2, v) + var(3, v), 15);
    Poly<Rational> g = f + var(0, v);
    Poly<Rational> rows = f.empty_like();
    rows.terms = poly_detail::multiply_rows(f, g, 0, f.terms.size());
    EXPECT_EQ(rows.terms.size(), 6272u);
    EXPECT_EQ(multiply_sequential(f, g), rows);
    EXPECT_EQ(f * g, rows);
    // Sums beyond one word take two records each (128-bit accumulators).
    Poly<Rational> big = scale(f, Rational(mpz_class("4294967296")));
    Poly<Rational> big_rows = f.empty_like();
    big_rows.terms = poly_detail::multiply_rows(big, g, 0, big.terms.size());
    EXPECT_EQ(multiply_sequential(big, g), big_rows);
    EXPECT_EQ(big * g, big_rows);
}

// Operands with many groups of equal leading exponents: their group pairs
// are cut into slices by result prefix, made and sorted on several threads.
// The leading exponents fill a small box (pairs counted into place by the
// rank of their prefix), scatter over a wide one (radix sort) or span a box
// too large to rank (comparison sort).
TEST(PolyMul, ManyGroupPairsAgreeWithRowMerge) {
    std::mt19937_64 gen(20261215);
    const V v{"p", "q", "r", "s", "t"};
    struct Box {
        uint32_t p, q, r;
    };
    for (const Box box : {Box{5, 5, 150}, Box{5, 5, 100000}, Box{200000, 200000, 200000}}) {
        SCOPED_TRACE("leading exponents below " + std::to_string(box.r));
        // 150 groups of three terms each; the trailing exponents fill a block.
        auto make = [&] {
            Poly<Rational> f(Rational(0), v);
            for (int g = 0; g < 150; ++g) {
                const uint32_t p = gen() % (box.p + 1), q = gen() % (box.q + 1), r = gen() % (box.r + 1);
                for (int k = 0; k < 3; ++k) {
                    std::vector<uint32_t> e{p, q, r, uint32_t(gen() % 6), uint32_t(gen() % 6)};
                    f.terms.push_back(PolyTerm<Rational>{Monomial(e), Rational(long(gen() % 2001) - 1000)});
                }
            }
            f.normalize_terms();
            return f;
        };
        const Poly<Rational> a = make(), b = make();
        Poly<Rational> rows = a.empty_like();
        rows.terms = poly_detail::multiply_rows(a, b, 0, a.terms.size());
        EXPECT_EQ(multiply_sequential(a, b), rows);
        EXPECT_EQ(multiply_on_threads(a, b, 2), rows);
        EXPECT_EQ(multiply_on_threads(a, b, 4), rows);
    }
}

// A large term table freed is kept for the next one (a product freed and
// built again would otherwise fault in its whole size a second time): built
// again, the table lands in the same block, also after a smaller table
// borrowed the block in between. (Sizes far above any other test's, so no
// other kept block fits.)
TEST(PolyMul, LargeTermTablesAreReused) {
    const std::size_t n = (std::size_t(120) << 20) / sizeof(PolyTerm<Rational>);
    const PolyTerm<Rational>* first = nullptr;
    {
        TermVector<Rational> t(n);
        first = t.data();
    }
    {
        TermVector<Rational> t(n * 3 / 4);
        EXPECT_EQ(t.data(), first);
    }
    {
        TermVector<Rational> t(n);
        EXPECT_EQ(t.data(), first);
        EXPECT_TRUE(t.back().coefficient.is_zero());
    }
}

TEST(PolyMul, KaratsubaEqualsProduct) {
    std::mt19937_64 gen(4);
    Poly<Rational> a = random_poly(gen, {"x"}, 120, 200, 1000, 3);
    Poly<Rational> b = random_poly(gen, {"x"}, 90, 150, 1000, 1);
    EXPECT_EQ(karatsuba_multiply(a, b), a * b);
    EXPECT_EQ(poly_multiply_karatsuba(a, b), poly_multiply(a, b));
    Poly<Rational> small = random_poly(gen, {"x"}, 10, 20, 10, 1);
    EXPECT_EQ(karatsuba_multiply(small, b), small * b);
    // Another variable present: still the exact product.
    Poly<Rational> c = random_poly(gen, {"x", "y"}, 80, 20, 100, 1);
    Poly<Rational> d = random_poly(gen, {"x", "y"}, 80, 20, 100, 1);
    EXPECT_EQ(karatsuba_multiply(c, d), c * d);
}

}  // namespace
}  // namespace tovalix
