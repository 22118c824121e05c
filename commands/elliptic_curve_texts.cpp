// The elliptic-curve commands on y^2 = x^3 + a x + b: the summary, conductor,
// rank bound, root number, L(E, 1), real period, canonical height and a_p.
// Coefficients are exact integers of any size.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "base/bigfloat.h"
#include "base/error.h"
#include "commands/core_texts.h"
#include "commands/integer_arguments.h"
#include "elliptic/elliptic_curve.h"
#include "elliptic/heights.h"
#include "elliptic/l_series.h"
#include "elliptic/local_reduction.h"
#include "elliptic/mordell_weil.h"
#include "elliptic/point_count.h"
#include "elliptic/real_period.h"
#include "elliptic/two_descent.h"

namespace tovalix::core {

namespace {

// The curve y^2 = x^3 + a x + b from two integer texts; a singular curve is refused.
WeierstrassCurve read_short_curve(const std::string& a, const std::string& b) {
    WeierstrassCurve e = short_weierstrass_curve(Rational(read_integer_value(a, "a")), Rational(read_integer_value(b, "b")));
    require_nonsingular_curve(e, "y^2 = x^3 + a x + b");
    return e;
}

// A value printed with 17 significant digits, as %.17g does.
std::string format_double(const BigFloat& x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", x.to_double());
    return buffer;
}

// The values are computed to this many bits, well beyond the 17 printed digits.
constexpr std::size_t kCurveValueBits = 128;

}  // namespace

std::string elliptic_conductor_of(const std::string& a, const std::string& b) {
    return global_reduction(read_short_curve(a, b)).conductor.get_str();
}

std::string elliptic_root_number_of(const std::string& a, const std::string& b) {
    return std::to_string(elliptic_root_number(global_reduction(read_short_curve(a, b))));
}

std::string elliptic_l_at_one(const std::string& a, const std::string& b) {
    return format_double(elliptic_l_value_at_one(global_reduction(read_short_curve(a, b)), kCurveValueBits));
}

std::string elliptic_period_of(const std::string& a, const std::string& b) {
    return format_double(elliptic_real_period(read_short_curve(a, b), kCurveValueBits));
}

std::string elliptic_trace_of_frobenius(const std::string& a, const std::string& b, const std::string& p) {
    const WeierstrassCurve e = read_short_curve(a, b);
    const mpz_class prime = read_integer_value(p, "p");
    return elliptic_ap(global_reduction(e), prime).get_str();
}

std::string elliptic_rank_of(const std::string& a, const std::string& b) {
    const WeierstrassCurve e = read_short_curve(a, b);
    RankBound r = elliptic_rank_bound(e);
    if (r.proved()) return std::to_string(r.upper);
    // Independent points from the generator search raise the lower end; as
    // many as the bound allows prove the rank.
    const MordellWeilVerification v = verify_mordell_weil_rank(e, kMordellWeilSearchBound, r.upper);
    r.lower = std::max(r.lower, static_cast<long>(v.generators.size()));
    return r.proved() ? std::to_string(r.upper) : r.to_string();
}

std::string elliptic_height_of(const std::string& a, const std::string& b, const std::string& x,
                               const std::string& y) {
    const WeierstrassCurve e = read_short_curve(a, b);
    const CurvePoint p = CurvePoint::at(read_rational_value(x, "x"), read_rational_value(y, "y"));
    if (!is_on_curve(e, p))
        throw Error(ErrorCode::kInvalidArgument, "(" + p.x.to_string() + ", " + p.y.to_string() +
                                                     ") is not on y^2 = x^3 + a x + b");
    return format_double(elliptic_canonical_height(e, p, kCurveValueBits));
}

std::string elliptic_curve_summary(const std::string& a, const std::string& b) {
    const mpz_class av = read_integer_value(a, "a"), bv = read_integer_value(b, "b");
    const WeierstrassCurve e = read_short_curve(a, b);
    std::ostringstream out;
    out << "y² = x³";
    const mpz_class abs_a = abs(av), abs_b = abs(bv);
    if (av != 0) out << (av > 0 ? " + " : " − ") << (abs_a == 1 ? "" : abs_a.get_str()) << "x";
    if (bv != 0) out << (bv > 0 ? " + " : " − ") << abs_b.get_str();
    const Rational j = elliptic_j_invariant(e);
    out << "\n  j = " << j.to_string();
    out << "\n  Δ = " << weierstrass_discriminant(e).to_string();
    out << "\n  conductor = " << global_reduction(e).conductor.get_str();
    // A descent too large to finish leaves the other lines standing; the line says so.
    std::string rank;
    try {
        rank = elliptic_rank_bound(e).to_string();
    } catch (const Error& err) {
        if (!err.has_code(ErrorCode::kResourceLimit)) throw;
        rank = "rank: no bound (" + std::string(err.what()) + ")";
    }
    out << "\n  " << rank;
    return out.str();
}

}  // namespace tovalix::core
