// The antiderivative check: whether d/dx F equals f, symbolically or at random real points in MPFR.
#include "integrate/antiderivative_check.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/bigfloat.h"
#include "base/error.h"
#include "base/random.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "numeric/numeric_eval.h"
#include "simplify/collect.h"

namespace tovalix {

namespace {

// The symbolic comparison expands the difference; beyond this many terms it is
// left to the numeric one (an expansion is no proof worth its cost there).
constexpr std::size_t kSymbolicTermLimit = 2000;
// Units in the last place allowed between two confirmed values of one number
// (each is correctly rounded, and the subtraction rounds once more).
constexpr long kSlackBits = 6;
constexpr int kPointsNeeded = 4;
constexpr int kDraws = 40;
// Draws of the domain search, spread over the windows where f is real.
constexpr int kDomainDraws = 48;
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

Rational random_rational(RandomSource& random, long lo, long hi) {
    const long span = hi - lo;
    const long n = lo + static_cast<long>(random.uniform(0, static_cast<std::uint64_t>(span)));
    return Rational(n, kPointDenominator);
}

// A point strictly inside (lo, hi), on a grid of kPointDenominator steps.
Rational random_rational_between(RandomSource& random, const Rational& lo, const Rational& hi) {
    return lo + (hi - lo) * random_rational(random, 1, kPointDenominator - 1);
}

bool symbolic_difference_vanishes(Context& ctx, const Expr& dF, const Expr& f) {
    try {
        const Expr d = expand_and_collect(ctx, make_sub(ctx, dF, f), kSymbolicTermLimit);
        return is_zero_number(d);
    } catch (const Error&) {
        return false;
    }
}

enum class PointOutcome { skipped, agreed, disagreed };

PointOutcome compare_at(const Expr& dF, const Expr& f, const BigFloatValues& at, PointCheckPrecision precision) {
    const std::optional<BigFloat> d1 = value_at(dF, at, precision.first);
    if (!d1) return PointOutcome::skipped;
    const std::optional<BigFloat> f1 = value_at(f, at, precision.first);
    if (!f1) return PointOutcome::skipped;
    if (!agree(*d1, *f1, precision.first)) return PointOutcome::disagreed;
    const std::optional<BigFloat> d2 = value_at(dF, at, precision.second);
    const std::optional<BigFloat> f2 = value_at(f, at, precision.second);
    if (!d2 || !f2) return PointOutcome::skipped;
    return agree(*d2, *f2, precision.second) ? PointOutcome::agreed : PointOutcome::disagreed;
}

// The abscissae at which the domain search looks for a real value: 0 and
// ±(m/4)·2^k for m = 4..7 and k from kLowestScale to kHighestScale. Four
// points an octave keep every interval of the real line longer than about a
// fifth of its distance from 0 within reach.
constexpr int kLowestScale = -14;
constexpr int kHighestScale = 12;

std::vector<Rational> domain_grid() {
    std::vector<Rational> grid{Rational(0)};
    for (int k = kLowestScale; k <= kHighestScale; ++k)
        for (long m = 4; m < 8; ++m) {
            const Rational p = k >= 0 ? Rational(m << k, 4) : Rational(m, 4L << -k);
            grid.push_back(p);
            grid.push_back(-p);
        }
    return grid;
}

// The arguments whose sign decides where f is real: radicands, the bases of
// other fractional powers and the arguments of logarithms.
void collect_sign_arguments(const Expr& e, std::vector<Expr>& out) {
    if (e.is_function() && e.operand_count() == 1 && (e.name() == fn::sqrt || e.name() == fn::log))
        out.push_back(e.operand(0));
    if (e.is_pow() && e.operand_count() == 2 && e.operand(1).is_number() && !e.operand(1).is_integer())
        out.push_back(e.operand(0));
    for (const Expr& op : e.operands()) collect_sign_arguments(op, out);
}

// The real zeros of g when g is, numerically, a polynomial of degree at most
// 2 in the variable (read off its values at -1, 0 and 1 and confirmed at 2
// and 3), a point on either side of each, and the middle between two of
// them: so an interval such as (1000, 1001), where no point of the grid
// lies, or (10^5, ∞) beyond the grid is reached.
void add_quadratic_zeros(const Expr& g, const std::string& var, NumericValues& at, std::vector<Rational>& points) {
    double q[5];
    for (int i = 0; i < 5; ++i) {
        at[var] = i - 1;
        try {
            q[i] = evaluate_numeric(g, at);
        } catch (const Error&) {
            return;
        }
        if (!std::isfinite(q[i])) return;
    }
    const double c = q[1], b = (q[2] - q[0]) / 2, a = (q[2] + q[0]) / 2 - c;
    const double scale = std::abs(a) + std::abs(b) + std::abs(c);
    for (int i = 3; i < 5; ++i) {
        const double x = i - 1;
        if (std::abs(a * x * x + b * x + c - q[i]) > 1e-9 * scale * x * x) return;
    }
    std::vector<double> zeros;
    if (std::abs(a) <= 1e-12 * scale) {
        if (b != 0) zeros.push_back(-c / b);
    } else {
        const double discriminant = b * b - 4 * a * c;
        if (discriminant < 0) return;
        const double r = std::sqrt(discriminant);
        zeros.push_back((-b - r) / (2 * a));
        zeros.push_back((-b + r) / (2 * a));
        zeros.push_back(-b / (2 * a));
    }
    for (const double z : zeros) {
        if (!std::isfinite(z) || std::abs(z) >= 1e12) continue;
        // Beside the zero as well: a logarithm is not finite at it, and beyond
        // the grid the zero may have no neighbour on its real side.
        const double step = std::max(std::abs(z), 1.0) / 16;
        for (const double p : {z - step, z, z + step}) points.emplace_back(p);
    }
}

// Where the integrand is real: for each grid point at which f has a finite
// real value, the interval between its two neighbours (beyond the outermost
// points, twice as far out). Ordered by the distance of the point's octave
// from the octave of 1, so that the draws begin where an integrand's scale
// most often lies and go outward and inward from there.
std::vector<std::pair<Rational, Rational>> real_windows(const Expr& f, const std::string& var, NumericValues at) {
    std::vector<Rational> grid = domain_grid();
    std::vector<Expr> sign_arguments;
    collect_sign_arguments(f, sign_arguments);
    for (const Expr& g : sign_arguments) add_quadratic_zeros(g, var, at, grid);
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    std::vector<std::pair<int, std::size_t>> found;  // (octave distance, grid index)
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double x = grid[i].to_double();
        at[var] = x;
        double v;
        try {
            v = evaluate_numeric(f, at);
        } catch (const Error&) {
            continue;
        }
        if (!std::isfinite(v)) continue;
        const int octave = x == 0 ? 0 : std::ilogb(x);
        found.emplace_back(std::abs(octave), i);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<Rational, Rational>> windows;
    for (const auto& [octave, i] : found) {
        const Rational lo = i == 0 ? grid[0] * Rational(2) - Rational(1) : grid[i - 1];
        const Rational hi = i + 1 == grid.size() ? grid.back() * Rational(2) + Rational(1) : grid[i + 1];
        windows.emplace_back(lo, hi);
    }
    return windows;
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
    return check_identity_at_points(ctx, dF, f, f, var);
}

PointCheckVerdict check_identity_at_points(Context& ctx, const Expr& dF, const Expr& f, const Expr& domain,
                                           const std::string& var, PointCheckPrecision precision) {
    if (!dF || !f || !domain) return PointCheckVerdict::undecided;
    if (symbolic_difference_vanishes(ctx, dF, f)) return AntiderivativeVerdict::confirmed;

    std::set<std::string> names = free_symbol_names(dF);
    for (const std::string& n : free_symbol_names(f)) names.insert(n);
    names.insert(var);
    std::erase_if(names, [](const std::string& n) { return constant_symbol(n); });
    RandomSource random(kSeed);
    int agreeing = 0;
    for (int draw = 0; draw < kDraws && agreeing < kPointsNeeded; ++draw) {
        BigFloatValues at;
        for (const std::string& n : names) {
            // The variable ranges over about [-4, 4]; parameters stay positive,
            // where square roots and logarithms of them are real.
            at.emplace(n, BigFloat(n == var ? random_rational(random, -4 * kPointDenominator, 4 * kPointDenominator)
                                            : random_rational(random, 1, 3 * kPointDenominator),
                                   0));
        }
        const PointOutcome outcome = compare_at(dF, f, at, precision);
        if (outcome == PointOutcome::disagreed) return AntiderivativeVerdict::refuted;
        if (outcome == PointOutcome::agreed) ++agreeing;
    }
    if (agreeing >= kPointsNeeded) return AntiderivativeVerdict::confirmed;

    // An integrand real only outside [-4, 4], or on a narrow part of it (a
    // radicand x - 6, an arcsine of 10·x): the points go where the domain
    // expression (the integrand) is real.
    // The parameters keep one value here, since they move that domain.
    BigFloatValues at;
    NumericValues parameters;
    for (const std::string& n : names) {
        if (n == var) continue;
        const Rational value = random_rational(random, 1, 3 * kPointDenominator);
        parameters.emplace(n, value.to_double());
        at.emplace(n, BigFloat(value, 0));
    }
    const std::vector<std::pair<Rational, Rational>> windows = real_windows(domain, var, std::move(parameters));
    for (int draw = 0; draw < kDomainDraws && agreeing < kPointsNeeded && !windows.empty(); ++draw) {
        const auto& [lo, hi] = windows[static_cast<std::size_t>(draw) % windows.size()];
        at.insert_or_assign(var, BigFloat(random_rational_between(random, lo, hi), 0));
        const PointOutcome outcome = compare_at(dF, f, at, precision);
        if (outcome == PointOutcome::disagreed) return AntiderivativeVerdict::refuted;
        if (outcome == PointOutcome::agreed) ++agreeing;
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
