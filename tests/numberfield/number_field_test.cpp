// Number fields and their elements: arithmetic against the defining
// polynomial, norms multiply, minimal polynomials vanish, the operand checks.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "field_test_util.h"
#include "numberfield/number_field.h"
#include "numberfield/number_field_element.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "poly/resultant.h"

namespace tovalix {
namespace {

using testing_nf::random_element;
using testing_nf::upoly;

// g(a) in K, g in Q[x].
FieldCoordinates evaluate(const NumberField& K, const Poly<Rational>& g, const FieldCoordinates& a) {
    // Sums coefficient * a^e over the terms, the exponent read from variable 0; the zero
    // polynomial gives K.zero().
    FieldCoordinates r = K.zero();
    for (const auto& t : g.terms) r = K.add(r, K.scale(K.power(a, t.monomial.exponent_or_zero(0)), t.coefficient));
    return r;
}

// True for an empty vector as well.
bool is_zero(const FieldCoordinates& v) {
    for (const auto& x : v) {
        if (!x.is_zero()) return false;
    }
    return true;
}

TEST(NumberField, IdentitiesOnRandomElements) {
    // Degrees 1 to 5, including a polynomial with fractional coefficients and the linear x - 3.
    const std::vector<std::vector<Rational>> fields = {
        {1, 0, 1}, {-2, 0, 1}, {-2, 0, 0, 1}, {8, -2, 1, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 1},
        {-1, -1, 0, 0, 0, 1}, {1, 0, -10, 0, 1}, {Rational(1, 2), Rational(-3, 4), 0, 1}, {-3, 1}};
    const uint64_t seed = 20261214;
    // One generator serves all fields in turn, so each field gets other elements; the seed is
    // printed in the trace.
    std::mt19937_64 rng(seed);
    for (const auto& c : fields) {
        const Poly<Rational> f = upoly(c);
        SCOPED_TRACE(f.to_string() + " seed " + std::to_string(seed));
        const NumberField K(f);
        const std::size_t n = K.degree();
        if (n > 1) {
            EXPECT_EQ(K.discriminant(), discriminant(f));  // the polynomial code gives 0 in degree 1
        }
        for (int round = 0; round < 4; ++round) {
            const FieldCoordinates a = random_element(rng, n), b = random_element(rng, n);
            // The norm must be multiplicative and the trace additive.
            EXPECT_EQ(K.norm(K.mul(a, b)), K.norm(a) * K.norm(b));
            EXPECT_EQ(K.trace(K.add(a, b)), K.trace(a) + K.trace(b));
            const Poly<Rational> g = K.minimal_polynomial(a);
            EXPECT_TRUE(is_zero(evaluate(K, g, a))) << g.to_string();
            // The degree of the minimal polynomial divides n, e.g. 2 for an element of a quadratic
            // subfield of a quartic field.
            EXPECT_EQ(n % total_degree(g), 0u);
            // Zero has no inverse and inv throws on it, as checked below.
            if (!is_zero(a)) {
                EXPECT_EQ(K.mul(a, K.inv(a)), K.one());
            }
        }
        // the generator is a root of f, also in degree 1
        EXPECT_TRUE(is_zero(evaluate(K, f, K.generator())));
    }
}

TEST(NumberField, KnownValues) {
    const NumberField K(upoly({-2, 0, 1}));
    // In Q(sqrt 2) the trace of a is a + (-a) = 0 and that of 1 is 2; N(1 + a) = 1 - 2 = -1; (x -
    // 1)^2 = 2 gives x^2 - 2x - 1.
    EXPECT_EQ(K.trace({0, 1}), Rational(0));
    EXPECT_EQ(K.trace({1, 0}), Rational(2));
    EXPECT_EQ(K.norm({1, 1}), Rational(-1));
    EXPECT_EQ(K.discriminant(), Rational(8));
    EXPECT_EQ(K.minimal_polynomial({1, 1}), upoly({-1, -2, 1}));
    EXPECT_EQ(K.minimal_polynomial({3, 0}), upoly({-3, 1}));
    const NumberField Q5(upoly({-5, 0, 1}));
    // (1 + a)/2 is a root of x^2 - x - 1, but a/2 is a root of x^2 - 5/4.
    EXPECT_TRUE(Q5.is_algebraic_integer({Rational(1, 2), Rational(1, 2)}));
    EXPECT_FALSE(Q5.is_algebraic_integer({0, Rational(1, 2)}));
    const NumberField L(upoly({1, 0, -10, 0, 1}));
    // y = a^2 satisfies y^2 - 10y + 1 = 0, so its degree is 2.
    EXPECT_EQ(total_degree(L.minimal_polynomial({0, 0, 1, 0})), 2u);
    const NumberField G(upoly({1, 0, 1}));
    // 1/(1 + i) = (1 - i)/2; reduce also takes a longer vector and folds a^2 to -1.
    EXPECT_EQ(G.inv({1, 1}), (FieldCoordinates{Rational(1, 2), Rational(-1, 2)}));
    EXPECT_EQ(G.reduce({0, 0, 1}), (FieldCoordinates{-1, 0}));
}

TEST(NumberField, RefusesBadInput) {
    struct Case {
        const char* name;
        std::vector<Rational> f;
        const char* message;
    };
    // Each case must throw kInvalidArgument with the fragment in its message; the constant 1 is
    // monic, so it fails on degree instead.
    for (const Case& c : std::vector<Case>{{"not monic", {1, 0, 2}, "monic"},
                                           {"constant", {5}, "monic"},
                                           {"zero", {}, "monic"},
                                           {"degree 0", {1}, "degree"}}) {
        SCOPED_TRACE(c.name);
        try {
            NumberField K(upoly(c.f));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.named_code(), ErrorCode::kInvalidArgument);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    const NumberField R(upoly({-1, 0, 1}));  // x^2 - 1: an algebra, not a field
    // 1 + a is a zero divisor, since (1 + a)(a - 1) = a^2 - 1 = 0.
    EXPECT_THROW(R.inv({1, 1}), Error);
    EXPECT_THROW(R.inv({0, 0}), Error);
    // a coordinate vector of another degree is refused, never read past its end
    EXPECT_THROW(R.mul({1, 2, 3}, {1, 1}), Error);
    EXPECT_THROW(R.trace({1}), Error);
    for (const auto& [f, reason] : std::vector<std::pair<std::vector<Rational>, std::string>>{
             {{-1, 0, 1}, "reducible"}, {{0, 0, 1}, "repeated"}, {{1, 0, 2}, "monic"}}) {
        try {
            // The message must contain the given reason.
            require_field_polynomial(upoly(f), "test");
            ADD_FAILURE() << "accepted " << reason;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

TEST(NumberFieldElement, ArithmeticTextAndFieldChecks) {
    const NumberFieldPtr K = make_number_field(upoly({1, 0, 1}));
    const NumberFieldElement a(FieldCoordinates{0, 1}, K);
    EXPECT_EQ((a * a).coefficients(), (FieldCoordinates{-1, 0}));
    // The constructor reduces its coordinates: a^2 becomes -1.
    EXPECT_EQ(NumberFieldElement(FieldCoordinates{0, 0, 1}, K).coefficients(), (FieldCoordinates{-1, 0}));
    EXPECT_EQ(NumberFieldElement(Rational(5), K).to_string(), "5");
    EXPECT_EQ(NumberFieldElement(K).to_string(), "0");
    // Terms read coefficient*a^k and are joined by " + " even when negative, as in "1 + -3/2*a^2".
    EXPECT_EQ(NumberFieldElement(FieldCoordinates{0, -1}, K).to_string(), "-1*a");
    const NumberFieldPtr C = make_number_field(upoly({-2, 0, 0, 1}));
    EXPECT_EQ(NumberFieldElement(FieldCoordinates{5, 1, 1}, C).to_string(), "5 + a + a^2");
    EXPECT_EQ(NumberFieldElement({1, 0, Rational(-3, 2)}, C).to_string(), "1 + -3/2*a^2");
    EXPECT_TRUE((a * a.inv()).is_one());
    EXPECT_TRUE(a.is_nonzero() && !NumberFieldElement(K).is_nonzero());
    // a*a + 2 = -1 + 2 = 1, so the sum is nonzero.
    EXPECT_TRUE(RingTraits<NumberFieldElement>::is_nonzero(a * a + NumberFieldElement(Rational(2), K)));
    EXPECT_EQ(a.field_ptr(), K.get());
    EXPECT_THROW(NumberFieldElement(K).inv(), Error);
    // A null field pointer is refused.
    EXPECT_THROW(NumberFieldElement(std::vector<Rational>{1}, nullptr), Error);
    // the same polynomial built twice is the same field; another field is refused
    const NumberFieldPtr K2 = make_number_field(upoly({1, 0, 1}));
    EXPECT_TRUE(a == NumberFieldElement(FieldCoordinates{0, 1}, K2));
    const NumberFieldPtr M = make_number_field(upoly({-2, 0, 1}));
    try {
        (void)(a == NumberFieldElement(FieldCoordinates{0, 1}, M));
        ADD_FAILURE() << "elements of Q(i) and Q(sqrt 2) compared";
    } catch (const Error& e) {
        // A field mismatch reports kDimensionMismatch, not kInvalidArgument.
        EXPECT_EQ(e.named_code(), ErrorCode::kDimensionMismatch);
    }
    EXPECT_THROW(a + NumberFieldElement(FieldCoordinates{0, 1}, M), Error);
    // a zero of no field yet takes the other operand's field
    EXPECT_EQ(NumberFieldElement() + a, a);
    EXPECT_EQ(RingTraits<NumberFieldElement>::zero(K) * a, NumberFieldElement(K));
}

TEST(NumberFieldElement, PolynomialsOverK) {
    const NumberFieldPtr K = make_number_field(upoly({-2, 0, 1}));
    const Poly<NumberFieldElement> p = poly_over_field(upoly({-2, 0, 1}), K);
    Poly<NumberFieldElement> linear;
    linear.variables = {"x"};
    // The constant -a goes in first, then x; to_string below shows terms[0] is that constant, so
    // negating it gives x + a.
    linear.add_term(Monomial::zeros(1), NumberFieldElement(FieldCoordinates{0, -1}, K));
    Monomial x = Monomial::zeros(1);
    x.set_exponent(0, 1);
    linear.add_term(Monomial(x), NumberFieldElement(Rational(1), K));
    Poly<NumberFieldElement> conj = linear;
    conj.terms[0].coefficient = -conj.terms[0].coefficient;
    EXPECT_EQ(linear * conj, p);  // (x - a)(x + a) = x^2 - 2
    EXPECT_EQ(linear.to_string(), "(-1*a) + (1)*x");
}

}  // namespace
}  // namespace tovalix
