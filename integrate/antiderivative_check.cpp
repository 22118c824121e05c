// The antiderivative check: whether d/dx F equals f, symbolically or at random real points in MPFR.
#include "integrate/antiderivative_check.h"

#include <mpfr.h>

#include <optional>
#include <set>
#include <utility>

#include "base/bigfloat.h"
#include "numeric/bigfloat_functions.h"
#include "base/error.h"
#include "base/random.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "simplify/collect.h"
#include "numeric/numeric_eval.h"

namespace tovalix {

namespace {

// The symbolic comparison expands the difference; beyond this many terms it is
// left to the numeric one (an expansion is no proof worth its cost there).
constexpr std::size_t kSymbolicTermLimit = 2000;
// Two precisions: agreement at the first and again at the second, where a
// true difference keeps its size and rounding noise shrinks by 2^-128.
constexpr std::size_t kFirstPrecision = 96;
constexpr std::size_t kSecondPrecision = 224;
// Units in the last place allowed between two confirmed values of one number
// (each is correctly rounded, and the subtraction rounds once more).
constexpr long kSlackBits = 6;
constexpr int kPointsNeeded = 4;
constexpr int kDraws = 40;
// Sample points: exact rationals with this prime denominator, so that no
// pole at a rational with a small denominator is ever hit exactly.
constexpr long kPointDenominator = 997;
constexpr std::uint64_t kSeed = 0x5eed1e9a7e;

std::optional<BigFloat> value_at(const Expr& e, const BigFloatValues& at, std::size_t precision) {
    try {
        BigFloat v = evaluate_numeric_bigfloat(e, at, precision);
        if (!v.is_finite()) return std::nullopt;
        return v;
    } catch (const Error&) {
        return std::nullopt;
    }
}

// |a - b| <= 2^(kSlackBits - precision) * max(1, |a|, |b|).
bool agree(const BigFloat& a, const BigFloat& b, std::size_t precision) {
    BigFloat scale(1L, precision);
    BigFloat abs_a = abs(a), abs_b = abs(b);
    if (scale < abs_a) scale = abs_a;
    if (scale < abs_b) scale = abs_b;
    mpfr_mul_2si(scale.get(), scale.get(), kSlackBits - static_cast<long>(precision), MPFR_RNDN);
    return abs(a - b) <= scale;
}

BigFloat random_rational(RandomSource& random, long lo, long hi) {
    const long span = hi - lo;
    const long n = lo + static_cast<long>(random.uniform(0, static_cast<std::uint64_t>(span)));
    return BigFloat(Rational(n, kPointDenominator), 0);
}

bool symbolic_difference_vanishes(Context& ctx, const Expr& dF, const Expr& f) {
    try {
        const Expr d = expand_and_collect(ctx, make_sub(ctx, dF, f), kSymbolicTermLimit);
        return d.is_number() && expr_numeric_value(d).is_zero();
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

AntiderivativeVerdict check_antiderivative(Context& ctx, const Expr& F, const Expr& f, const std::string& var) {
    if (!F || !f) return AntiderivativeVerdict::undecided;
    Expr dF;
    try {
        dF = differentiate(ctx, F, var);
    } catch (const Error&) {
        return AntiderivativeVerdict::undecided;
    }
    if (symbolic_difference_vanishes(ctx, dF, f)) return AntiderivativeVerdict::confirmed;

    std::set<std::string> names = free_symbol_names(dF);
    for (const std::string& n : free_symbol_names(f)) names.insert(n);
    names.insert(var);
    RandomSource random(kSeed);
    int agreeing = 0;
    for (int draw = 0; draw < kDraws && agreeing < kPointsNeeded; ++draw) {
        BigFloatValues at;
        for (const std::string& n : names) {
            if (constant_symbol(n)) continue;
            // The variable ranges over about [-4, 4]; parameters stay positive,
            // where square roots and logarithms of them are real.
            at.emplace(n, n == var ? random_rational(random, -4 * kPointDenominator, 4 * kPointDenominator)
                                   : random_rational(random, 1, 3 * kPointDenominator));
        }
        const std::optional<BigFloat> d1 = value_at(dF, at, kFirstPrecision);
        if (!d1) continue;
        const std::optional<BigFloat> f1 = value_at(f, at, kFirstPrecision);
        if (!f1) continue;
        if (!agree(*d1, *f1, kFirstPrecision)) return AntiderivativeVerdict::refuted;
        const std::optional<BigFloat> d2 = value_at(dF, at, kSecondPrecision);
        const std::optional<BigFloat> f2 = value_at(f, at, kSecondPrecision);
        if (!d2 || !f2) continue;
        if (!agree(*d2, *f2, kSecondPrecision)) return AntiderivativeVerdict::refuted;
        ++agreeing;
    }
    return agreeing >= kPointsNeeded ? AntiderivativeVerdict::confirmed : AntiderivativeVerdict::undecided;
}

bool is_antiderivative(Context& ctx, const Expr& F, const Expr& f, const std::string& var) {
    return check_antiderivative(ctx, F, f, var) == AntiderivativeVerdict::confirmed;
}

IntegrationResult verify_integration_result(Context& ctx, IntegrationResult result, const Expr& integrand,
                                            const std::string& var) {
    if (result.ok) {
        if (is_antiderivative(ctx, result.value, integrand, var)) return result;
        return IntegrationResult{false, integrand, "antiderivative check failed (" + result.method + ")", false};
    }
    // A verdict whose value is a closed form (Ei(2·x)) states an
    // antiderivative as much as a success does.
    if (result.non_elementary && result.value && result.value != integrand &&
        !is_antiderivative(ctx, result.value, integrand, var))
        return IntegrationResult{false, integrand, "antiderivative check failed (" + result.method + ")", false};
    return result;
}

}  // namespace tovalix
