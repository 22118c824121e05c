// The Z transform and its inverse: inverse sequences reproduce the
// coefficients of F at z = ∞, the table of the forward transform, held calls.
#include <gtest/gtest.h>

#include "expr/builders.h"
#include "simplify/expr_to_poly.h"
#include "simplify/substitute.h"
#include "simplify/special/expr_to_rational_function.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"
#include "tests/transforms/transform_test_support.h"
#include "transforms/z_transform.h"

namespace tovalix {
namespace {

using test_support::holds_call;

class ZTransformTest : public test_support::ParseFixture {
protected:
    // Forward transform in n; the held-call strings below show the image variable is z.
    Expr Z(const std::string& f) { return z_transform(ctx, P(f), "n"); }
    Expr Zinv(const std::string& F) { return inverse_z_transform(ctx, P(F), "n"); }

    // The unit impulses of f at an integer n read as 0 or 1.
    Expr fold_impulses(const Expr& e) {
        // Only an impulse with a numeric argument is folded: δ[0] is 1, any other number 0; an
        // impulse whose argument still holds a symbol is kept and its operands walked.
        if (e.is_function() && e.name() == "KroneckerDelta" && e.operand(0).is_number())
            return make_small_integer(ctx, expr_numeric_value(e.operand(0)).is_zero() ? 1 : 0);
        // Leaves have no operands to rebuild and are returned as they are.
        if (e.operands().size() == 0) return e;
        std::vector<Expr> ops;
        for (const Expr& op : e.operands()) ops.push_back(fold_impulses(op));
        return rebuild_with_operands(ctx, e, std::move(ops));
    }

    // f at the integer n, its impulses read.
    Expr sequence_at(int n, const Expr& f) {
        // Substitution comes first so the impulse arguments become numbers that fold_impulses can
        // read.
        return fold_impulses(substitute_variable(ctx, f, "n", make_small_integer(ctx, n)));
    }

    // f[0..count) of F = Σ f[n]·z^(−n) by long division in 1/z.
    std::vector<Rational> coefficients_at_infinity(const Expr& F, int count) {
        std::optional<RationalFunction> f;
        // A sum is converted term by term and the parts added as rational functions, so each
        // summand only needs to be a rational function of z on its own.
        for (const Expr& term : F.is_add() ? F.operands().to_vector() : std::vector<Expr>{F}) {
            auto part = expr_to_rational_function(ctx, term, "z");
            EXPECT_TRUE(part.has_value());
            f = f ? *f + *part : *part;
        }
        std::vector<Rational> num, den;
        // Scatters a polynomial into an ascending dense vector indexed by degree: z − 3 gives [−3,
        // 1].
        auto dense = [](const Poly<Rational>& p, std::vector<Rational>& out) {
            for (const auto& t : p.terms) {
                const unsigned k = t.monomial.total_degree();
                if (out.size() <= k) out.resize(k + 1);
                out[k] = t.coefficient;
            }
        };
        dense(f->numerator(), num);
        dense(f->denominator(), den);
        // shift = deg D − deg N; F starts at z^(−shift), so that many leading sequence values are
        // 0.
        const int shift = static_cast<int>(den.size()) - static_cast<int>(num.size());
        // reversed: N(1/w)·w^dN / D(1/w)·w^dD as power series in w
        std::vector<Rational> a(num.rbegin(), num.rend()), b(den.rbegin(), den.rend()), c;
        // Long division of the reversed numerator by the reversed denominator, b[0] being the
        // leading coefficient of D. For z/(z − 3): a = [1, 0], b = [1, −3], so c = 1, 3, 9, … =
        // 3^n.
        for (int k = 0; k < count; ++k) {
            Rational s = k < static_cast<int>(a.size()) ? a[k] : Rational(0);
            for (int j = 1; j <= k && j < static_cast<int>(b.size()); ++j) s = s - b[j] * c[k - j];
            c.push_back(s / b[0]);
        }
        std::vector<Rational> out;
        // Pads the leading zeros: 5/(z − 2) has shift 1, a = [5], b = [1, −2], c = 5, 10, 20, so
        // the sequence is 0, 5, 10, 20, ….
        for (int n = 0; n < count; ++n) out.push_back(n < shift ? Rational(0) : c[n - shift]);
        return out;
    }
};

TEST_F(ZTransformTest, InverseSequencesReproduceTheCoefficientsAtInfinity) {
    const char* inputs[] = {"1",                   "2",
                            "z/(z - 3)",           "2*z/(2*z - 6)",
                            "5/(z - 2)",           "(z + 1)/(z - 2)",  // R2 was wrong at n = 0
                            "z/(z - 2)^2",         "3*z/(z - 1)^2",
                            "z^2/(z - 2)^2",       "(z^2 + 1)/(z - 2)^2",
                            "(2*z + 1)/(z - 3)^2", "z/((z - 1)*(z - 3))",
                            "z/(z^2 + 1)",         "1/(z^2 + 1)",  // omega was left free
                            "(z^2 - z)/(z^2 - z + 1)", "z/(z^2 - 2)",
                            "z/(z - 1)^3",         "1/z^2 + z/(z - 1/2)",
                            "(z^3 + 2)/(z^3 - z^2 + z/4)"};
    for (const char* F : inputs) {
        const Expr f = Zinv(F);
        SCOPED_TRACE(std::string(F) + " -> " + S(f));
        // The inverse has to be closed, with no held call at any depth, before its values are
        // compared.
        ASSERT_FALSE(holds_call(f, "InverseZTransform"));
        // The reference values come from F alone, independent of the inverse under test.
        const std::vector<Rational> expected = coefficients_at_infinity(P(F), 12);
        for (int n = 0; n < 12; ++n) {
            const Expr at = sequence_at(n, f);
            // Evaluated with no bindings, so the assertion expects the folded value to be free of
            // symbols.
            const auto value = test_support::evaluate(at, {});
            ASSERT_TRUE(value.has_value()) << "n = " << n << ": " << S(at);
            // Each expected rational is lifted to a 200-bit float for the relative comparison.
            EXPECT_TRUE(test_support::agree_closely(*value, BigFloat(expected[n], 200)))
                << "n = " << n << ": " << value->to_string(20) << " vs " << expected[n].to_string();
        }
    }
}

TEST_F(ZTransformTest, ForwardTable) {
    const struct {
        const char* f;
        const char* F;
    } cases[] = {
        {"0", "0"},  // the transform of the zero sequence is 0, not 1
        {"1", "z/(z - 1)"},
        {"5", "5*z/(z - 1)"},
        {"-1/2", "-1/2*z/(z - 1)"},
        {"2^n", "z/(z - 2)"},
        {"(1/2)^n", "z/(z - 1/2)"},
        {"n", "z/(z - 1)^2"},
        {"n^2", "z*(z + 1)/(z - 1)^3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        // Compared as printed strings, so the transform has to give the table's exact form, not
        // only an equal value.
        EXPECT_EQ(S(Z(c.f)), S(P(c.F)));
    }
    // What the table does not cover is a held call that keeps the input.
    for (const char* f : {"n^3", "3*n", "n + 1", "a^n", "sin(n)", "m"}) {
        SCOPED_TRACE(f);
        // A held call keeps the input unchanged, with the names n and z after it.
        EXPECT_EQ(S(Z(f)), "ZTransform(" + S(P(f)) + ", n, z)");
    }
    for (const char* F : {"sin(z)", "z^2/(z - 1)", "a/(z - 1)"}) {
        SCOPED_TRACE(F);
        EXPECT_EQ(S(Zinv(F)), "InverseZTransform(" + S(P(F)) + ", z, n)");
    }
}

// Round trip: the table's transforms come back to their sequences.
TEST_F(ZTransformTest, InverseOfTheTable) {
    for (const char* f : {"1", "5", "2^n", "(1/2)^n", "n", "n^2", "(-3)^n"}) {
        SCOPED_TRACE(f);
        // Forward then inverse, compared by value at n = 0 … 7 rather than by string, so any equal
        // form of the sequence passes.
        const Expr back = inverse_z_transform(ctx, Z(f), "n");
        for (int n = 0; n < 8; ++n) {
            const auto a = test_support::evaluate(sequence_at(n, back), {});
            // The original sequence is evaluated directly; it holds no impulses to fold.
            const auto b = test_support::evaluate(substitute_variable(ctx, P(f), "n", make_small_integer(ctx, n)), {});
            ASSERT_TRUE(a && b) << S(back);
            EXPECT_TRUE(test_support::agree_closely(*a, *b)) << S(back) << " at n = " << n;
        }
    }
}

}  // namespace
}  // namespace tovalix
