// Dedekind's η and Klein's j: the evaluator's values at exact points of the upper half plane
// against PARI/GP at 256 and 3322 bits (data/, with the script that made them), the
// transformation laws at random points in MPFR, and the refusals.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/bigfloat_functions.h"
#include "numeric/modular_functions.h"
#include "numeric/numeric_eval.h"

namespace tovalix {
namespace {

using C = ComplexBigFloat;

struct ReferenceRow {
    std::string expression;
    std::string value;
};

std::vector<ReferenceRow> reference_rows() {
    std::ifstream in(TOVALIX_MODULAR_FUNCTION_VALUES);
    std::vector<ReferenceRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t bar = line.find(" ; ");
        if (bar == std::string::npos) continue;
        rows.push_back({line.substr(0, bar), line.substr(bar + 3)});
    }
    return rows;
}

// Bits to which a agrees with b, relative to |b| (or to 1 when b is 0).
double agreement(const C& a, const C& b) {
    const std::size_t p = a.re.precision() + 64;
    const BigFloat d = complex_abs(complex_sub(at_precision(a, p), at_precision(b, p)));
    if (d.is_zero()) return 1e9;
    const BigFloat scale = complex_abs(b);
    return static_cast<double>(std::max(exponent_of(scale), 1L) - exponent_of(d));
}

TEST(ModularFunctions, EvaluatorMatchesPariAtBothPrecisions) {
    const std::vector<ReferenceRow> rows = reference_rows();
    ASSERT_GE(rows.size(), 10u);
    Context ctx;
    for (const ReferenceRow& row : rows) {
        for (std::size_t bits : {256, 3322}) {
            SCOPED_TRACE(row.expression + " at " + std::to_string(bits) + " bits");
            const BigFloat v = evaluate_numeric_bigfloat(parse_expression(ctx, row.expression), {}, bits);
            const BigFloat ref(row.value, bits + 64);
            if (ref.is_zero()) {
                EXPECT_TRUE(v.is_zero()) << v.to_string(20);
                continue;
            }
            // Correctly rounded: within half a unit in the last place, plus the reference's own rounding.
            const BigFloat d = abs(at_precision(v, bits + 64) - ref);
            EXPECT_TRUE(d.is_zero() || exponent_of(d) <= exponent_of(ref) - static_cast<long>(bits))
                << v.to_string(30) << " against " << ref.to_string(30);
        }
    }
}

TEST(ModularFunctions, TransformationLawsAtRandomPoints) {
    // η(τ + 1) = e^(πi/12) η(τ), η(-1/τ) = √(-iτ) η(τ), j(τ + 1) = j(-1/τ) = j(τ), at
    // points near the real axis too, where the walk into the fundamental domain is long.
    const unsigned seed = 24;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> re(-4, 4), log_im(-6, 1);
    for (int i = 0; i < 12; ++i) {
        for (std::size_t p : {256, 1000}) {
            const C tau{BigFloat(re(gen), p), BigFloat(std::exp(log_im(gen)), p)};
            SCOPED_TRACE("tau = " + tau.re.to_string(17) + " + " + tau.im.to_string(17) + "i, seed " + std::to_string(seed));
            const std::size_t q = p + 32;
            const C one = complex_one(q);
            const C shifted = complex_add(tau, one);
            const C inverted = complex_neg(complex_div(one, tau));
            const C eta = dedekind_eta_at(tau, q);
            BigFloat angle = BigFloat::pi(q);
            mpfr_div_ui(angle.get(), angle.get(), 12, MPFR_RNDN);
            const C twelfth{cos(angle), sin(angle)};
            EXPECT_GE(agreement(dedekind_eta_at(shifted, q), complex_mul(twelfth, eta)), static_cast<double>(p) - 8);
            const C minus_i_tau{tau.im, -tau.re};
            EXPECT_GE(agreement(dedekind_eta_at(inverted, q), complex_mul(complex_sqrt(minus_i_tau), eta)),
                      static_cast<double>(p) - 8);
            const C j = klein_j_at(tau, q);
            EXPECT_GE(agreement(klein_j_at(shifted, q), j), static_cast<double>(p) - 8);
            EXPECT_GE(agreement(klein_j_at(inverted, q), j), static_cast<double>(p) - 8);
        }
    }
}

TEST(ModularFunctions, IdentitiesThroughTheEvaluator) {
    // η(i/y) = √y η(iy), j(τ + 1) = j(τ) and two closed forms as expressions: each difference
    // evaluates to an exact 0, printed as zeros to the digits asked (vpa shows it as 0).
    Context ctx;
    for (const char* text : {"DedekindEta(I/3) - sqrt(3)*DedekindEta(3*I)", "KleinJ(1/2 + I/5) - KleinJ(-1/2 + I/5)",
                             "KleinJ(sqrt(-2)) - 8000", "DedekindEta(I) - Gamma(1/4)/(2*pi^(3/4))"}) {
        SCOPED_TRACE(text);
        const std::string v = evaluate_numeric_text(parse_expression(ctx, text), {}, 40);
        EXPECT_EQ(v.find_first_not_of("0."), std::string::npos) << v;
    }
}

TEST(ModularFunctions, PointsOffTheUpperHalfPlaneAndComplexValues) {
    Context ctx;
    struct Row {
        const char* text;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"KleinJ(2)", 200, "KleinJ: tau must lie in the upper half plane"},
        {"DedekindEta(-I)", 200, "DedekindEta: tau must lie in the upper half plane"},
        {"DedekindEta(0)", 200, "DedekindEta: tau must lie in the upper half plane"},
        {"KleinJ(x*I)", 100, "missing numeric value for symbol x"},
        // j(i 10^-30) = j(i 10^30) ~ e^(2π 10^30) and η(i 10^-5000) are real but far outside
        // the exponent range: an error, never "inf", "not real" or an η of 0.
        {"KleinJ(I*10^-30)", 300, "KleinJ: the value lies outside the floating-point range"},
        {"DedekindEta(I*10^-5000)", 300, "DedekindEta: the value lies outside the floating-point range"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        try {
            evaluate_numeric_text(parse_expression(ctx, r.text), {}, 20);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), r.code);
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
    // η(1 + i) = e^(πi/12) η(i) is not real: NaN, never its real part.
    EXPECT_EQ(evaluate_numeric_text(parse_expression(ctx, "DedekindEta(1 + I)"), {}, 20), "nan");
    // A bound symbol is read as a real number: x = 2 gives j(2i).
    BigFloatValues x{{"x", BigFloat(2L, 64)}};
    EXPECT_EQ(evaluate_numeric_text(parse_expression(ctx, "KleinJ(x*I)"), x, 12), "287496.000000");
}

}  // namespace
}  // namespace tovalix
