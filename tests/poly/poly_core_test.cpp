// Tests of Poly<T> construction, term insertion, linear arithmetic and queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/error.h"
#include "poly/coefficients.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;
using V = std::vector<std::string>;

// A zero value gives no terms at all. A nonzero constant over an empty variable list gives one
// term with an empty monomial.
TEST(PolyCore, Constructors) {
    EXPECT_TRUE(Poly<Rational>(Rational(0), V{"x", "y"}).terms.empty());
    Poly<Rational> five(Rational(5), V{});
    ASSERT_EQ(five.terms.size(), 1u);
    EXPECT_EQ(five.terms[0].monomial.count(), 0u);

    Poly<Rational> y = var(1, {"x", "y", "z"});
    ASSERT_EQ(y.terms.size(), 1u);
    EXPECT_EQ(y.terms[0].monomial, (Monomial{0, 1, 0}));
    EXPECT_TRUE(y.terms[0].coefficient.is_one());
    EXPECT_EQ(y.reserved, 2u);

    V eight{"a", "b", "c", "d", "e", "f", "g", "h"};
    Poly<Rational> x7 = var(7, eight);
    // A monomial over eight variables is expected on the heap, and exponent(7) still reads its
    // last field.
    EXPECT_TRUE(x7.terms[0].monomial.on_heap());
    EXPECT_EQ(x7.terms[0].monomial.exponent(7), 1u);

    // An index past the variables used to write out of bounds.
    EXPECT_THROW(var(3, {"x", "y", "z"}), Error);
    // An index equal to or past the list length throws, and so does any index into an empty list.
    EXPECT_THROW(var(0, {}), Error);
}

TEST(PolyCore, AddTermKeepsLexOrderMergesAndCancels) {
    // For each order kind the stored terms come out ascending in lex (1, y, x), so order_kind does
    // not change the storage order.
    for (MonomialOrderKind kind : {Lex, DegRevLex, NegDegLex}) {
        Poly<Rational> p(Rational(0), V{"x", "y"});
        p.order_kind = kind;
        p.add_term(Monomial{0, 1}, Rational(1));
        p.add_term(Monomial{1, 0}, Rational(2));
        p.add_term(Monomial{0, 0}, Rational(3));
        ASSERT_EQ(p.terms.size(), 3u);
        EXPECT_EQ(p.terms[0].monomial, (Monomial{0, 0}));
        EXPECT_EQ(p.terms[1].monomial, (Monomial{0, 1}));
        EXPECT_EQ(p.terms[2].monomial, (Monomial{1, 0}));
    }
    Poly<Rational> p(Rational(0), V{"x"});
    Monomial m{3};
    Rational c(4);
    p.add_term(Monomial{3}, Rational(4));
    // Adding the opposite coefficient removes the term instead of keeping a zero coefficient.
    p.add_term(Monomial{3}, Rational(-4));
    EXPECT_TRUE(p.terms.empty());
    Rational zero;
    // Both arguments are passed as rvalues, yet m is read afterwards. A zero coefficient has to
    // return before anything is moved from.
    p.add_term(std::move(m), std::move(zero));
    EXPECT_TRUE(p.terms.empty());
    EXPECT_EQ(m.count(), 1u);  // NOLINT: a zero coefficient leaves the arguments untouched
    // Short monomials are extended; longer ones with nonzero extras are refused.
    p.add_term(Monomial{}, Rational(1));
    EXPECT_EQ(p.terms[0].monomial, (Monomial{0}));
    EXPECT_THROW(p.add_term(Monomial{1, 1}, Rational(1)), Error);

    Poly<Rational> src = var(0, {"x"});
    src.order_kind = NegDegLex;
    Poly<Rational> dst;
    // Move assignment empties the source's terms but keeps its order_kind.
    dst = std::move(src);
    EXPECT_EQ(src.order_kind, NegDegLex);  // NOLINT: moved-from keeps its order fields
    EXPECT_TRUE(src.terms.empty());        // NOLINT
    EXPECT_EQ(dst.terms.size(), 1u);
}

// normalize_terms against the plain definition: a stable sort of the terms,
// then equal monomials summed in order and zero sums dropped. The lists mix
// ascending runs, repeats and cancelling pairs. The last rounds are long
// lists, sorted by packed exponents: small exponents (many repeats), wide
// ones that still pack into a word, and wider ones that do not.
TEST(PolyCore, NormalizeTermsMatchesStableSortAndMerge) {
    const uint64_t seed = 77;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> cd(-3, 3);
    for (int round = 0; round < 210; ++round) {
        Poly<Rational> p(Rational(0), V{"x", "y", "z"});
        const bool long_list = round >= 200;
        // Rounds 0 to 199 build 0 to 39 terms. Rounds 200 to 209 build 512, 913, and so on up to
        // 512 + 9*401 = 4121 terms.
        const int n = long_list ? 512 + (round - 200) * 401 : round % 40;
        // Short lists and rounds 200 to 203 use exponents 0 to 3. Rounds 204 to 207 go up to 2^21
        // - 1, and rounds 208 and 209 up to 2^30.
        const uint32_t top = !long_list || round < 204 ? 3 : round < 208 ? (1u << 21) - 1 : (1u << 30);
        std::uniform_int_distribution<uint32_t> ed(0, top);
        for (int k = 0; k < n; ++k) {
            // Numerators lie in -3..3 and denominators cycle through 1, 2, 3. Terms are pushed
            // directly, so zero coefficients and repeated monomials reach normalize_terms
            // unmerged.
            p.terms.push_back(PolyTerm<Rational>{Monomial{ed(gen), ed(gen), ed(gen)}, Rational(cd(gen), 1 + k % 3)});
        }
        // Every fifth round presorts the list, which covers input that is already ordered but
        // still has repeats.
        if (round % 5 == 0) std::sort(p.terms.begin(), p.terms.end(), [](const auto& a, const auto& b) {
            return lex_compare(a.monomial, b.monomial) < 0;
        });
        TermVector<Rational> ref = p.terms;
        std::stable_sort(ref.begin(), ref.end(),
                         [](const auto& a, const auto& b) { return lex_compare(a.monomial, b.monomial) < 0; });
        TermVector<Rational> merged;
        // Each run of equal monomials is summed and kept only if the sum is nonzero, so a lone
        // zero-coefficient term is dropped too.
        for (std::size_t i = 0; i < ref.size();) {
            Rational sum = ref[i].coefficient;
            std::size_t j = i + 1;
            for (; j < ref.size() && ref[j].monomial == ref[i].monomial; ++j) sum = sum + ref[j].coefficient;
            if (!sum.is_zero()) merged.push_back(PolyTerm<Rational>{ref[i].monomial, sum});
            i = j;
        }
        p.normalize_terms();
        // Sizes are checked first so that a mismatch ends the round before the loop indexes past
        // merged.
        ASSERT_EQ(p.terms.size(), merged.size()) << "round " << round;
        for (std::size_t i = 0; i < merged.size(); ++i) {
            EXPECT_EQ(p.terms[i].monomial, merged[i].monomial);
            EXPECT_EQ(p.terms[i].coefficient, merged[i].coefficient);
        }
    }
}

TEST(PolyCore, SumsDifferencesAndVariableMerging) {
    V x{"x"};
    Poly<Rational> s = (var(0, x) + cst(1, x)) + (-var(0, x));
    EXPECT_EQ(s, cst(1, x));
    Poly<Rational> z = var(0, x) - var(0, x);
    EXPECT_TRUE(z.terms.empty());
    // A difference that cancels to zero still keeps its variable list.
    EXPECT_EQ(z.variables, x);

    // Differing lists are merged with the left operand's variables first: {x} + {y} gives {x, y},
    // and {y} + {x} gives {y, x}.
    Poly<Rational> xy = var(0, {"x"}) + var(0, {"y"});
    EXPECT_EQ(xy.variables, (V{"x", "y"}));
    EXPECT_EQ(xy.terms.size(), 2u);
    EXPECT_EQ((var(0, {"y"}) + var(0, {"x"})).variables, (V{"y", "x"}));

    Poly<Rational> a = var(0, {"x", "y"});
    a.order_kind = NegDegLex;
    a.block_size = 3;
    Poly<Rational> b = var(1, {"x", "y"});
    // With equal lists, order_kind and block_size come from the left operand, so b + a gets b's
    // Lex. Adding the new variable z resets block_size to 0.
    EXPECT_EQ((a + b).order_kind, NegDegLex);
    EXPECT_EQ((a + b).block_size, 3u);
    EXPECT_EQ((a + var(0, {"z"})).block_size, 0u);
    EXPECT_EQ((b + a).order_kind, Lex);

    // Duplicates are dropped in first-seen order, so {x, y} and {y, z, z} give {x, y, z}.
    EXPECT_EQ(merge_variable_lists(cst(0, {"x", "y"}), cst(0, {"y", "z", "z"})), (V{"x", "y", "z"}));
}

TEST(PolyCore, SumsAgreeWithEvaluation) {
    std::mt19937_64 gen(3);
    V v{"x", "y", "z"};
    for (int trial = 0; trial < 30; ++trial) {
        Poly<Rational> a = random_poly(gen, v, 40, 5, 50, 4);
        Poly<Rational> b = random_poly(gen, v, 40, 5, 50, 4);
        auto pt = random_point(gen, 3);
        Poly<Rational> s = a + b, d = a - b;
        // Both results must be well formed before evaluation is used to compare them at a random
        // three-coordinate point.
        ASSERT_TRUE(well_formed(s));
        ASSERT_TRUE(well_formed(d));
        EXPECT_EQ(evaluate_polynomial(s, pt), evaluate_polynomial(a, pt) + evaluate_polynomial(b, pt));
        EXPECT_EQ(evaluate_polynomial(d, pt), evaluate_polynomial(a, pt) - evaluate_polynomial(b, pt));
        EXPECT_TRUE((a - a).terms.empty());
    }
}

TEST(PolyCore, ChangeVariablesScaleAndDivide) {
    Poly<Rational> p = poly({"x", "y"}, {{Rational(1), {2, 1}}});
    // Reordering the list permutes the exponent fields: x^2 y over (y, x) becomes {1, 2}.
    Poly<Rational> q = change_variables(p, {"y", "x"});
    EXPECT_EQ(q.terms[0].monomial, (Monomial{1, 2}));
    // Dropping y turns both x^2 y and x^2 into x^2, and they merge into one term with coefficient
    // 2.
    Poly<Rational> r = change_variables(poly({"x", "y"}, {{Rational(1), {2, 1}}, {Rational(1), {2, 0}}}), {"x"});
    ASSERT_EQ(r.terms.size(), 1u);
    EXPECT_EQ(r.terms[0].coefficient, Rational(2));

    // Scaling by zero yields no terms, while dividing by zero throws code 201.
    EXPECT_TRUE(scale(p, Rational(0)).terms.empty());
    try {
        divide_by_constant(p, Rational(0));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 201);
        EXPECT_STREQ(e.what(), "Poly: division by zero");
    }
    EXPECT_EQ(divide_by_constant(scale(p, Rational(6)), Rational(2)), scale(p, Rational(3)));
}

TEST(PolyCore, DegreesAndLeadingTerms) {
    V v{"x", "y"};
    Poly<Rational> p = poly(v, {{Rational(1), {2, 0}}, {Rational(1), {0, 3}}});
    struct Case {
        MonomialOrderKind kind;
        Monomial lead;
    };
    // For p = x^2 + y^3, Lex and NegDegLex lead with x^2. DegLex, DegRevLex and NegLex lead with
    // y^3.
    const Case cases[] = {{Lex, {2, 0}}, {DegLex, {0, 3}}, {DegRevLex, {0, 3}}, {NegLex, {0, 3}}, {NegDegLex, {2, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Poly<Rational> q = p;
        q.order_kind = c.kind;
        EXPECT_EQ(leading_monomial(q), c.lead);
        EXPECT_TRUE(leading_coefficient(q).is_one());
    }
    Poly<Rational> zero(Rational(0), v);
    // The zero polynomial gives a zero leading coefficient and an empty leading monomial instead
    // of throwing.
    EXPECT_TRUE(leading_coefficient(zero).is_zero());
    EXPECT_EQ(leading_monomial(zero).count(), 0u);

    Poly<Rational> d = poly(v, {{Rational(1), {2, 1}}, {Rational(1), {0, 5}}});
    EXPECT_EQ(total_degree(d), 5u);
    EXPECT_EQ(degree_in(d, 0), 2u);
    // An index past the variables gives degree 0.
    EXPECT_EQ(degree_in(d, 7), 0u);

    Poly<Rational> lin = poly({"x"}, {{Rational(2), {1}}, {Rational(4), {0}}});
    // The leading coefficient is divided out, so 2x + 4 becomes x + 2. Zero stays zero.
    EXPECT_EQ(make_monic(lin), poly({"x"}, {{Rational(1), {1}}, {Rational(2), {0}}}));
    EXPECT_TRUE(make_monic(zero).terms.empty());

    Poly<Rational> messy(Rational(0), {"x"});
    messy.append_term(Monomial{2}, Rational(1));
    messy.append_term(Monomial{0}, Rational(3));
    messy.append_term(Monomial{2}, Rational(-1));
    // The result holds only the constant 3, so drop_zero_terms must also merge away the x^2 and
    // -x^2 entries that were appended separately.
    Poly<Rational> clean = drop_zero_terms(messy);
    ASSERT_EQ(clean.terms.size(), 1u);
    EXPECT_EQ(clean.terms[0].coefficient, Rational(3));
}

TEST(PolyCore, CoefficientLookupAndText) {
    Poly<Rational> p = poly({"x"}, {{Rational(3), {2}}, {Rational(1), {0}}});
    EXPECT_EQ(coefficient_of(p, Monomial{2}), Rational(3));
    EXPECT_TRUE(coefficient_of(p, Monomial{3}).is_zero());
    // A monomial whose length differs from the variable list finds no match and reads as zero.
    EXPECT_TRUE(coefficient_of(p, Monomial{2, 0}).is_zero());
    EXPECT_TRUE(coefficient_of(Poly<Rational>(Rational(0), {"x"}), Monomial{0}).is_zero());
    Rational z = coefficient_of(p, Monomial{5});
    // The returned zero is a copy, so changing z leaves p unchanged.
    z = z + Rational(7);
    EXPECT_TRUE(coefficient_of(p, Monomial{5}).is_zero());
    EXPECT_EQ(constant_term(p), Rational(1));

    // Terms print in stored ascending order with each coefficient in parentheses. An empty
    // polynomial prints "0".
    EXPECT_EQ(p.to_string(), "(1) + (3)*x^2");
    EXPECT_EQ(Poly<Rational>(Rational(0), {"x"}).to_string(), "0");
    EXPECT_EQ(poly({"x", "y"}, {{Rational(-1, 2), {1, 1}}}).to_string(), "(-1/2)*x*y");
    EXPECT_EQ(not_available_text(), "not available");
}

}  // namespace
}  // namespace tovalix
