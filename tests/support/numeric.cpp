// Test support: values of expressions from the library's numeric evaluator, random sample points, agreement.
#include "tests/support/numeric.h"

#include <mpfr.h>

#include <cmath>

#include "base/error.h"
#include "expr/named_constants.h"
#include "numeric/numeric_eval.h"

namespace tovalix::test_support {

// Each rational coordinate is bound as a BigFloat before evaluating. An Error from the evaluator,
// or an infinite or NaN result, gives no value instead of a failure.
std::optional<BigFloat> evaluate(const Expr& e, const RationalPoint& at, std::size_t bits) {
    BigFloatValues values;
    for (const auto& [name, v] : at) values.emplace(name, BigFloat(v, 0));
    try {
        BigFloat r = evaluate_numeric_bigfloat(e, values, bits);
        if (!r.is_finite()) return std::nullopt;
        return r;
    } catch (const Error&) {
        return std::nullopt;
    }
}

double evaluate_double(const Expr& e, const std::map<std::string, double>& at) {
    return evaluate_numeric(e, NumericValues(at.begin(), at.end()));
}

// The tolerance is (|a| + |b| + 1)·2^-150. For a ≈ b ≈ 1 that is about 3·2^-150. Near zero the +1
// keeps it at about 2^-150 absolute.
bool agree(const BigFloat& a, const BigFloat& b) {
    BigFloat d = abs(a - b);
    BigFloat scale = abs(a) + abs(b) + BigFloat(1L, kBits);
    // This scales exactly by a power of two, so no rounding is added to the tolerance.
    mpfr_mul_2si(scale.get(), scale.get(), -150, MPFR_RNDN);
    return d <= scale;
}

// The tolerance is 1e-9·(1 + |a| + |b|). For 1000 and 1000.000001 that is about 2e-6, which
// exceeds the difference of 1e-6, so they count as close.
bool close(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-9 * (1 + std::fabs(a) + std::fabs(b));
}

// Recursion unions the symbols of every operand. Symbols that constant_symbol names are left out.
std::set<std::string> free_symbols(const Expr& e) {
    std::set<std::string> out;
    if (e.is_symbol() && !constant_symbol(e.name())) out.insert(e.name());
    for (const Expr& op : e.operands()) {
        auto s = free_symbols(op);
        out.insert(s.begin(), s.end());
    }
    return out;
}

// Each call advances gen_, so successive calls give new points. The same seed replays the same
// sequence of points.
RationalPoint RandomPoints::next(const std::set<std::string>& names) {
    std::uniform_int_distribution<long> num(-40, 40), den(1, 9);
    RationalPoint at;
    // The draws in the argument order the compiler chooses, as the points
    // the tests were written against were drawn.
    for (const std::string& n : names) at.emplace(n, Rational(num(gen_), den(gen_)));
    return at;
}

std::ostream& operator<<(std::ostream& out, const Agreement& a) {
    out << a.agreed << " of " << a.defined << " defined points agree (seed " << a.seed << ")";
    if (!a.first_disagreement.empty()) out << "; first disagreement at " << a.first_disagreement;
    return out;
}

// The points use the symbols of both expressions together. A point where either side has no value
// is skipped and not counted in defined. Only the first disagreeing point is written out.
Agreement compare_at_random_points(const Expr& a, const Expr& b, int tries, unsigned seed) {
    std::set<std::string> names = free_symbols(a);
    auto more = free_symbols(b);
    names.insert(more.begin(), more.end());
    RandomPoints points(seed);
    Agreement r;
    r.seed = seed;
    for (int i = 0; i < tries; ++i) {
        auto at = points.next(names);
        auto va = evaluate(a, at);
        auto vb = evaluate(b, at);
        if (!va || !vb) continue;
        ++r.defined;
        if (agree(*va, *vb)) {
            ++r.agreed;
        } else if (r.first_disagreement.empty()) {
            for (const auto& [name, v] : at) r.first_disagreement += name + " = " + v.to_string() + " ";
        }
    }
    return r;
}

}  // namespace tovalix::test_support
